# Sourced by the scripts that run the real e-book in a virtual X server. Gives a scratch folder
# `$work`, removed at exit together with the programs whose ids are in `xvfb_pid` and `book_pid`, and:
#   start_xvfb W H          starts Xvfb at W x H and exports DISPLAY; fails when it does not come up;
#                           XVFB_OPTIONS adds options (such as "-extension MIT-SHM", a server without
#                           shared memory)
#   stage_to_screen X Y     the screen pixel of a stage point, the 1280 x 720 stage fitted to the screen
#   require_tools TOOL...   exits 77 (a skipped test) when one of them is not installed
#   await_window            waits for the e-book's ($book_pid) first visible window and puts its id in
#                           `window`; fails when none comes (a sanitizer build starting beside a whole
#                           test suite can take many seconds)
#   place_program P BOOK    copies the program P to $work/app/ebook with BOOK beside it, as installed
#   fail MESSAGE            says FAIL (with $test_label, when set) and the e-book's log, and exits 1
#   expect_clean_exit S WHEN  waits up to S seconds for the e-book ($book_pid) to end, then wants status 0
work=$(mktemp -d)
xvfb_pid="" book_pid=""
cleanup() {
  [ -n "$book_pid" ] && kill "$book_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

start_xvfb() {
  screen_w=$1 screen_h=$2
  # shellcheck disable=SC2086  # the options are words
  Xvfb -displayfd 3 -screen 0 "${screen_w}x${screen_h}x24" -nolisten tcp ${XVFB_OPTIONS:-} 3>"$work/display" 2>"$work/xvfb.log" &
  xvfb_pid=$!
  for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
  [ -s "$work/display" ] || return 1
  export DISPLAY=":$(head -n1 "$work/display")"
}

stage_to_screen() {
  awk -v x="$1" -v y="$2" -v W="$screen_w" -v H="$screen_h" 'BEGIN {
    s = W / 1280 < H / 720 ? W / 1280 : H / 720
    printf "%d %d\n", x * s + int((W - 1280 * s) / 2 + 0.5), y * s + int((H - 720 * s) / 2 + 0.5) }'
}

require_tools() {
  local tool
  for tool in "$@"; do
    if ! command -v "$tool" >/dev/null; then
      echo "SKIP: $tool is not installed"
      exit 77
    fi
  done
}

await_window() {
  window=$(timeout 60 xdotool search --sync --onlyvisible --pid "$book_pid" 2>/dev/null | head -n1)
  [ -n "$window" ] || fail "no window appeared"
}

# The program finds its book beside itself.
place_program() {
  mkdir "$work/app"
  cp "$1" "$work/app/ebook"
  ln -s "$(cd "$2" && pwd)" "$work/app/book"
}

fail() {
  echo "FAIL${test_label:+ ($test_label)}: $*"
  [ -s "$work/ebook.log" ] && sed 's/^/  ebook: /' "$work/ebook.log" | head -40
  exit 1
}

expect_clean_exit() {
  local status
  for _ in $(seq $(($1 * 10))); do kill -0 "$book_pid" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$book_pid" 2>/dev/null && fail "the e-book did not end $2"
  wait "$book_pid"
  status=$?
  book_pid=""
  [ "$status" -eq 0 ] || fail "the e-book exited with $status $2"
}
