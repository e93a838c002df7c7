#!/usr/bin/env bash
# Long fuzzing runs, all targets at once. Each target grows its own corpus in
# build/h-fuzz/corpus/<target> (started from the checked-in starting inputs) and leaves what it finds in
# build/h-fuzz/findings/<target>/. Logs go to build/h-fuzz/logs/.
# Usage: fuzz/run.sh [seconds per target, default 3600] [workers per target, default 1] [target...]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
seconds="${1:-3600}"
workers="${2:-1}"
shift $(( $# > 2 ? 2 : $# ))
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=(load_write stream dom_ops)

build="$("$here/build.sh")"
mkdir -p "$build/logs"
pids=()
for t in "${targets[@]}"; do
    corpus="$build/corpus/$t"
    findings="$build/findings/$t"
    mkdir -p "$corpus" "$findings"
    extra=()
    # Several workers: libFuzzer's fork mode shares one corpus between them and goes on after
    # a finding, keeping each reproducer under the artifact prefix.
    [ "$workers" -gt 1 ] && extra=(-fork="$workers" -ignore_crashes=1 -ignore_timeouts=1 -ignore_ooms=1)
    (
        cd "$findings"
        "$build/fuzz_$t" "$corpus" "$here/corpus/$t" -dict="$here/xml.dict" \
            -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 -max_len=8192 \
            -print_final_stats=1 -artifact_prefix="$findings/" "${extra[@]}" \
            </dev/null >"$build/logs/$t.log" 2>&1
    ) &
    pids+=($!)
done
status=0
for p in "${pids[@]}"; do wait "$p" || status=1; done
for t in "${targets[@]}"; do
    echo "== $t: $(ls "$build/findings/$t" | wc -l) finding(s)"
    grep -E '^(stat::number_of_executed_units|stat::peak_rss_mb)|^Done' "$build/logs/$t.log" || true
done
exit $status
