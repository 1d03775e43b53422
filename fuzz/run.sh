#!/usr/bin/env bash
# Builds the fuzz targets with clang's libFuzzer and runs each for SECONDS (default 15) from its
# committed seeds, with a memory limit and a per-input time limit. New inputs go to the build folder,
# never into the seeds. Exit 77 (skipped) when clang or its fuzzer runtime is missing.
#   fuzz/run.sh [BUILD_DIR] [SECONDS]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../build/fuzz}
seconds=${2:-15}

probe='extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }'
if ! command -v clang++ > /dev/null ||
   ! echo "$probe" | clang++ -fsanitize=fuzzer -x c++ - -o /dev/null 2> /dev/null; then
  echo "skipped: clang++ with the libFuzzer runtime is not available"
  exit 77
fi

cmake -S "$here" -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo > /dev/null
cmake --build "$build" -j "$(nproc)"

for target in clips compiled mixer; do
  work="$build/found-$target"
  mkdir -p "$work"
  echo "fuzz_$target for ${seconds}s"
  status=0
  "$build/fuzz_$target" -max_total_time="$seconds" -rss_limit_mb=1024 -malloc_limit_mb=512 -timeout=10 \
    -max_len=8192 -print_final_stats=1 -artifact_prefix="$build/$target-" "$work" "$here/corpus/$target" \
    > "$build/$target.log" 2>&1 || status=$?
  grep -E "seed corpus|DONE|stat::number_of_executed_units|ERROR|SUMMARY" "$build/$target.log" || true
  if [[ $status -ne 0 ]]; then
    echo "fuzz_$target failed (exit $status); the input is in $build/$target-*, the log in $build/$target.log"
    exit 1
  fi
done
