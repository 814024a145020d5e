#!/usr/bin/env bash
# check_man_options.sh PROGRAM MANPAGE: the options PROGRAM --help lists are the options the
# manual page describes, no more and no fewer.
set -euo pipefail
program=$1
page=$2

# The option names that begin a line of the help ("  -h,--help  ...", "  -o, --output OUT").
help_options() {
  "$program" --help | sed -n 's/^ *\(-[-A-Za-z0-9]*\(, *-[-A-Za-z0-9]*\)*\).*/\1/p' |
    tr ',' '\n' | tr -d ' ' | sort -u
}

# The option names in the tags of the page's option list (the line after each .TP).
page_options() {
  sed -n '/^\.SH OPTIONS/,/^\.SH /{/^\.TP/{n;p}}' "$page" | sed 's/\\-/-/g; s/\\f[BIRP]//g' |
    grep -oE '(^|[ "])--?[A-Za-z][-A-Za-z0-9]*' | tr -d ' "' | sort -u
}

help=$(help_options)
manual=$(page_options)
[ -n "$help" ] || { echo "$program --help lists no options"; exit 1; }
if [ "$help" != "$manual" ]; then
  echo "$page and $program --help differ (< only in --help, > only in the page):"
  diff <(echo "$help") <(echo "$manual") | grep '^[<>]'
  exit 1
fi
