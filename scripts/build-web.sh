#!/usr/bin/env bash
# Makes build/web/: the page, the WebAssembly module and its JavaScript, the fonts, and the sample book
# with its media, ready to be copied to any static web server (`python3 -m http.server` run in that
# folder serves it).
# Usage: scripts/build-web.sh [--book BOOK_DIR] [--tools NATIVE_BUILD_DIR] [--out DIR]
#   --book   the book folder to put in the page (default book, the sample book)
#   --tools  a native build tree whose ebook-media and ebook-webpack make the media and pack the book
#            (default build/release, configured and built when missing)
#   --out    where the page goes (default build/web)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
book=$root/book
tools=$root/build/release
out=$root/build/web
while [[ $# -gt 0 ]]; do
  case $1 in
    --book) book=${2:?--book needs a folder}; shift 2 ;;
    --tools) tools=${2:?--tools needs a folder}; shift 2 ;;
    --out) out=${2:?--out needs a folder}; shift 2 ;;
    *) echo "usage: scripts/build-web.sh [--book BOOK_DIR] [--tools NATIVE_BUILD_DIR] [--out DIR]" >&2; exit 2 ;;
  esac
done
# Folders given are taken from where the script was called.
book=$(realpath -m "$book") tools=$(realpath -m "$tools") out=$(realpath -m "$out")
[[ -f $book/book.yaml ]] || { echo "scripts/build-web.sh: no book.yaml in $book" >&2; exit 2; }
cd "$root"
scripts/install-deps.sh --web

if [[ ! -f "$tools/build.ninja" ]]; then
  cmake -S . -B "$tools" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF > /dev/null
fi
cmake --build "$tools" --target ebook-media ebook-webpack

# Emscripten's optimiser needs Debian's acorn.
export NODE_PATH=/usr/share/nodejs
wasm=build/wasm
if [[ ! -f "$wasm/build.ninja" ]]; then
  emcmake cmake -S src/web -B "$wasm" -G Ninja -DCMAKE_BUILD_TYPE=Release > /dev/null
fi
cmake --build "$wasm"

mkdir -p "$out/book" "$out/fonts"
# The book's own files afresh; media made earlier stay and are only made again when out of date.
rm -rf "$out/book/clips" "$out/book/art"
cp -r "$book/." "$out/book/"
"$tools/src/app/ebook-media" "$out/book"
"$tools/src/web/pack/ebook-webpack" "$out/book" "$out/book"
cp "$wasm/ebook-web.js" "$wasm/ebook-web.wasm" "$out/"
# The first frame, recorded from the module itself for the page to paint before the module is in.
frame=$(mktemp)
trap 'rm -f "$frame"' EXIT
node --no-experimental-fetch src/web/page/record-first-frame.cjs "$wasm/ebook-web.js" "$out/book/book.bin" \
  "$out/book/files.txt" "$frame"
# The fonts whole, and the small first part of each that the page waits for.
ranges=$(/usr/bin/python3 src/web/page/subset-fonts.py "$out/book" /usr/share/fonts/truetype/andika "$out/fonts" \
         Andika-Regular Andika-Bold)
/usr/bin/python3 src/web/page/assemble-page.py src/web/page/index.html src/web/page/ebook.js "$frame" \
  "$(sed -n 1p <<< "$ranges")" "$(sed -n 2p <<< "$ranges")" "$out/index.html"
echo "the page is in $out: (cd $out && python3 -m http.server) serves it"
