#!/usr/bin/env bash
# The web page beside a hand-written HTML5 page of the same kind (bench/web/reference), measured in
# the system's Chromium: load to first frame, memory, click to page shown, click to sound started,
# idle CPU. Builds the page first (scripts/build-web.sh). With --trace, takes a Chromium trace of both
# pages instead (bench/web/web-trace.cjs): the load, clicks on next, the settled tab.
# Usage: bench/web.sh [NATIVE_BUILD_DIR] [--trace OUT_DIR [load|clicks|idle ...]]   (default build/release)
set -euo pipefail
called=$PWD
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
tools=build/release
if [[ $# -gt 0 && $1 != --trace ]]; then tools=$1; shift; fi
scripts/build-web.sh --tools "$tools" --out build/web
node_dir=build/node
[[ -f $node_dir/node_modules/playwright-core/package.json ]] ||
  PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm install --prefix "$node_dir" --no-save --no-audit --no-fund --silent playwright-core@1.66.1

# One server for both pages; the hand-written one borrows the book's fonts and sounds.
site=$(mktemp -d)
trap 'kill ${server:-} 2>/dev/null; rm -rf "$site"' EXIT
ln -s "$root/build/web" "$site/ebook"
ln -s "$root/bench/web/reference" "$site/reference"
port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
python3 -m http.server "$port" --bind 127.0.0.1 --directory "$site" > "$site/server.log" 2>&1 &
server=$!
sleep 0.5
run=(bench/web/web-bench.cjs "http://127.0.0.1:$port/")
if [[ ${1:-} == --trace ]]; then
  run=(bench/web/web-trace.cjs "http://127.0.0.1:$port/" "$(cd "$called" && realpath -m "${2:?--trace needs a folder}")" "${@:3}")
fi
NODE_PATH=$root/$node_dir/node_modules node "${run[@]}"
