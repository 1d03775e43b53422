#!/usr/bin/env bash
# What the real e-book sends to the sound device, checked end to end under Xvfb with SDL's disk
# driver: a narration joined from two MP3s (each with its own Info header) plays whole, and a page
# turn that cuts a narration fades it out with no sample step beyond the signal's own.
# Usage: bench/sound-check.sh BUILD_DIR   (a build with ebook and bench_stage_points)
# The book is the sample book with only its first unit's page 1 narration, a 4.1 s joined file of a
# 440 Hz and a 660 Hz tone; every other sound is missing and so silent.
set -u
build=$(cd "${1:?build folder}" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
readonly WIDTH=1280 HEIGHT=720

for tool in Xvfb xdotool od awk sox lame twolame; do
  command -v "$tool" >/dev/null || { echo "needs $tool"; exit 1; }
done
source "$here/../scripts/virtual-screen.sh"

mkdir -p "$work/app/book/AllUn/un1/sounds"
cp "$build/src/app/ebook" "$work/app/"
cp -r "$here/../book/book.yaml" "$here/../book/clips" "$work/app/book/"
bash "$here/../tests/desktop/make-sound-corpus.sh" "$work/corpus" >/dev/null
cp "$work/corpus/joined.mp3" "$work/app/book/AllUn/un1/sounds/menu_a0.mp3"
[ -n "${KEEP:-}" ] && trap 'cp "$work/audio.raw" "$KEEP"; cleanup' EXIT  # KEEP=FILE keeps the device's stream

points=$(printf '%s\n' "advance 9000" "point PLAY root/IntroClip/play_btn" "click root/IntroClip/play_btn" \
  "advance 2500" "point UNIT1 root/UnitsArea/index/btn0" \
  "press root/UnitsArea/index/btn0" "release" "advance 1500" \
  "point NEXT root/UnitsArea/Book_data0/Unit1_A/next_mc" "click root/UnitsArea/Book_data0/Unit1_A/next_mc" \
  "advance 1000" "point BACK root/UnitsArea/Book_data0/Unit1_A/back_mc" | "$build/bench/bench_stage_points")
click_at() {
  read -r x y < <(stage_to_screen $(awk -v n="$1" '$1 == n { print $2, $3 }' <<< "$points"))
  xdotool mousemove "$x" "$y" click 1
}

start_xvfb $WIDTH $HEIGHT || { echo "Xvfb did not start"; exit 1; }
export XDG_CACHE_HOME="$work/cache"
# In sanitizer builds: leaks of system libraries are not the e-book's.
export LSAN_OPTIONS="suppressions=$here/../tests/lsan.supp:print_suppressions=0"
SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/audio.raw" "$work/app/ebook" >"$work/ebook.log" 2>&1 &
book_pid=$!
timeout 15 xdotool search --sync --onlyvisible --pid "$book_pid" >/dev/null || { echo "no window"; exit 1; }
sleep 9
click_at PLAY
sleep 2.5
click_at UNIT1   # page 1's narration: the joined file, played to its end
sleep 6
click_at NEXT
sleep 1
click_at BACK    # the narration again ...
sleep 1.2
click_at NEXT    # ... cut by a page turn
sleep 1
kill -TERM "$book_pid"
wait "$book_pid"
book_pid=""
[ -s "$work/ebook.log" ] && { echo "the e-book printed:"; cat "$work/ebook.log"; }

# The stretches of sound in the device's float stereo stream (left channel; a pause under 100 ms, as
# between the parts of the joined file, does not end one): length, pitch at the start and before the
# end (rising zero crossings in a second), the largest step between frames before its last 20 ms and
# in them (and the silence after). The joined file's parts end on steps of their own (their tones
# stop mid-wave); the cut narration must not. Passes when the first is the whole joined file and the second ends on a fade.
od -An -v -f -w8 "$work/audio.raw" | awk -v rate=48000 '
  function abs(v) { return v < 0 ? -v : v }
  function report(   k, own, tail, early, late) {
    n -= quiet
    if (n < rate / 5) return
    own = 0; tail = 0
    for (k = rate / 10; k < n - rate / 50; k++) if (st[k] > own) own = st[k]
    for (k = n - rate / 50; k <= n + quiet; k++) if (st[k] > tail) tail = st[k]
    early = 0; late = 0
    for (k = 1; k <= c; k++) {
      if (cr[k] > rate / 10 && cr[k] <= rate + rate / 10) early++
      if (cr[k] > n - rate - rate / 10 && cr[k] <= n - rate / 10) late++
    }
    ++found
    printf "sound %d: %.3f s, %d Hz then %d Hz, largest step %.4f before its last 20 ms, %.4f in them\n",
           found, n / rate, early, late, own, tail
    if (found == 1 && !(n / rate >= 4.04 && abs(early - 440) <= 3 && abs(late - 660) <= 3)) bad = bad " the joined file did not play whole;"
    if (found == 2 && tail > own) bad = bad " the cut narration ends on a step;"
  }
  {
    s = $1
    if (abs(s) > 1e-4) quiet = 0
    else if (n > 0 && ++quiet > rate / 10) { report(); n = 0; c = 0; delete st; delete cr; next }
    if (n == 0) { if (abs(s) <= 1e-4) next; prev = s }
    n++
    st[n] = abs(s - prev)
    if (prev < 0 && s >= 0) cr[++c] = n
    prev = s
  }
  END {
    if (n > 0) report()
    if (found < 2) bad = bad " fewer than two sounds;"
    if (bad != "") { print "FAIL:" bad; exit 1 }
    print "PASS"
  }'
