#!/usr/bin/env bash
# Runs the real e-book in a virtual X server with SDL's disk audio driver: waits for its window,
# checks a screenshot, clicks the exit button and then "yes", and expects a clean exit.
# Usage: smoke.sh EBOOK_PROGRAM BOOK_FOLDER. Exit 77 (skipped) without Xvfb, xdotool or ImageMagick.
set -u

program=${1:?ebook program}
book=${2:?book folder}
readonly WIDTH=1280 HEIGHT=800
# Stage points of the root screen's exit button and of the exit dialog's "yes" button.
readonly EXIT_AT="1226 40" YES_AT="530 452"

source "$(cd "$(dirname "$0")/../.." && pwd)/scripts/virtual-screen.sh"
require_tools Xvfb xdotool import convert
place_program "$program" "$book"

start_xvfb $WIDTH $HEIGHT || fail "Xvfb did not start"

# In sanitizer builds: leaks of system libraries are not the e-book's.
export LSAN_OPTIONS="suppressions=$(cd "$(dirname "$0")/.." && pwd)/lsan.supp:print_suppressions=0"
# The compiled form of the book goes to the scratch folder, not the user's cache.
export XDG_CACHE_HOME="$work/cache"
SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/audio.raw" "$work/app/ebook" >"$work/ebook.log" 2>&1 &
book_pid=$!

await_window
sleep 2  # the intro plays in

import -window root "$work/shot.png" 2>/dev/null || fail "no screenshot"
colours=$(convert "$work/shot.png" -format '%k' info:)
[ "${colours:-0}" -gt 16 ] || fail "the screenshot is blank ($colours colours)"
echo "screenshot: $colours colours"

# A click at a stage point.
click() {
  read -r x y < <(stage_to_screen "$1" "$2")
  xdotool mousemove "$x" "$y"
  sleep 0.3
  xdotool click 1
}

kill -0 "$book_pid" 2>/dev/null || fail "the e-book ended early"
click $EXIT_AT
sleep 1.5
kill -0 "$book_pid" 2>/dev/null || fail "the e-book ended on the exit button"
click $YES_AT

expect_clean_exit 10 "after exit / yes"

[ -s "$work/audio.raw" ] || fail "no audio was written"
if [ -s "$book/AllUn/effect/pop.mp3" ]; then
  # Pointing at the exit button plays the pop sound: the audio written is not all silence.
  [ "$(tr -d '\000' <"$work/audio.raw" | head -c 1 | wc -c)" -eq 1 ] || fail "the audio written is silent"
fi
echo "PASS: window, screenshot, clicks and a clean quit"
