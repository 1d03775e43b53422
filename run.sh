#!/usr/bin/env bash
# Installs what is missing, builds the e-book (release), makes the sample narration on first use and
# starts the e-book full screen.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh --run-only
build=build/release
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF > /dev/null
cmake --build "$build" -j "$(nproc)"
if [[ ! -d book/AllUn ]]; then
  echo "Making the sample narration (first start only)..."
  "$build/src/app/ebook-media" book
fi
exec "$build/src/app/ebook"
