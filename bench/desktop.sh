#!/usr/bin/env bash
# The real e-book driven from outside under Xvfb at 1920 x 1080, as a pupil drives it, and timed on
# what reaches the screen (X DAMAGE events) and the sound device (SDL's disk driver writing into a
# FIFO that bench_screen_client reads): start-up, page turns over every page of every unit, a read
# button, frame pacing, memory through a full walk, idle CPU; the same start-up and memory for books
# whose classes are copied 2 and 4 times. Then the in-process benchmark programs. In the sessions the
# driver's file is written unbuffered (bench_unbuffered_sound preloaded). Run as the superuser, it
# runs the e-book as the user nobody, as a pupil's account would (some libraries keep no caches for
# the superuser).
# Usage: bench/desktop.sh BUILD_DIR   (a Release build)
# RUNS=N start-ups of each kind (default 11); PLOT=FILE.png where the page-turn plot goes
# (default BUILD_DIR/page-turns.png).
set -u
build=$(cd "${1:?build folder}" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
runs=${RUNS:-11}
plot=${PLOT:-$build/page-turns.png}

source "$here/session.sh"
bench_tools "$build" "$build/src/app/ebook" "$build/bench/libbench_unbuffered_sound.so"

source "$here/../scripts/virtual-screen.sh"

# Books beside a copy of the e-book: the sample with its media made, and with its classes copied.
make_book "$work/book1" 1
"$build/src/app/ebook-media" "$work/book1" > "$work/media.log" 2>&1 || { echo "the media could not be made"; cat "$work/media.log"; exit 1; }
make_book "$work/book2" 2
make_book "$work/book4" 4
for b in 1 2 4; do
  mkdir "$work/app$b"
  cp "$build/src/app/ebook" "$work/app$b/"
  ln -s "$work/book$b" "$work/app$b/book"
done

# The e-book's user, and its cache folders (one a book, empty at first).
pupil_account
fresh_cache() {  # fresh_cache DIR
  rm -rf "$1" && mkdir "$1"
  [ ${#as_pupil[@]} -eq 0 ] || chown nobody:nogroup "$1"
}
for b in 1 2 4; do fresh_cache "$work/cache$b"; done

start_xvfb $WIDTH $HEIGHT || { echo "Xvfb did not start"; exit 1; }
mkfifo -m 666 "$work/audio"
export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/audio"
coproc CLIENT { "$build/bench/bench_screen_client" "$work/audio"; }
locate_units "$build" "point READ class:Symbol54copy37_UU_14/read0"

echo "== start to first frame on screen (${WIDTH}x${HEIGHT}, $runs runs each)"
for kind in "1 compiled" "1 yaml" "2 compiled" "2 yaml" "4 compiled" "4 yaml"; do
  read -r copies form <<< "$kind"
  : > "$work/starts"
  for i in $(seq 0 "$runs"); do
    [ "$form" = yaml ] && rm -f "$work/cache$copies"/ebook/*.book  # the book's compiled form only
    ask launch "${as_pupil[@]}" /usr/bin/env XDG_CACHE_HOME="$work/cache$copies" "$work/app$copies/ebook"
    first=${answer[1]}
    ask sleep 300
    ask quit
    [ "$i" -gt 0 ] && echo "$first" >> "$work/starts"  # the first run makes the cache
  done
  echo "book x$copies, $form: $(stats < "$work/starts") ms"
done

# A session: the intro, the units menu, then every page of every unit.
session() {  # session COPIES WALK
  copies=$1
  ask launch "${as_pupil[@]}" /usr/bin/env LD_PRELOAD="$build/bench/libbench_unbuffered_sound.so" XDG_CACHE_HOME="$work/cache$copies" \
    "$work/app$copies/ebook"
  ask pacing "$(awk -v f=$INTRO_FPS 'BEGIN { print 1000 / f }')" $((PLAY_AFTER_MS - 500))
  read -r _ frames late worst worst_at <<< "$reply"
  ask click ${at[PLAY1]}
  read -r _ play_ms menu_ms menu_since_start <<< "$reply"
  ask memory
  read -r _ rss hwm pss <<< "$reply"
  echo "book x$copies: units menu complete $menu_since_start ms after start ($menu_ms ms after the click on play);" \
       "RSS $((rss / 1024)) MB, PSS $((pss / 1024)) MB"
  [ "$2" = walk ] || { ask quit; return; }
  echo "intro: $frames frames, $late later than half a frame after due (worst $worst ms late, $worst_at ms into the intro)"
  local period
  period=$(awk -v f=$TWEEN_HZ 'BEGIN { print 1000 / f }')
  ask hover 5 5 "$period"
  ask hover ${at[UNIT1]} "$period"
  read -r _ frames late worst worst_at <<< "$reply"
  echo "hover tween on a unit button: $frames frames, $late late by more than half a frame (worst $worst ms, $worst_at ms into the tween)"
  ask sleep 12000  # the hover's sharpening, and the sound device let go 5 s after the last move
  ask cpu 10000
  idle=${answer[1]}
  echo "units menu, idle 10 s: CPU $idle %"
  : > "$work/turns"
  for u in 1 2 3 4; do
    walk_unit $u "$work/turns"
    ask memory
    read -r _ rss hwm pss <<< "$reply"
    echo "after unit $u ($pages pages): RSS $((rss / 1024)) MB, peak RSS $((hwm / 1024)) MB, PSS $((pss / 1024)) MB"
    ask click ${at[HOME$u]}
  done
  echo "click on next to the new page on screen: $(awk '{ print $2 }' "$work/turns" | stats) ms"
  ask click ${at[UNIT1]}
  : > "$work/sounds"
  for i in $(seq 12); do
    ask sound ${at[READ1]}
    echo "${answer[1]}" >> "$work/sounds"
    ask sleep 1500
  done
  echo "click on a read button (unit 1 page 1) to the first non-zero sample written: $(stats < "$work/sounds") ms"
  ask quit
  echo "exit status after SIGTERM: ${answer[1]}"
}

echo "== sessions (the sample book with its media)"
session 1 walk
"$build/bench/bench_plot" "$plot" "Click on next to the new page on screen, 1920 x 1080" 4 < "$work/turns" &&
  echo "page-turn plot: $plot"
echo "== books with their classes copied"
session 2 menu
session 4 menu
end_client

echo "== benchmark programs (in process)"
EBOOK_BENCH_BOOK="$work/book1" "$build/bench/bench_desktop" --benchmark_min_time=0.5
