#!/usr/bin/env bash
# Start-ups of two builds in turn: `bench_first_frame` (the e-book that exits once its first frame is
# up) on Xvfb at 1920 x 1080, the whole process timed from outside, on the sample book and on it with
# its classes copied (as desktop.sh copies them), from the compiled form and from YAML (the form
# removed before each run). Pinned to CPUS, as the user nobody when run as the superuser. Prints per
# build and kind the median wall time, CPU time and peak RSS, and the median of the pairs' ratios.
# Usage: bench/paired-starts.sh BUILD_DIR BEFORE_BUILD_DIR [RUNS]   (Release builds; default 21 runs)
# CPUS=LIST (taskset's form, default 0-2), COPIES="1 4", FORMS="yaml compiled".
set -u
build=$(cd "${1:?build folder}" && pwd)
before=$(cd "${2:?the build before}" && pwd)
runs=${3:-21}
cpus=${CPUS:-0-2}
copies_list=${COPIES:-1 4}
forms=${FORMS:-yaml compiled}
here=$(cd "$(dirname "$0")" && pwd)

source "$here/session.sh"
bench_tools "$build" "$build/bench/bench_first_frame" "$before/bench/bench_first_frame" "$build/src/app/ebook" taskset
source "$here/../scripts/virtual-screen.sh"

pupil_account
chmod 755 "$work"
for c in $copies_list; do
  make_book "$work/book$c" "$c"
  chmod -R a+rX "$work/book$c"
  for side in now before; do
    dir="$work/$side$c"
    mkdir -p "$dir/app" "$dir/cache"
    [ "$side" = now ] && from=$build || from=$before
    cp "$from/bench/bench_first_frame" "$dir/app/ebook"
    cp "$from/src/app/ebook" "$dir/app/ebook-full"
    ln -s "$work/book$c" "$dir/app/book"
    [ ${#as_pupil[@]} -eq 0 ] || chown -R nobody:nogroup "$dir/cache"
  done
done

start_xvfb $WIDTH $HEIGHT || { echo "Xvfb did not start"; exit 1; }
export SDL_AUDIODRIVER=dummy

one() {  # one DIR FORM: "wall_ms cpu_ms peak_rss_kb"
  [ "$2" = yaml ] && rm -f "$1"/cache/ebook/*.book
  local t0 t1
  t0=$(date +%s%N)
  /usr/bin/time -f "%U %S %M" -o "$1/time" taskset -c "$cpus" "${as_pupil[@]}" /usr/bin/env XDG_CACHE_HOME="$1/cache" \
    "$1/app/ebook" > /dev/null 2>&1
  t1=$(date +%s%N)
  read -r user sys rss < "$1/time"
  awk -v w=$(( (t1 - t0) / 1000 )) -v u="$user" -v s="$sys" -v r="$rss" 'BEGIN { printf "%.2f %.0f %d\n", w / 1000, (u + s) * 1000, r }'
}

# The full e-book, for a few seconds: the compiled form is written after the first frame.
make_form() {  # make_form DIR
  timeout -s TERM 4 "${as_pupil[@]}" /usr/bin/env XDG_CACHE_HOME="$1/cache" "$1/app/ebook-full" > /dev/null 2>&1
}

median() { sort -g | awk '{ v[NR] = $1 } END { printf "%.3g", NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

echo "== paired start-ups on processors $cpus, $runs runs each, load average $(cut -d' ' -f1-3 /proc/loadavg)"
for form in $forms; do
  for c in $copies_list; do
    for side in now before; do make_form "$work/$side$c"; one "$work/$side$c" "$form" > /dev/null; done
    : > "$work/runs"
    for _ in $(seq "$runs"); do
      for side in now before; do echo "$side $(one "$work/$side$c" "$form")" >> "$work/runs"; done
    done
    for side in before now; do
      echo "book x$c, $form, $side: $(awk -v s=$side '$1 == s { print $2 }' "$work/runs" | median) ms wall," \
        "$(awk -v s=$side '$1 == s { print $3 }' "$work/runs" | median) ms CPU," \
        "peak RSS $(awk -v s=$side '$1 == s { print $4 / 1024 }' "$work/runs" | median) MB"
    done
    echo "book x$c, $form: now / before, median of the pairs' ratios" \
      "$(paste <(awk '$1 == "now" { print $2 }' "$work/runs") <(awk '$1 == "before" { print $2 }' "$work/runs") |
        awk '{ print $1 / $2 }' | median | awk '{ printf "%.2f", $1 }')"
  done
done
echo "load average at the end $(cut -d' ' -f1-3 /proc/loadavg)"
