#!/usr/bin/env bash
# The page keys of a presentation clicker against the clicks they stand for, on the sample book's
# unit 4 (page 2 holds a sub-page navigator): the same session driven by keys and by clicks must give
# exactly the same sound calls and states. Then, in a fill-in field, the keys keep their editing
# meaning and turn no page. Usage: page_keys.sh EBOOK_REPLAY BOOK_FOLDER.
set -euo pipefail
replay=$1
book=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
nav=root/UnitsArea/Book_data0/Unit4_A
sub=$nav/Symbol3copy4_unit4_2_26
# Each step: the key, and the button a pupil would click for it (the key falls back to the outer
# navigator when the inner one's button is dimmed).
steps=(
  "pageup   $nav/back_mc"
  "pagedown $nav/next_mc"
  "pagedown $sub/next_mc"
  "right    $sub/next_mc"
  "space    $nav/next_mc"
  "pageup   $nav/back_mc"
  "left     $nav/back_mc"
  "pagedown $nav/next_mc"
  "space    $sub/next_mc"
  "pageup   $sub/back_mc"
)
home=root/UnitsArea/Book_data0/home_btn
# The pointer rests on a bare part of the page, as it does while a teacher uses the clicker; after a
# click it goes back there.
park="moveto 640 700"
session() {
  echo "advance 8000"
  echo "click root/IntroClip/play_btn"
  echo "press root/UnitsArea/index/btn3"
  echo "release"
  echo "$park"
  echo "advance 500"
  echo "sounds"
  for step in "${steps[@]}"; do
    read -r key button <<< "$step"
    if [ "$1" = keys ]; then echo "key $key"; else echo "click $button"; echo "$park"; fi
    echo "advance 300"
    echo "sounds"
    echo "state root/UnitsArea"
    echo "find Unit4_A"
    echo "state $nav"
    echo "find Symbol3copy4_unit4_2_26"
  done
  # Home has hover feedback of its own: the pointer rests on it in both sessions.
  echo "move $home"
  echo "sounds"
  if [ "$1" = keys ]; then echo "key home"; else echo "click $home"; fi
  echo "sounds"
  echo "state root/UnitsArea"
}
session keys > "$work/keys.txt"
session clicks > "$work/clicks.txt"
"$replay" "$book" "$work/keys.txt" > "$work/keys.out"
"$replay" "$book" "$work/clicks.txt" > "$work/clicks.out"
diff -u "$work/clicks.out" "$work/keys.out" || { echo "FAIL: the keys did not do what the clicks did"; exit 1; }
# The session must have moved: sub-pages, pages and home back to the menu.
grep -q "^$sub" "$work/keys.out" || { echo "FAIL: the sub-page navigator never came up"; exit 1; }
[ "$(tail -n 1 "$work/keys.out" | cut -d' ' -f2)" = "frame=1/2" ] || { echo "FAIL: home did not bring the menu back"; exit 1; }

# Page 13 holds a fill-in field: with it focused, the keys edit it and the page stays.
{
  echo "advance 8000"
  echo "click root/IntroClip/play_btn"
  echo "press root/UnitsArea/index/btn3"
  echo "release"
  for _ in $(seq 12); do echo "click $nav/next_mc"; done
  echo "click $nav/Symbol54copy21_229/inPut0"
  echo "type 5"
  for key in left space right pagedown pageup home right; do echo "key $key"; done
  echo "type 4"
  echo "state $nav"
  echo "state $nav/Symbol54copy21_229/inPut0"
} > "$work/field.txt"
"$replay" "$book" "$work/field.txt" > "$work/field.out"
grep -q "^$nav frame=13/" "$work/field.out" || { echo "FAIL: a key in a field turned the page"; cat "$work/field.out"; exit 1; }
grep -q 'text=" 45"' "$work/field.out" || { echo "FAIL: the field did not take the keys as edits"; cat "$work/field.out"; exit 1; }
echo "PASS: page keys act as the clicks, and edit in a field"
