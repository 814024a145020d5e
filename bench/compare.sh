#!/usr/bin/env bash
# The speed comparison: varnet-check and its peers (LinuxCNC's rs274, CNCjs's gcode-toolpath)
# on the same generated program, run alternately, medians of wall time and peak memory, and the
# ratio to rs274's lines per second. Installs the peers when they are missing.
#
#   bench/compare.sh [LINES [RUNS]]      (defaults 1000000 and 5; run from the repository)
#   BUILD=dir overrides the Release build (default build/release)
set -euo pipefail

LINES=${1:-1000000}
RUNS=${2:-5}
BUILD=${BUILD:-build/release}
WORK=build/bench
PEERS=build/bench-peers
mkdir -p "$WORK"

VARNET="$BUILD/src/cli/varnet-check"
CHECK_RUN="$BUILD/bench/check_run"
GENERATE="$BUILD/bench/generate_program"
for sTool in "$VARNET" "$CHECK_RUN" "$GENERATE"; do
    [[ -x $sTool ]] || { echo "missing $sTool: build first (make bench)" >&2; exit 2; }
done

if ! command -v rs274 >/dev/null; then
    echo "installing linuxcnc-uspace (rs274)" >&2
    apt-get install -y --no-install-recommends linuxcnc-uspace >&2
fi
if [[ ! -d $PEERS/node_modules/gcode-toolpath ]]; then
    echo "installing gcode-toolpath into $PEERS" >&2
    mkdir -p "$PEERS"
    npm install --prefix "$PEERS" --no-save --no-package-lock gcode-toolpath@3 >&2
fi
[[ -x /usr/bin/time ]] || apt-get install -y time >&2

PROGRAM="$WORK/surfacing-$LINES.nc"
[[ -s $PROGRAM ]] || "$GENERATE" "$LINES" 1 >"$PROGRAM"
TOOLS="$WORK/tools.tbl"
printf 'T1 P1 D6.0 Z0 ;bench cutter\n' >"$TOOLS"

# Case names and their commands, in the order they are run in each round.
CASES=(
    "check + plot recording"
    "varnet convert to Mark Century"
    "varnet-check (no plot)"
    "rs274 -g"
    "gcode-toolpath, 5-degree chords"
)
# The command of case $1 into COMMAND.
SetCommand() {
    case $1 in
    0) COMMAND=("$CHECK_RUN" --plot "$PROGRAM") ;;
    1) COMMAND=("$VARNET" --output mark-century --convert "$WORK/converted.nc" "$PROGRAM") ;;
    2) COMMAND=("$VARNET" "$PROGRAM") ;;
    3) COMMAND=(rs274 -g -t "$TOOLS" "$PROGRAM") ;;
    4) COMMAND=(env NODE_PATH="$PEERS/node_modules" node --max-old-space-size=16384
        bench/toolpath_peer.js "$PROGRAM") ;;
    esac
}

# One timed run: appends "seconds kilobytes" to the case's sample file.
Measure() {
    SetCommand "$1"
    /usr/bin/time -f '%e %M' -o "$WORK/sample" "${COMMAND[@]}" >/dev/null 2>&1 || true
    tail -n 1 "$WORK/sample" >>"$WORK/samples.$1"
}

rm -f "$WORK"/samples.*
for ((iRound = 1; iRound <= RUNS; ++iRound)); do
    for iCase in "${!CASES[@]}"; do
        Measure "$iCase"
    done
done

Median() { sort -n | awk '{ a[NR] = $1 } END { print (NR % 2) ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2 }'; }

declare -a SECONDS_OF KB_OF
for iCase in "${!CASES[@]}"; do
    SECONDS_OF[iCase]=$(cut -d' ' -f1 "$WORK/samples.$iCase" | Median)
    KB_OF[iCase]=$(cut -d' ' -f2 "$WORK/samples.$iCase" | Median)
done

# Constant memory without the plot: the same check on ten times the lines, once.
BIG=$((LINES * 10))
BIG_PROGRAM="$WORK/surfacing-$BIG.nc"
[[ -s $BIG_PROGRAM ]] || "$GENERATE" "$BIG" 1 >"$BIG_PROGRAM"
/usr/bin/time -f '%e %M' -o "$WORK/sample" "$CHECK_RUN" "$BIG_PROGRAM" >/dev/null 2>&1 || true
read -r BIG_SECONDS BIG_KB <"$WORK/sample"
rm -f "$BIG_PROGRAM"

RS274=${SECONDS_OF[3]}
echo
echo "$LINES lines, $(stat -c %s "$PROGRAM") bytes, median of $RUNS alternate runs"
echo "$(lscpu | sed -n 's/^Model name: *//p'), $(nproc) threads, one used (two by the check with the plot)"
echo
printf '| %-34s | %12s | %8s | %14s | %10s |\n' case "lines/s" "s" "peak RSS MB" "× rs274"
printf '|%s|%s|%s|%s|%s|\n' "$(printf -- '-%.0s' {1..36})" "$(printf -- '-%.0s' {1..14})" \
    "$(printf -- '-%.0s' {1..10})" "$(printf -- '-%.0s' {1..16})" "$(printf -- '-%.0s' {1..12})"
Row() {
    awk -v n="$1" -v l="$2" -v s="$3" -v k="$4" -v r="$RS274" 'BEGIN {
        printf "| %-34s | %12.0f | %8.2f | %14.1f | %10.2f |\n", n, l / s, s, k / 1024, r / s * l / '"$LINES"' }'
}
for iCase in "${!CASES[@]}"; do
    Row "${CASES[iCase]}" "$LINES" "${SECONDS_OF[iCase]}" "${KB_OF[iCase]}"
done
Row "varnet check, no plot, $BIG lines" "$BIG" "$BIG_SECONDS" "$BIG_KB"
