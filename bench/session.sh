# What the scripts that drive the real e-book under Xvfb share (desktop.sh, memory.sh, paired-turns.sh,
# paired-starts.sh).
# Sourced before scripts/virtual-screen.sh (whose scratch folder is made only once the tools are
# found); locate_units needs that script, and ask and what uses it need bench_screen_client started as
# the coprocess CLIENT.

readonly WIDTH=1920 HEIGHT=1080
readonly INTRO_FPS=24 TWEEN_HZ=60  # the intro's frame rate; a hover tween's, the display's
readonly PLAY_AFTER_MS=9000        # the intro shows its play button after about 7 s
readonly MAX_PAGES=60              # more than any unit has: a walk stops when next no longer turns

# Exits unless Xvfb and the bench programs of BUILD_DIR are there, with TOOL... besides.
bench_tools() {  # bench_tools BUILD_DIR [TOOL...]
  local tool
  for tool in Xvfb "$1/bench/bench_screen_client" "$1/bench/bench_stage_points" "$1/src/app/ebook-media" "${@:2}"; do
    command -v "$tool" >/dev/null || { echo "needs $tool"; exit 1; }
  done
}

# The sample book copied to DIR with every class of every clips file copied COPIES times in all, under
# new names (never shown, all loaded).
readonly SAMPLE_BOOK=$(cd "$(dirname "${BASH_SOURCE[0]}")/../book" && pwd)
make_book() {  # make_book DIR COPIES
  cp -r "$SAMPLE_BOOK" "$1"
  for n in $(seq 2 "$2"); do
    for f in "$1"/clips/*.yaml; do
      case "$f" in *_copy*) continue ;; esac
      sed "s/^class: \(.*\)$/class: \1_copy$n/" "$f" > "${f%.yaml}_copy$n.yaml"
    done
  done
}

# median and worst tenth (the value 90 % of the figures stay under) of numbers on standard input
stats() { sort -g | awk '{ v[NR] = $1 } END { if (NR == 0) { print "none"; exit }
  m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2; t = v[int(NR * 0.9 + 0.999)]
  printf "median %.2f, worst tenth %.2f, max %.2f (%d)\n", m, t, v[NR], NR }'; }

# One command to the client; its answer in $reply and its words in ${answer[@]} (the coprocess's pipes
# are not open in subshells, so no $(ask ...)).
ask() { echo "$*" >&"${CLIENT[1]}"; read -r reply <&"${CLIENT[0]}"; read -r -a answer <<< "$reply"; }

# Ends the client (it ends when its input closes) before the clean-up takes its X server away.
end_client() {
  local pid=$CLIENT_PID
  exec {CLIENT[1]}>&-
  wait "$pid" 2>/dev/null
}

# Run as the superuser, the e-book runs as the user nobody with a home folder of its own in $work, as a
# pupil's account runs it: some libraries keep no caches for the superuser. Sets as_pupil, the command
# to start it with (empty otherwise); FOLDER... are handed to that user too.
pupil_account() {  # pupil_account [FOLDER...]
  as_pupil=()
  [ "$(id -u)" = 0 ] && command -v setpriv >/dev/null || return 0
  mkdir "$work/home"
  chown nobody:nogroup "$work/home" "$@"
  as_pupil=("$(command -v setpriv)" --reuid=nobody --regid=nogroup --clear-groups /usr/bin/env HOME="$work/home")
  chmod 755 "$work"
}

# Screen points of each unit as the book lays it out: at[NAMEu] for PLAY, UNIT, NEXT and HOME of units
# 1-4, and for each further "point NAME PATH" line given (asked with each unit open).
locate_units() {  # locate_units BUILD_DIR [POINT_LINE...]
  declare -gA at
  local u name x y
  for u in 1 2 3 4; do
    while read -r name x y; do at[$name$u]=$(stage_to_screen "$x" "$y"); done < <(
      printf '%s\n' "advance $PLAY_AFTER_MS" "point PLAY root/IntroClip/play_btn" "click root/IntroClip/play_btn" \
        "advance 2500" "point UNIT root/UnitsArea/index/btn$((u - 1))" "press root/UnitsArea/index/btn$((u - 1))" \
        "release" "advance 1500" "point NEXT root/UnitsArea/Book_data0/Unit${u}_A/next_mc" \
        "point HOME root/UnitsArea/Book_data0/home_btn" "${@:2}" | "$1/bench/bench_stage_points" 2>/dev/null)
  done
}

# From the units menu, opens unit U and clicks next until it no longer turns: a line "U.PAGE MS" for each
# turn (the click to the new page on screen) appended to FILE, and the pages walked in $pages.
walk_unit() {  # walk_unit U FILE
  local p
  ask click ${at[UNIT$1]}
  for p in $(seq 2 "$MAX_PAGES"); do
    ask click ${at[NEXT$1]}
    [ "${answer[1]}" = none ] && break
    echo "$1.$p ${answer[1]}" >> "$2"
  done
  pages=$((p - 1))
}
