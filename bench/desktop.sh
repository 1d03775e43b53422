#!/usr/bin/env bash
# Whole-process figures of the e-book under Xvfb: start to first frame on screen, peak memory, and CPU
# use while the units menu stands idle. Runs the benchmark programs too.
# Usage: bench/desktop.sh BUILD_DIR   (a Release build with bench_first_frame and ebook built)
# Start-up is timed with hyperfine when it is installed, else with WHOLE_PROCESS_TIMER when set (a
# command taking `-- PROGRAM`), else with /usr/bin/time over RUNS runs.
set -u
build=$(cd "${1:?build folder}" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
book="$here/../book"
runs=${RUNS:-10}
readonly WIDTH=1920 HEIGHT=1080
# Stage points: the intro's play button (shown from about 7 s) and the first unit button of the menu.
readonly PLAY_AT="640 628" PLAY_AFTER_S=9

for tool in Xvfb xdotool; do
  command -v "$tool" >/dev/null || { echo "needs $tool"; exit 1; }
done

source "$here/../scripts/virtual-screen.sh"

# The programs find the book beside themselves.
mkdir "$work/app"
cp "$build/bench/bench_first_frame" "$build/src/app/ebook" "$work/app/"
ln -s "$(cd "$book" && pwd)" "$work/app/book"

start_xvfb $WIDTH $HEIGHT || { echo "Xvfb did not start"; exit 1; }
export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/audio.raw"
# The compiled form of the book is kept in the scratch folder; the warm-up runs make it.
export XDG_CACHE_HOME="$work/cache"

echo "== start to first frame on screen (${WIDTH}x${HEIGHT}, whole process)"
if command -v hyperfine >/dev/null; then
  hyperfine --warmup 2 --runs "$runs" "$work/app/bench_first_frame"
elif [ -n "${WHOLE_PROCESS_TIMER:-}" ]; then
  $WHOLE_PROCESS_TIMER -- "$work/app/bench_first_frame"
else
  for _ in $(seq "$runs"); do
    /usr/bin/time -f "%e s wall, %M KB peak" "$work/app/bench_first_frame" 2>&1 >/dev/null | tail -n1
  done | sort -n | awk '{ line[NR] = $0 } END { print "median of " NR ": " line[int((NR + 1) / 2)] }'
fi

echo "== a session: peak memory and idle CPU"
"$work/app/ebook" >/dev/null 2>&1 &
book_pid=$!
timeout 15 xdotool search --sync --onlyvisible --pid "$book_pid" >/dev/null || { echo "no window"; exit 1; }
ticks() { awk '{ print $14 + $15 }' "/proc/$book_pid/stat"; }
field() { awk -v k="$1:" '$1 == k { print $2 " " $3 }' "/proc/$book_pid/status"; }
sleep "$PLAY_AFTER_S"
echo "intro: RSS $(field VmRSS)"
read -r x y < <(stage_to_screen $PLAY_AT)
xdotool mousemove "$x" "$y" click 1
xdotool mousemove 5 5
sleep 12  # the menu's fades, tweens and narration end, and the sound device is let go
hz=$(getconf CLK_TCK)
before=$(ticks)
sleep 10
after=$(ticks)
echo "units menu, idle 10 s: CPU $(awk -v t=$((after - before)) -v hz="$hz" 'BEGIN { printf "%.2f%%", 100 * t / hz / 10 }')"
echo "units menu: peak RSS $(field VmHWM), now $(field VmRSS)"
# On to the busiest screen, unit 2 page 13, at the points the book's own layout gives.
points=$(printf '%s\n' "advance 9000" "click root/IntroClip/play_btn" "advance 2500" \
  "point UNIT2 root/UnitsArea/index/btn1" "press root/UnitsArea/index/btn1" "release" "advance 1500" \
  "point NEXT root/UnitsArea/Book_data0/Unit2_A/next_mc" | "$build/bench/bench_stage_points")
read -r x y < <(stage_to_screen $(awk '$1 == "UNIT2" { print $2, $3 }' <<< "$points"))
xdotool mousemove "$x" "$y" click 1
sleep 2
read -r x y < <(stage_to_screen $(awk '$1 == "NEXT" { print $2, $3 }' <<< "$points"))
for _ in $(seq 2 13); do xdotool mousemove "$x" "$y" click 1; sleep 1; done
sleep 2
[ -n "${SHOT:-}" ] && import -window root "$SHOT"  # SHOT=FILE.png keeps a picture of that screen
echo "unit 2 page 13: peak RSS $(field VmHWM), now $(field VmRSS)"
kill -TERM "$book_pid"
wait "$book_pid"
echo "exit status after SIGTERM: $?"
book_pid=""

echo "== benchmark programs"
"$build/bench/bench_desktop" --benchmark_min_time=0.5
