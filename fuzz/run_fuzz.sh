#!/usr/bin/env bash
# Runs every fuzz target (or the ones named) for a bounded time, a few at a time, on corpora
# seeded from the test fixtures, and prints one line per target: seconds, executions, result.
#
#   fuzz/run_fuzz.sh BUILD-DIR SECONDS [TARGET...]
#
# FUZZ_JOBS targets run at once (default 3). Corpora grow in BUILD-DIR/corpus/<target>; a
# crash, leak or timeout leaves its input in BUILD-DIR/artifacts/ and the log of the target in
# BUILD-DIR/logs/, and the script fails. Reproduce one with: BUILD-DIR/<target>_fuzz <input>
set -euo pipefail
cd "$(dirname "$0")/.."

build=$1
seconds=$2
shift 2
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(line_source nc_lexer check step transform record_io view_transform gl_entity cam_record plot_file template_points entity_list spline_points manual_code hole_list engrave_file hpgl_reader hpgl_settings)
jobs=${FUZZ_JOBS:-3}

corpus=$build/corpus
mkdir -p "$corpus" "$build/artifacts" "$build/logs"
"$build/seed_corpus" tests/fixtures "$corpus" examples

# Longer inputs where length itself is what the reader must survive. The check target is seeded
# with long programs too, and its length control lets every mutation reach max_len at once, so
# long programs are explored from the start instead of after hours of short ones.
declare -A max_len=([check]=16384 [step]=16384 [transform]=16384)
declare -A len_control=([check]=0)
declare -A dict=([nc_lexer]=fuzz/dict/gcode.dict [check]=fuzz/dict/gcode.dict [step]=fuzz/dict/gcode.dict
                 [transform]=fuzz/dict/gcode.dict)

run_target() {
    local target=$1
    local args=(-max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 -print_final_stats=1
                -artifact_prefix="$build/artifacts/$target-")
    [ -n "${max_len[$target]:-}" ] && args+=(-max_len="${max_len[$target]}")
    [ -n "${len_control[$target]:-}" ] && args+=(-len_control="${len_control[$target]}")
    [ -n "${dict[$target]:-}" ] && args+=(-dict="${dict[$target]}")
    mkdir -p "$corpus/$target"
    local start=$SECONDS rc=0
    "$build/${target}_fuzz" "${args[@]}" "$corpus/$target" >"$build/logs/$target.log" 2>&1 || rc=$?
    echo "$rc $((SECONDS - start))" >"$build/logs/$target.result"
}

for target in "${targets[@]}"; do
    rm -f "$build/logs/$target.result"
    run_target "$target" &
    while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do
        wait -n || true
    done
done
wait

status=0
for target in "${targets[@]}"; do
    log=$build/logs/$target.log
    read -r rc time <"$build/logs/$target.result" || { rc=1; time=?; }
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
    peak=$(sed -n 's/^stat::peak_rss_mb: *//p' "$log" | tail -1)
    result=ok
    [ "$rc" = 0 ] || { result=FAILED; status=1; }
    printf '%-15s %5ss %12s executions %6s MB peak  %s\n' "$target" "$time" "${runs:-?}" \
        "${peak:-?}" "$result"
    if [ "$result" != ok ]; then
        grep -E 'ERROR|SUMMARY|Test unit written|expected' "$log" | head -20 || true
    fi
done
exit $status
