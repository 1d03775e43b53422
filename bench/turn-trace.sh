#!/usr/bin/env bash
# Where a page turn's time goes, from the click until the new page is on the screen: the walk of
# desktop.sh (every page of every unit, 1920 x 1080 Xvfb) with the e-book's step trace on
# (EBOOK_TRACE), each step put beside the X client's click and the frame it saw. Per turn:
#   delivery  the click (XTest press and release) until the loop wakes with it
#   handling  the events handled: the stage's pointer logic, the page built
#   drawing   the renderer's frame begun (display list, damage, compositing band by band, each band
#             sent to the X server once drawn) until the X server's damage reaches the client
#   frame     the renderer's whole frame, its last band sent
# Prints the median and the worst tenth of each, and how many clicks came while the settled screen
# was still being drawn ahead.
# Usage: bench/turn-trace.sh BUILD_DIR   (a Release build)
set -u
build=$(cd "${1:?build folder}" && pwd)
here=$(cd "$(dirname "$0")" && pwd)

source "$here/session.sh"
bench_tools "$build"
source "$here/../scripts/virtual-screen.sh"

cp -r "$here/../book" "$work/book"
"$build/src/app/ebook-media" "$work/book" > "$work/media.log" 2>&1 || { echo "the media could not be made"; exit 1; }
mkdir "$work/app" "$work/cache"
cp "$build/src/app/ebook" "$work/app/"
ln -s "$work/book" "$work/app/book"

start_xvfb $WIDTH $HEIGHT || { echo "Xvfb did not start"; exit 1; }
mkfifo -m 666 "$work/audio"
export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/audio" EBOOK_TRACE=1
coproc CLIENT { "$build/bench/bench_screen_client" "$work/audio" 2> "$work/trace"; }
locate_units "$build"

echo "== load average $(cut -d' ' -f1-3 /proc/loadavg)"
ask launch /usr/bin/env XDG_CACHE_HOME="$work/cache" "$work/app/ebook"
ask sleep $PLAY_AFTER_MS
ask click ${at[PLAY1]}
ask sleep 2000
: > "$work/walk"
for u in 1 2 3 4; do
  : > "$work/unit"
  walk_unit $u "$work/unit"
  cat "$work/unit" >> "$work/walk"
  ask click ${at[HOME$u]}
done
ask quit
end_client
echo "== load average $(cut -d' ' -f1-3 /proc/loadavg); $(wc -l < "$work/walk") turns"

# Each turn's phases in ms: delivery handling drawing frame total, and whether drawing ahead ran
# between the click and the loop waking.
nexts=$(for u in 1 2 3 4; do echo "${at[NEXT$u]}"; done | paste -sd,)
grep -E '^[CT] ' "$work/trace" | sort -k2,2g | awk -v nexts="$nexts" '
  BEGIN { n = split(nexts, list, ","); for (i = 1; i <= n; i++) isNext[list[i]] = 1 }
  function flush() {
    if (click == "" || screen == "" || render == "") return
    printf "%.3f %.3f %.3f %.3f %.3f %d\n", (woke - click) * 1e3, (handled - woke) * 1e3, (screen - render) * 1e3,
      (drawn - render) * 1e3, (screen - click) * 1e3, ahead
  }
  $1 == "C" && $3 == "click" { flush(); click = ($4 " " $5) in isNext ? $2 : ""; woke = handled = render = drawn = screen = ""; ahead = 0; next }
  click == "" || (screen != "" && drawn != "") { next }
  $3 == "ahead" && woke == "" { ahead = 1 }
  $3 == "woke" && woke == "" { woke = $2 }
  $3 == "handled" && woke != "" && render == "" { handled = $2 }
  $3 == "render" && handled != "" { render = $2; drawn = "" }
  $3 == "drawn" && render != "" && drawn == "" { drawn = $2 }
  $1 == "C" && $3 == "screen" { screen = $2 }
  END { flush() }' > "$work/phases"
[ -s "$work/phases" ] || { echo "no traced turns"; exit 1; }
for column in 1 2 3 4 5; do
  name=$(echo "delivery handling drawing frame total" | cut -d' ' -f$column)
  printf '%-10s %s\n' "$name" "$(awk -v c=$column '{ print $c }' "$work/phases" | stats)"
done
echo "clicks that came while drawing ahead ran: $(awk '$6 { n++ } END { print n + 0 }' "$work/phases") of $(wc -l < "$work/phases")"
