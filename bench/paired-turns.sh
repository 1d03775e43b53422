#!/usr/bin/env bash
# Page turns and frame pacing of two builds' e-books in turn on one Xvfb at 1920 x 1080, within a few
# minutes, as desktop.sh measures them (click on next to the new page on screen over every page of
# every unit; the intro's and a hover tween's late frames): a change compared with the code before it
# on a machine whose load comes and goes. Prints each walk, then each build's figures over all its walks.
# Usage: bench/paired-turns.sh BUILD_DIR BEFORE_BUILD_DIR [ROUNDS]   (Release builds; default 2 rounds)
set -u
build=$(cd "${1:?build folder}" && pwd)
before=$(cd "${2:?the build before}" && pwd)
rounds=${3:-2}
here=$(cd "$(dirname "$0")" && pwd)

source "$here/session.sh"
bench_tools "$build" "$build/src/app/ebook" "$before/src/app/ebook"
source "$here/../scripts/virtual-screen.sh"

cp -r "$here/../book" "$work/book"
"$build/src/app/ebook-media" "$work/book" > "$work/media.log" 2>&1 || { echo "the media could not be made"; exit 1; }
for side in now before; do
  mkdir "$work/$side"
  [ "$side" = now ] && cp "$build/src/app/ebook" "$work/$side/" || cp "$before/src/app/ebook" "$work/$side/"
  ln -s "$work/book" "$work/$side/book"
  mkdir "$work/$side-cache"
  : > "$work/$side-turns"
done

start_xvfb $WIDTH $HEIGHT || { echo "Xvfb did not start"; exit 1; }
mkfifo -m 666 "$work/audio"
export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/audio"
coproc CLIENT { "$build/bench/bench_screen_client" "$work/audio"; }
locate_units "$build"

walk() {  # walk SIDE
  local side=$1 period
  ask launch /usr/bin/env XDG_CACHE_HOME="$work/$side-cache" "$work/$side/ebook"
  ask pacing "$(awk -v f=$INTRO_FPS 'BEGIN { print 1000 / f }')" $((PLAY_AFTER_MS - 500))
  read -r _ frames late worst worst_at <<< "$reply"
  local intro="intro $late of $frames late (worst $worst ms, at $worst_at)"
  ask click ${at[PLAY1]}
  period=$(awk -v f=$TWEEN_HZ 'BEGIN { print 1000 / f }')
  ask hover 5 5 "$period"
  ask hover ${at[UNIT1]} "$period"
  read -r _ frames late worst worst_at <<< "$reply"
  local tween="hover tween $late of $frames late (worst $worst ms, at $worst_at)"
  ask sleep 2000
  : > "$work/walk"
  for u in 1 2 3 4; do
    walk_unit $u "$work/walk"
    ask click ${at[HOME$u]}
  done
  ask quit
  awk '{ print $2 }' "$work/walk" >> "$work/$side-turns"
  echo "$side: turns $(awk '{ print $2 }' "$work/walk" | stats) ms; $intro; $tween"
}

echo "== paired walks, load average $(cut -d' ' -f1-3 /proc/loadavg)"
for r in $(seq "$rounds"); do
  walk now
  walk before
done
end_client
echo "== load average $(cut -d' ' -f1-3 /proc/loadavg)"
for side in now before; do echo "$side, all walks: click on next to the new page on screen $(stats < "$work/$side-turns") ms"; done
