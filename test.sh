#!/usr/bin/env bash
# Installs what is missing, builds the test configuration (AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs every test.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh
build=build/test
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DEBOOK_SANITIZE=ON > /dev/null
cmake --build "$build" -j "$(nproc)"
cd "$build"
export LSAN_OPTIONS="suppressions=$PWD/../../tests/lsan.supp:print_suppressions=0"
ASAN_OPTIONS=detect_leaks=1 ctest --output-on-failure -j "$(nproc)" "$@"
