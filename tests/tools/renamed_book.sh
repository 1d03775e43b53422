#!/usr/bin/env bash
# A copy of the book whose classes with a kind are all renamed, consistently, in its YAML behaves as the
# book itself: the same replay (a walk through every unit, a panel read, an exercise solved) gives the
# same output once the new names are read back as the old ones.
set -euo pipefail
replay=$1
book=$2
exercise=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/renamed/clips"

# Old name, tab, new name: every class followed by a kind line.
perl -ne 'if (/^class: (\S+)/) { $c = $1 } elsif (/^kind: / && $c) { printf "%s\tRenamedKind%03d\n", $c, ++$n; $c = "" } else { $c = "" if /\S/ }' \
  "$book"/clips/*.yaml > "$work/names"
[[ $(wc -l < "$work/names") -gt 50 ]] || { echo "too few classes with a kind found"; exit 1; }

# Replaces whole names by the table, from column 1 to column 2 (or back with "back").
rename() {
  perl -e 'my ($table, $dir) = @ARGV; open my $t, "<", $table or die; my %m;
           while (<$t>) { chomp; my ($a, $b) = split /\t/; ($a, $b) = ($b, $a) if $dir eq "back"; $m{$a} = $b }
           my $re = join "|", map { quotemeta } sort { length $b <=> length $a } keys %m;
           while (<STDIN>) { s/(?<![A-Za-z0-9_])($re)(?![A-Za-z0-9_])/$m{$1}/g; print }' "$work/names" "$1"
}
for f in "$book"/clips/*.yaml; do rename to < "$f" > "$work/renamed/clips/$(basename "$f")"; done
rename to < "$book/book.yaml" > "$work/renamed/book.yaml"
if grep -q "Unit1_A\|Good2a\|Symbol54copy9_243" "$work"/renamed/clips/*.yaml; then echo "a name was not renamed"; exit 1; fi

# The walk of every unit with every sound it played, then unit 1 page 1's first read button, then the
# exercise script.
{
  "$(dirname "$0")/walk_units.sh" --print-script "$book"
  echo "sounds"
  echo "press root/UnitsArea/index/btn0"
  echo "release"
  echo "advance 100"
  echo "click root/UnitsArea/Book_data0/Unit1_A/U1_P1/Symbol54copy37_UU_14/read0"
  echo "advance 100"
  echo "state root/UnitsArea/Book_data0/Unit1_A/U1_P1/Symbol54copy37_UU_14/read0"
  echo "sounds"
} > "$work/walk.txt"

for script in "$work/walk.txt" "$exercise"; do
  name=$(basename "$script")
  "$replay" "$book" "$script" > "$work/$name.original"
  rename to < "$script" > "$work/$name.renamed-script"
  "$replay" "$work/renamed" "$work/$name.renamed-script" | rename back > "$work/$name.renamed"
  diff -u "$work/$name.original" "$work/$name.renamed" || { echo "the renamed book behaves otherwise in $name"; exit 1; }
  lines=$(wc -l < "$work/$name.original")
  [[ $lines -gt 20 ]] || { echo "$name gave too little output to compare ($lines lines)"; exit 1; }
done
echo "the renamed book behaves as the book"
