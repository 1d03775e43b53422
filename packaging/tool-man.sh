#!/usr/bin/env bash
# Writes a tool's man page from its --help and --version: tool-man.sh HELP2MAN PROGRAM OUTPUT.
# The page's one-line description is the line that follows the usage in --help.
set -euo pipefail
help2man=$1 program=$2 output=$3
description=$("$program" --help | awk 'seen && NF { print; exit } /^usage:/ { seen = 1 }')
description=${description%.}
"$help2man" --no-info --no-discard-stderr --section 1 --name "${description,}" --output "$output" "$program"
