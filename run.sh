#!/usr/bin/env bash
# Installs what is missing, builds the e-book (release), makes the sample narration that is missing
# and starts the e-book full screen.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh --run-only
build=build/release
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF > /dev/null
cmake --build "$build" -j "$(nproc)"
# Makes what is missing or out of date (a fraction of a second once the media exist).
"$build/src/app/ebook-media" book
exec "$build/src/app/ebook"
