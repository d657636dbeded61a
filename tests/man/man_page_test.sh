#!/usr/bin/env bash
# A manual page lists exactly the options of its program's --help, and groff
# reads it without a warning.
#     man_page_test.sh PAGE.1 PROGRAM
set -euo pipefail
page=$1 program=$2

# --help's option lines: "  -e, --expression LINE   text" or "      --rows   text";
# the option column ends at the first run of two spaces.
help_options() {
  "$program" --help | grep -E '^(  -[A-Za-z], |      )--?[A-Za-z]' |
    sed -E 's/^ +//; s/  .*//' | grep -oE '(^|[ ,|])--?[A-Za-z][A-Za-z0-9-]*' |
    sed -E 's/^[ ,|]//' | sort -u
}

# The page's tagged paragraphs (.TP) in OPTIONS and its subsections.
page_options() {
  awk '/^\.SH/ { inside = ($0 ~ /"OPTIONS"/) } inside && term { print } { term = ($0 == ".TP") }' "$page" |
    sed -E 's/\\-/-/g; s/\\f[BIR]//g' | grep -oE '(^|[ ,|])--?[A-Za-z][A-Za-z0-9-]*' |
    sed -E 's/^[ ,|]//' | sort -u
}

from_help=$(help_options)
from_page=$(page_options)
[ -n "$from_help" ] || { echo "no options found in $program --help"; exit 1; }
status=0
missing=$(comm -23 <(echo "$from_help") <(echo "$from_page") | tr '\n' ' ')
extra=$(comm -13 <(echo "$from_help") <(echo "$from_page") | tr '\n' ' ')
if [ -n "$missing" ]; then
  echo "$(basename "$page"): options of --help missing from the page: $missing"
  status=1
fi
if [ -n "$extra" ]; then
  echo "$(basename "$page"): options in the page that --help does not have: $extra"
  status=1
fi

warnings=$(groff -man -t -ww -z -Tutf8 "$page" 2>&1)
if [ -n "$warnings" ]; then
  echo "groff on $(basename "$page"):"
  echo "$warnings"
  status=1
fi
exit $status
