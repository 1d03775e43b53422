#!/usr/bin/env bash
# The real e-book's memory through a session, as a pupil runs it under Xvfb at 1920 x 1080: the
# units menu, the busiest page (the most nodes) reached from the menu, then every page of every unit.
# Reports RSS, peak RSS and PSS at each, and where the memory lies on the menu, on the busiest page
# and after the walk (bench/memory-map.awk over /proc/PID/smaps), with the pages used again after the
# menu; and each walk's page turns, timed as desktop.sh times them (click on next to the new page on
# screen), so that a change's cost in speed shows in the same runs. With several builds the sessions
# run in turn, ROUNDS times (default 2), so that builds are compared under the same load.
# Usage: bench/memory.sh BUILD_DIR [BUILD_DIR...]   (Release builds)
# MAPS=0 leaves out the map tables; WALK=0 stops at the busiest page; WRAP="PROGRAM ARG..." runs the
# e-book under it (a heap profiler); KILL_AT=busiest or KILL_AT=walk ends the e-book there with SIGKILL,
# so that a heap profiler counts the blocks live at that point as leaked (a clean exit frees them).
set -u
here=$(cd "$(dirname "$0")" && pwd)
rounds=${ROUNDS:-2}
maps=${MAPS:-1}
builds=()
for b in "$@"; do builds+=("$(cd "$b" && pwd)"); done
[ ${#builds[@]} -gt 0 ] || { echo "usage: $0 BUILD_DIR [BUILD_DIR...]"; exit 2; }
first=${builds[0]}

source "$here/session.sh"
bench_tools "$first"
for b in "${builds[@]}"; do [ -x "$b/src/app/ebook" ] || { echo "needs $b/src/app/ebook"; exit 1; }; done

source "$here/../scripts/virtual-screen.sh"

cp -r "$here/../book" "$work/book"
"$first/src/app/ebook-media" "$work/book" > "$work/media.log" 2>&1 || { echo "the media could not be made"; cat "$work/media.log"; exit 1; }
for i in "${!builds[@]}"; do
  mkdir "$work/app$i" "$work/cache$i"
  cp "${builds[$i]}/src/app/ebook" "$work/app$i/"
  ln -s "$work/book" "$work/app$i/book"
done

# The pupil's account, as in desktop.sh.
pupil_account "$work"/cache*

start_xvfb $WIDTH $HEIGHT || { echo "Xvfb did not start"; exit 1; }
export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=/dev/null
coproc CLIENT { "$first/bench/bench_screen_client"; }
locate_units "$first"
read -r _ busy_unit busy_page < <(echo "busiest B" | "$first/bench/bench_stage_points")

mb() { awk -v k="$1" 'BEGIN { printf "%.1f", k / 1024 }'; }
memory() {  # memory WHEN
  ask memory
  read -r _ rss hwm pss <<< "$reply"
  echo "  $1: RSS $(mb "$rss") MB, peak RSS $(mb "$hwm") MB, PSS $(mb "$pss") MB"
}

# The e-book itself, under whatever WRAP runs it in, ended at once; its profiler is given time to write.
kill_book() {  # kill_book INDEX
  local pid
  pid=$(pgrep -f "^$work/app$1/ebook" | head -1)
  [ -n "$pid" ] && kill -KILL "$pid"
  ask sleep 5000
  ask quit
}

session() {  # session INDEX ROUND
  local i=$1
  ask launch "${as_pupil[@]}" /usr/bin/env XDG_CACHE_HOME="$work/cache$i" ${WRAP:-} "$work/app$i/ebook"
  ask sleep $((PLAY_AFTER_MS - 500))
  ask click ${at[PLAY1]}
  ask sleep 1000
  echo "${builds[$i]} (round $2, load average $(cut -d' ' -f1-3 /proc/loadavg))"
  memory "units menu"
  ask pid
  local pid=${answer[1]}
  if [ "$maps" = 1 ] && [ "$2" = 1 ]; then
    cp "/proc/$pid/smaps" "$work/menu.smaps"
    # From here on the maps count as used only the pages touched again: what start-up alone touched
    # shows as resident but unused after the walk.
    echo 1 > "/proc/$pid/clear_refs"
  fi
  ask click ${at[UNIT$busy_unit]}
  for _ in $(seq 2 "$busy_page"); do ask click ${at[NEXT$busy_unit]}; done
  memory "busiest page (unit $busy_unit page $busy_page)"
  [ "${KILL_AT:-}" = busiest ] && { kill_book "$i"; return; }
  [ "$maps" = 1 ] && [ "$2" = 1 ] && cp "/proc/$pid/smaps" "$work/busiest.smaps"
  ask click ${at[HOME$busy_unit]}
  [ "${WALK:-1}" = 0 ] && { ask quit; return; }
  for u in 1 2 3 4; do
    walk_unit $u "$work/turns$i"
    memory "after unit $u ($pages pages)"
    ask click ${at[HOME$u]}
  done
  ask sleep 1000
  memory "back on the units menu"
  [ "${KILL_AT:-}" = walk ] && { kill_book "$i"; return; }
  # Page turns beside the memory, so that a change's cost in speed shows in the same paired runs.
  echo "  click on next to the new page on screen: $(awk '{ print $2 }' "$work/turns$i" | stats) ms"
  rm -f "$work/turns$i"
  if [ "$maps" = 1 ] && [ "$2" = 1 ]; then
    echo "  where the memory lies on the units menu at start, on the busiest page, then after the walk:"
    awk -f "$here/memory-map.awk" "$work/menu.smaps" | sed 's/^/    /'
    echo
    awk -f "$here/memory-map.awk" "$work/busiest.smaps" | sed 's/^/    /'
    echo
    awk -f "$here/memory-map.awk" "/proc/$pid/smaps" | sed 's/^/    /'
  fi
  ask quit
}

# A first start of each build makes the book's compiled form, which the sessions then start from.
for i in "${!builds[@]}"; do
  ask launch "${as_pupil[@]}" /usr/bin/env XDG_CACHE_HOME="$work/cache$i" "$work/app$i/ebook"
  ask sleep 2000
  ask quit
done
for r in $(seq "$rounds"); do
  for i in "${!builds[@]}"; do session "$i" "$r"; done
done
end_client
