#!/usr/bin/env bash
# CI part of the fuzzing: replays the checked-in corpora, then runs each target for about a
# minute (all three at once) on a scratch copy of its corpus. Exits non-zero on any crash, leak,
# sanitizer report or broken oracle; the reproducing input is left in build/h-fuzz/ci-findings/.
# Usage: fuzz/ci.sh [seconds per target, default 60]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
seconds="${1:-60}"
build="$("$here/build.sh")"
targets=(load_write stream dom_ops)
findings="$build/ci-findings"
rm -rf "$findings" "$build/ci-corpus"
mkdir -p "$findings"

status=0
for t in "${targets[@]}"; do
    echo "== fuzz replay: $t"
    if ! "$build/fuzz_$t" -runs=0 -artifact_prefix="$findings/$t-" "$here/corpus/$t" \
        </dev/null >"$findings/$t-replay.log" 2>&1; then
        tail -n 40 "$findings/$t-replay.log"
        status=1
    fi
done

pids=()
for t in "${targets[@]}"; do
    mkdir -p "$build/ci-corpus/$t"
    "$build/fuzz_$t" "$build/ci-corpus/$t" "$here/corpus/$t" -dict="$here/xml.dict" \
        -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 -max_len=8192 \
        -artifact_prefix="$findings/$t-" </dev/null >"$findings/$t-run.log" 2>&1 &
    pids+=($!)
done
for i in "${!targets[@]}"; do
    t="${targets[$i]}"
    if wait "${pids[$i]}"; then
        echo "== fuzz ${seconds}s: $t: $(grep -Eo '^Done [0-9]+ runs' "$findings/$t-run.log" || echo done)"
    else
        echo "== fuzz ${seconds}s: $t FAILED"
        grep -E 'ERROR|oracle failed|SUMMARY|Test unit written' "$findings/$t-run.log" | head -n 20
        status=1
    fi
done
exit $status
