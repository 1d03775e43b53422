#!/usr/bin/env bash
# The real e-book's window under a virtual X server, bare or with a window manager: it opens covering
# the screen; Esc leaves full screen into a window of the stage's shape on 80 % of the screen; F11 and
# Alt+Enter toggle; the window can be resized and the stage is drawn to fit it; SIGHUP ends it as
# cleanly as SIGTERM. Usage: window_modes.sh EBOOK_PROGRAM BOOK_FOLDER bare|openbox.
# Exit 77 (skipped) when Xvfb, xdotool, ImageMagick or the window manager is missing.
set -u

program=${1:?ebook program}
book=${2:?book folder}
manager=${3:?bare or openbox}
readonly WIDTH=1280 HEIGHT=800
# 80 % of 1280 x 800 in the stage's 16:9 shape.
readonly WINDOWED="1024x576"

source "$(cd "$(dirname "$0")/../.." && pwd)/scripts/virtual-screen.sh"
require_tools Xvfb xdotool import convert
[ "$manager" = openbox ] && require_tools openbox
test_label=$manager
manager_pid="" watchdog=""
trap '[ -n "$manager_pid" ] && kill "$manager_pid" 2>/dev/null; [ -n "$watchdog" ] && kill "$watchdog" 2>/dev/null; cleanup' EXIT
# On a loaded machine the test ends itself, with its cleanup, before the test runner's time is up.
trap 'echo "FAIL ($manager): out of time"; exit 1' TERM
main=$$
watch() {
  sleep 80 & local nap=$!
  trap 'kill $nap' TERM
  wait $nap && kill -TERM $main
}
watch >/dev/null 2>&1 &
watchdog=$!
place_program "$program" "$book"
start_xvfb $WIDTH $HEIGHT || fail "Xvfb did not start"
if [ "$manager" = openbox ]; then
  HOME="$work" openbox --sm-disable >"$work/openbox.log" 2>&1 &
  manager_pid=$!
  for _ in $(seq 50); do xdotool search --name . >/dev/null 2>&1 && break; sleep 0.1; done
  sleep 0.5
fi

export LSAN_OPTIONS="suppressions=$(cd "$(dirname "$0")/.." && pwd)/lsan.supp:print_suppressions=0"
export XDG_CACHE_HOME="$work/cache"
SDL_AUDIODRIVER=dummy "$work/app/ebook" >"$work/ebook.log" 2>&1 &
book_pid=$!
await_window
# Keys go to the window under the pointer (bare X) or to the active one.
xdotool mousemove $((WIDTH / 2)) $((HEIGHT / 2))

size() { xdotool getwindowgeometry "$window" | awk '/Geometry:/ { print $2 }'; }
# Waits for the window to take a size: "expect WxH what".
expect() {
  local got=""
  for _ in $(seq 100); do
    kill -0 "$book_pid" 2>/dev/null || fail "$2: the e-book ended"
    got=$(size 2>/dev/null)
    [ "$got" = "$1" ] && return 0
    sleep 0.1
  done
  fail "$2: the window is $got, not $1"
}

expect "${WIDTH}x${HEIGHT}" "at start"
xdotool key Escape
expect "$WINDOWED" "after Esc"
xdotool mousemove --window "$window" 500 300
xdotool key F11
expect "${WIDTH}x${HEIGHT}" "after F11"
xdotool key F11
expect "$WINDOWED" "after a second F11"
xdotool mousemove --window "$window" 500 300
xdotool key alt+Return
expect "${WIDTH}x${HEIGHT}" "after Alt+Enter"
xdotool key Escape
expect "$WINDOWED" "after Esc again"

# A window the pupil made smaller shows the whole stage in it.
xdotool windowsize "$window" 640 400
expect "640x400" "after resizing"
sleep 1
import -window "$window" "$work/small.png" 2>/dev/null || fail "no screenshot"
read -r w h colours < <(convert "$work/small.png" -format '%w %h %k' info:)
[ "$w x $h" = "640 x 400" ] || fail "the screenshot is $w x $h"
[ "${colours:-0}" -gt 16 ] || fail "the resized window is blank ($colours colours)"
# The stage (640 x 360) sits between two margins of 20 rows: the first row differs from the middle one.
top=$(convert "$work/small.png" -crop 640x1+0+0 -format '%[fx:mean]' info:)
middle=$(convert "$work/small.png" -crop 640x1+0+200 -format '%[fx:mean]' info:)
[ "$top" != "$middle" ] || fail "the stage does not fit the resized window"

kill -HUP "$book_pid"
expect_clean_exit 15 "on SIGHUP"
echo "PASS ($manager): full screen, Esc, F11, Alt+Enter, resizing and SIGHUP"
