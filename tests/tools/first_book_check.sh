#!/usr/bin/env bash
# The example book of the docs' walk-through, once its sounds are made, is complete for the checker.
# Usage: first_book_check.sh EBOOK_MEDIA EBOOK_CHECK BOOK
set -uo pipefail
media=$1 check=$2 book=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$book" "$work/book"
"$media" "$work/book" > "$work/media.log" || { cat "$work/media.log"; exit 1; }
out=$("$check" "$work/book"); rc=$?
printf '%s\n' "$out"
test $rc -eq 0 && test "$out" = 'book is complete: 11 classes checked, 10 sounds'
