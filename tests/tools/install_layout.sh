#!/usr/bin/env bash
# What `cmake --install` lays out under a fresh prefix (the package's layout): every program built in
# src/app under bin/ (the e-book under the package's name), a man page for each, the book without
# the media tool's stamps, the menu entry and metainfo (valid), the icons; and the installed e-book
# finds its book beside itself. The media component (the narration made at install time) is left
# out: the package build makes it. Usage: install_layout.sh BUILD_DIR PACKAGE APP_ID PROGRAM...
set -uo pipefail
build=$1 package=$2 app_id=$3
shift 3
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

for component in programs book desktop man; do
  cmake --install "$build" --prefix "$prefix" --component "$component" >/dev/null || fail "installing $component"
done

for program in "$@"; do
  installed=$program
  [ "$program" = ebook ] && installed=$package
  [ -x "$prefix/bin/$installed" ] || fail "bin/$installed is missing"
  [ -s "$prefix/share/man/man1/$installed.1" ] || fail "no man page for $installed"
  man -l -Tutf8 "$prefix/share/man/man1/$installed.1" 2>&1 >/dev/null | grep . && fail "the man page of $installed has errors"
done
[ "$(ls "$prefix/bin" | wc -l)" -eq $# ] || fail "bin/ holds $(ls "$prefix/bin" | tr '\n' ' '), not the $# programs"

book="$prefix/share/$package/book"
[ -s "$book/book.yaml" ] || fail "the book is not under share/$package/book"
stamps=$(find "$prefix" -name '*.stamp' | head -n 3)
[ -z "$stamps" ] || fail "stamp files were installed: $stamps"

desktop="$prefix/share/applications/$app_id.desktop"
[ -s "$desktop" ] || fail "no menu entry"
grep -qx "Exec=$package" "$desktop" || fail "the menu entry does not start $package"
if command -v desktop-file-validate >/dev/null; then
  out=$(desktop-file-validate "$desktop" 2>&1) && [ -z "$out" ] || fail "desktop-file-validate: $out"
fi
metainfo="$prefix/share/metainfo/$app_id.metainfo.xml"
[ -s "$metainfo" ] || fail "no metainfo"
if command -v appstreamcli >/dev/null; then
  out=$(appstreamcli validate --no-net "$metainfo" 2>&1) || fail "appstreamcli: $out"
fi
[ -s "$prefix/share/icons/hicolor/scalable/apps/$app_id.svg" ] || fail "no scalable icon"
for size in 16 32 48 64 128 256; do
  [ -s "$prefix/share/icons/hicolor/${size}x${size}/apps/$app_id.png" ] || fail "no ${size}x${size} icon"
done

# Started with no display it finds its book, and says only that the display is missing.
out=$(env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER XDG_CACHE_HOME="$prefix/cache" "$prefix/bin/$package" 2>&1)
status=$?
[ $status -eq 1 ] || fail "the installed e-book exited with $status: $out"
grep -q "no book folder" <<<"$out" && fail "the installed e-book did not find its book: $out"
echo "PASS: the install layout under $prefix"
