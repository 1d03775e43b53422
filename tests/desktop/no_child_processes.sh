#!/usr/bin/env bash
# The e-book starts, shows its window and runs its intro without starting any other program: a process
# forked while the book's threads are at work can hang on a lock one of them holds. Started with no
# session bus, as in a bare X session. Usage: no_child_processes.sh EBOOK_PROGRAM BOOK_FOLDER.
# Exit 77 (skipped) without Xvfb, xdotool or strace, or where strace may not trace.
set -u

program=${1:?ebook program}
book=${2:?book folder}

source "$(cd "$(dirname "$0")/../.." && pwd)/scripts/virtual-screen.sh"
require_tools Xvfb xdotool strace
if ! strace -f -qq -o /dev/null true 2>/dev/null; then
  echo "SKIP: this machine does not let strace trace a program"
  exit 77
fi
place_program "$program" "$book"
start_xvfb 1280 800 || fail "Xvfb did not start"

export LSAN_OPTIONS="suppressions=$(cd "$(dirname "$0")/.." && pwd)/lsan.supp:print_suppressions=0"
export XDG_CACHE_HOME="$work/cache"
unset DBUS_SESSION_BUS_ADDRESS XDG_RUNTIME_DIR
SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/audio.raw" \
  strace -f -qq -e trace=execve -o "$work/exec.log" "$work/app/ebook" >"$work/ebook.log" 2>&1 &
book_pid=$!

window=$(timeout 60 xdotool search --sync --onlyvisible --name . 2>/dev/null | head -n1)
[ -n "$window" ] && sleep 1  # the intro plays in
pkill -KILL -P "$book_pid"  # the e-book, which a hang at its start would leave behind its tracer
wait "$book_pid" 2>/dev/null
[ -n "$window" ] || fail "no window appeared"

started=$(grep -c 'execve(' "$work/exec.log")
[ "$started" -eq 1 ] || fail "the e-book started other programs: $(grep -o "execve(\"[^\"]*\"" "$work/exec.log" | sed -n 2p)"
echo "PASS: no program started beside the e-book"
