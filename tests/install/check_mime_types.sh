#!/usr/bin/env bash
# check_mime_types.sh MIME_XML: with the desktop's own types and MIME_XML, each file Varnet
# reads is given its type, by name and, for the binary files, by the text they begin with;
# a NetCDF document named .nc stays one.
set -euo pipefail
ours=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

mkdir -p "$work/data/mime/packages" "$work/home" "$work/files"
cp /usr/share/mime/packages/freedesktop.org.xml "$ours" "$work/data/mime/packages/"
XDG_DATA_DIRS="$work/data" update-mime-database "$work/data/mime"

# Files as the programs write them: a counted string (int32 length with its zero byte) or a
# plain text with its zero byte, then some bytes.
counted() { printf "\\x$(printf %02x $((${#1} + 1)))\\0\\0\\0%s\\0\\1\\0\\0\\0" "$1"; }
printf '%%\r\nN10 G00 X10 Y10\r\nM30\r\n' > "$work/files/part.nc"
printf '%%\r\nG01 X1\r\n%%\r\n' > "$work/files/PART.CNC"
printf '(lines before the start)\n%%\nG01 X1\n' > "$work/files/late-start.nc"
counted "NC Entity Manager Version 002" > "$work/files/job.ncl"
counted "NC Entity Manager Version 002" > "$work/files/job-renamed"
printf 'NC HPGL Import Version 001\0\1\0' > "$work/files/sign.nch"
printf 'NCEngrave Version 001\0\1\0' > "$work/files/name.ncg"
counted "Vyra File V0                  " > "$work/files/plot.gtk"
printf 'CDF\1\0\0\0\0\0\0\0\0\0\0\0\0' > "$work/files/climate.nc"

cases=(
  "part.nc text/x.gcode"
  "PART.CNC text/x.gcode"
  "late-start.nc text/x.gcode"
  "job.ncl application/x-varnet-entity-list"
  "job-renamed application/x-varnet-entity-list"
  "sign.nch application/x-varnet-hpgl-import"
  "name.ncg application/x-varnet-engraving"
  "plot.gtk application/x-varnet-plot"
  "climate.nc application/x-netcdf"
)
failed=0
for case in "${cases[@]}"; do
  read -r file expected <<< "$case"
  type=$(XDG_DATA_HOME="$work/home" XDG_DATA_DIRS="$work/data" \
         gio info -a standard::content-type "$work/files/$file" |
         sed -n 's/^ *standard::content-type: //p')
  if [ "$type" != "$expected" ]; then
    echo "$file: $type, expected $expected"
    failed=1
  fi
done
exit $failed
