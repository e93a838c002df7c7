#!/usr/bin/env bash
# Checks scripts/windows/wine-run.sh with stand-ins for wine: only a failure of wine to start is
# run again; a crash, an exception code or an ordinary failure is passed on after one run.
#   tests/win/wine_run_test.sh path/to/wine-run.sh
set -uo pipefail
runner=$1
work=$(mktemp -d "${TMPDIR:-/tmp}/wine-run-test.XXXXXX")
trap 'rm -rf "$work"' EXIT
failures=0

# A stand-in wine: the Nth call (counted in $work/calls) behaves as its Nth word says.
#   start: wine's loader fails    crash: killed by SIGSEGV    fault: exception code 5
#   ok: prints "ok", status 0     fail3: prints "no", status 3
#   startout: prints to stdout, then the loader's message, status 1
cat >"$work/fake-wine" <<'FAKE'
#!/usr/bin/env bash
n=$(($(cat "$FAKE_DIR/calls" 2>/dev/null || echo 0) + 1))
echo "$n" >"$FAKE_DIR/calls"
read -r -a plan <<<"$FAKE_PLAN"
case ${plan[$((n - 1))]:-ok} in
    start) echo "wine: could not load kernel32.dll, status c0000135" >&2; exit 1 ;;
    crash) kill -s SEGV $$ ;;
    fault) echo "wine: Unhandled page fault on write access to 00000000 at address 004015D0" >&2; exit 5 ;;
    ok) echo "ok $*"; exit 0 ;;
    fail3) echo "no"; exit 3 ;;
    startout) echo "partial"; echo "wine: could not load kernel32.dll, status c0000135" >&2; exit 1 ;;
esac
FAKE
chmod +x "$work/fake-wine"

# plan | expected status | expected calls | expected retry-log lines | expected stdout
cases=(
    "ok|0|1|0|ok prog.exe --x"
    "fail3|3|1|0|no"
    "fault|5|1|0|"
    "crash|139|1|0|"
    "start ok|0|2|1|ok prog.exe --x"
    "start start|1|2|1|"
    "start crash|139|2|1|"
    "startout|1|1|0|partial"
)
for c in "${cases[@]}"; do
    IFS='|' read -r plan want_rc want_calls want_log want_out <<<"$c"
    rm -f "$work/calls" "$work/retries"
    out=$(FAKE_DIR=$work FAKE_PLAN=$plan TESSEL_WINE=$work/fake-wine \
        TESSEL_WINE_RETRY_LOG=$work/retries "$runner" prog.exe --x 2>"$work/stderr")
    rc=$?
    calls=$(cat "$work/calls")
    log=0
    [ ! -f "$work/retries" ] || log=$(wc -l <"$work/retries")
    if [ "$rc" != "$want_rc" ] || [ "$calls" != "$want_calls" ] || [ "$log" != "$want_log" ] ||
        [ "$out" != "$want_out" ]; then
        echo "FAIL plan '$plan': status $rc (want $want_rc), calls $calls (want $want_calls)," \
            "retry lines $log (want $want_log), stdout '$out' (want '$want_out')"
        sed 's/^/  stderr: /' "$work/stderr"
        failures=$((failures + 1))
    fi
done
[ "$failures" -eq 0 ] && echo "wine-run: ${#cases[@]} cases as expected"
[ "$failures" -eq 0 ]
