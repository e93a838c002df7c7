#!/usr/bin/env bash
# CTest's emulator for the Windows build: runs PROGRAM.exe ARGS... under wine.
#   scripts/windows/wine-run.sh PROGRAM.exe [ARGS...]
# A run that wine itself failed to start (the program wrote nothing, the run failed and wine's
# loader or server said why, see start_failure) is made once more, and a line naming it goes to
# $TESSEL_WINE_RETRY_LOG. Everything else is the program's own result, passed on unchanged: its
# exit status, or the signal that ended it (a crash stays a crash and is never run again).
# TESSEL_WINE names the wine to run (default: wine on the PATH).
set -uo pipefail
[ $# -ge 1 ] || { echo "usage: $0 PROGRAM.exe [ARGS...]" >&2; exit 2; }
wine=${TESSEL_WINE:-wine}

# What wine prints when it cannot bring a process up: the loader's and the server connection's
# fatal errors, the server's own complaints, a prefix it cannot use. A program's fault reads
# "wine: Unhandled page fault ...", which is not among them.
start_failure='^(wine: (could not (load|exec|connect|create|open)|failed to (start|initialize|create|connect)|cannot (create|open|get|start)|chdir to|.*is not owned by you|.*is a (32|64)-bit installation|.*server.*(timeout|died|error))|wine client error|wineserver: )'

tmp=$(mktemp -d "${TMPDIR:-/tmp}/wine-run.XXXXXX") || exit 1
trap 'rm -rf "$tmp"' EXIT

# The program's output goes on as it comes (a run that CTest stops at its timeout keeps what
# it printed) and into a file; wine's messages are held back until it is known whether the run
# is made again.
run() {
    "$wine" "$@" 2>"$tmp/err" | tee "$tmp/out"
    rc=${PIPESTATUS[0]}
}

run "$@"
if [ "$rc" -ne 0 ] && [ ! -s "$tmp/out" ] && grep -qE "$start_failure" "$tmp/err"; then
    reason=$(grep -m1 -E "$start_failure" "$tmp/err")
    note="$(basename "$1") ${*:2}: wine did not start (exit status $rc: $reason), run again"
    echo "wine-run: $note" >&2
    [ -z "${TESSEL_WINE_RETRY_LOG:-}" ] || echo "$note" >>"$TESSEL_WINE_RETRY_LOG"
    cat "$tmp/err" >&2
    run "$@"
fi
cat "$tmp/err" >&2
rm -rf "$tmp"
trap - EXIT
# A signal that ended wine ends this script the same way, so CTest reports it as such.
if [ "$rc" -gt 128 ] && [ "$rc" -lt 160 ]; then
    sig=$((rc - 128))
    trap - "$sig" 2>/dev/null
    ulimit -c 0
    kill -s "$sig" $$
fi
exit "$rc"
