#!/usr/bin/env bash
# ebook-preview follows saves: on a copy of the sample book at unit 2 page 5, each colour edit reaches
# the window, a broken save shows its errors over the page and the next good save brings it back; a
# preview started on a broken book shows its errors, and the page once a save mends it.
# Usage: preview_smoke.sh PREVIEW WATCHER BOOK
set -euo pipefail
preview=$1 watcher=$2 book=$3
source "$(dirname "$0")/../../scripts/virtual-screen.sh"
require_tools Xvfb
start_xvfb 1600 900 || { echo "Xvfb did not start"; exit 1; }
cp -r "$book" "$work/book"
export SDL_AUDIODRIVER=dummy
"$watcher" "$preview" "$work/book"
