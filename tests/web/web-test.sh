#!/usr/bin/env bash
# Builds the web page with the tools of a native build tree, serves it, and drives it in Chromium
# (tests/web/browser-test.cjs). The replay scripts are the suite's own: the walk through every unit,
# a panel read and every exercise solved; what the native replay tool prints for each is what the
# page must give.
# Usage: tests/web/web-test.sh NATIVE_BUILD_DIR
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:?native build folder}" && pwd)
cd "$root"
out=$build/web
scripts/build-web.sh --tools "$build" --out "$out"
# A page of pictures (PNG, JPEG, SVG) and a translucent group, probed pixel by pixel.
scripts/build-web.sh --tools "$build" --book tests/web/pictures --out "$build/web-pictures"

# playwright-core lives in the build tree; it drives the Chromium of the system, never a download.
node_dir=$build/node
version=1.66.1
if [[ ! -f $node_dir/node_modules/playwright-core/package.json ]] ||
   ! grep -q "\"version\": \"$version\"" "$node_dir/node_modules/playwright-core/package.json"; then
  PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm install --prefix "$node_dir" --no-save --no-audit --no-fund --silent \
    "playwright-core@$version"
fi
command -v chromium > /dev/null || { echo "FAIL: no chromium on PATH"; exit 1; }

cases=$build/web-cases
rm -rf "$cases"
mkdir -p "$cases"
tests/tools/walk_units.sh --print-script book > "$cases/walk-units.txt"
cp tests/web/panel-read.txt tests/tools/exercises/*.txt "$cases/"
for script in "$cases"/*.txt; do
  "$build/src/app/ebook-replay" "$out/book" "$script" > "${script%.txt}.native"
done

port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
python3 -m http.server "$port" --bind 127.0.0.1 --directory "$build" > "$build/web-server.log" 2>&1 &
server=$!
trap 'kill $server 2>/dev/null' EXIT
for _ in $(seq 100); do
  python3 -c "import urllib.request; urllib.request.urlopen('http://127.0.0.1:$port/web/index.html')" 2>/dev/null && break
  sleep 0.1
done
NODE_PATH=$node_dir/node_modules node tests/web/browser-test.cjs "http://127.0.0.1:$port/web/" "$cases" \
  "http://127.0.0.1:$port/web-pictures/"
