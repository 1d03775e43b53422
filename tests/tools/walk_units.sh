#!/usr/bin/env bash
# Walks the sample book as a pupil: from launch into each unit, through every page with next, and home
# again; every unit must end on its last page and the menu must come back each time.
# With --print-script in place of the replay tool it prints the script and does nothing else.
set -euo pipefail
replay=$1
book=$2
declare -A pages=([Unit1_A]=22 [Unit2_A]=20 [Unit3_A]=14 [Unit4_A]=16)
script=$(mktemp)
trap 'rm -f "$script"' EXIT
{
  echo "advance 8000"
  echo "click root/IntroClip/play_btn"
  for k in 0 1 2 3; do
    nav="Unit$((k + 1))_A"
    echo "press root/UnitsArea/index/btn$k"
    echo "release"
    for ((p = 2; p <= ${pages[$nav]}; p++)); do echo "click root/UnitsArea/Book_data0/$nav/next_mc"; echo "advance 50"; done
    echo "state root/UnitsArea/Book_data0/$nav"
    echo "press root/UnitsArea/Book_data0/home_btn"
    echo "release"
    echo "state root/UnitsArea"
  done
} > "$script"
if [[ $replay == --print-script ]]; then cat "$script"; exit 0; fi
out=$("$replay" "$book" "$script")
for k in 1 2 3 4; do
  n=${pages[Unit${k}_A]}
  grep -q "^root/UnitsArea/Book_data0/Unit${k}_A frame=$n/$n " <<< "$out" || { echo "unit $k did not reach page $n"; echo "$out"; exit 1; }
done
[[ $(grep -c "^root/UnitsArea frame=1/2 " <<< "$out") -eq 4 ]] || { echo "home did not bring the menu back"; echo "$out"; exit 1; }
echo "walked all four units"
