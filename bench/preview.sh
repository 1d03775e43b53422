#!/usr/bin/env bash
# The preview's save-to-screen time under Xvfb: a text's colour edited on the sample book's unit 2
# page 5, timed until the window shows it; then a broken save and the good save after it.
# Usage: bench/preview.sh BUILD_DIR   (a Release build with ebook-preview and bench_preview_reload)
set -euo pipefail
build=$(cd "${1:?build folder}" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../scripts/virtual-screen.sh"
start_xvfb 1920 1080 || { echo "Xvfb did not start"; exit 1; }
cp -r "$here/../book" "$work/book"
export SDL_AUDIODRIVER=dummy
"$build/tests/bench_preview_reload" "$build/src/app/ebook-preview" "$work/book"
