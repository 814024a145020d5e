#!/usr/bin/env bash
# check_install_tree.sh PREFIX APP_ID PROGRAM...: every file an installation needs is in its
# standard place under PREFIX, and the manual pages and the icon read without a complaint.
# With the desktop program among the PROGRAMs, its desktop files are checked too.
set -euo pipefail
prefix=$1
app_id=$2
shift 2

failed=0
fail() { echo "$*"; failed=1; }
need() { [ -s "$prefix/$1" ] || fail "missing: $1"; }

for program in "$@"; do
  [ -x "$prefix/bin/$program" ] || fail "missing or not executable: bin/$program"
  page=share/man/man1/$program.1.gz
  need "$page"
  # man's warnings are the ones lintian reports for a page.
  warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 \
             man --warnings -E UTF-8 -l -Tutf8 -Z "$prefix/$page" 2>&1 >/dev/null) ||
    fail "$page: man failed"
  [ -z "$warnings" ] || fail "$page: $warnings"
done
need share/doc/varnet/copyright
need share/doc/varnet/changelog.gz

if [[ " $* " == *" varnet "* ]]; then
  need share/varnet/VarnetHelp.htm
  need "share/applications/$app_id.desktop"
  need "share/metainfo/$app_id.metainfo.xml"
  need "share/mime/packages/$app_id.xml"
  icon=share/icons/hicolor/scalable/apps/$app_id.svg
  need "$icon"
  # The icon as a panel shows it: it draws, and not as a blank square.
  png=$(mktemp --suffix=.png)
  trap 'rm -f "$png"' EXIT
  if rsvg-convert -w 48 -h 48 "$prefix/$icon" -o "$png"; then
    colours=$(convert "$png" -format '%k' info:)
    [ "$colours" -gt 8 ] || fail "$icon draws with $colours colours"
  else
    fail "$icon does not draw"
  fi
fi
exit $failed
