#!/usr/bin/env bash
# Builds the 32-bit Windows DLL and its tests with mingw-w64 and runs them under wine:
# the export-table check, the C hosts, the version resource, the package and the unit tests.
#   scripts/windows/test.sh
# Installs the toolchain when it is missing (as root), builds a static expat from Debian's source
# once into build/win32-expat, configures and builds build/win32, packs
# build/win32/tesselxml-VERSION-win32.zip (package.sh), runs CTest there under wine and
# closes with "win32: N passed, N failed, N retried"; exits non-zero when anything fails. A crash is
# a failure; only a run that wine itself failed to start is made again (wine-run.sh).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
build=${TESSEL_WIN_BUILD:-$root/build/win32}
deps=${TESSEL_WIN_DEPS:-$root/build/win32-expat}
jobs=${TESSEL_JOBS:-$(nproc 2>/dev/null || echo 2)}
started=$(date +%s)
mkdir -p "$build"

step() { echo "== win32: $* ($(($(date +%s) - started)) s)"; }
fail() {
    echo "win32: FAILED: $*"
    echo "win32: 0 passed, 1 failed"
    exit 1
}

step "toolchain"
"$root/scripts/windows/install.sh" </dev/null || fail "installing the toolchain"

step "static expat"
expat_dir=$("$root/scripts/windows/build-expat.sh" "$deps" </dev/null | tail -n1) ||
    fail "building expat"

step "configure"
cmake -S "$root" -B "$build" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain-i686-w64-mingw32.cmake" \
    -DCMAKE_BUILD_TYPE=Release \
    -Dexpat_DIR="$expat_dir" \
    -DTESSEL_WINE="$root/scripts/windows/wine-run.sh" \
    -DTESSEL_WERROR=OFF \
    >"$build/configure.log" 2>&1 || { cat "$build/configure.log"; fail "configure"; }

step "build"
cmake --build "$build" -j "$jobs" >"$build/build.log" 2>&1 || {
    grep -E "error|Error|FAILED" "$build/build.log" | head -n 60
    fail "build (full log: $build/build.log)"
}
warnings=$(grep -c "warning:" "$build/build.log" || true)
[ "$warnings" -eq 0 ] || echo "win32: $warnings compiler warnings, see $build/build.log"

step "package"
zip=$("$root/scripts/windows/package.sh" "$build" 2>"$build/package.log" | tail -n1) ||
    { cat "$build/package.log"; fail "packaging"; }
echo "win32: package $zip"

step "tests under wine"
# shellcheck source=wine-env.sh
. "$root/scripts/windows/wine-env.sh"
wine_session_start
trap wine_session_end EXIT
# Tests whose code needs a POSIX or 64-bit system stay out; the list names each and why.
skip=$(sed -e 's/#.*//' -e 's/[[:space:]]//g' -e '/^$/d' "$root/scripts/windows/linux-only-tests.txt" |
    paste -sd '|' -)
exclude=()
if [ -n "$skip" ]; then
    echo "win32: not run under wine (see scripts/windows/linux-only-tests.txt): ${skip//|/ }"
    exclude=(-E "^(${skip//./\\.})\$")
fi
retries=$build/wine-retries.log
: >"$retries"
export TESSEL_WINE_RETRY_LOG=$retries
set +e
ctest --test-dir "$build" -j "$jobs" --output-on-failure --timeout 300 "${exclude[@]}" </dev/null 2>&1 |
    tr -d '\r' >"$build/ctest.log"
rc=${PIPESTATUS[0]}
set -e
wine_session_end
trap - EXIT
# The whole log stays in the build folder; here only what did not pass, and the summary.
grep -vE '^ +Start +[0-9]+: |^ *[0-9]+/[0-9]+ Test +#[0-9]+: .* Passed +[0-9.]+ sec$' "$build/ctest.log" || true

# "N% tests passed, F tests failed out of T"
summary=$(grep -E "tests passed, [0-9]+ tests? failed out of [0-9]+" "$build/ctest.log" | tail -n1 || true)
total=$(sed -E 's/.*out of ([0-9]+).*/\1/' <<<"$summary")
failed=$(sed -E 's/.*passed, ([0-9]+) tests? failed.*/\1/' <<<"$summary")
if [ -z "$summary" ] || [ "${total:-0}" -eq 0 ]; then
    fail "CTest ran no test"
fi
# A crash (a signal, or a Windows exception code such as 5 for an access violation) is a failure
# like any other; only runs that wine failed to start were made again, by wine-run.sh.
crashed=$(sed -nE 's/^[[:space:]]+[0-9]+ - (.*) \((SEGFAULT|BUS error|ILLEGAL|Child aborted|Subprocess aborted|Exception: .*)\)$/\1/p' \
    "$build/ctest.log" | paste -sd ' ' -)
[ -z "$crashed" ] || echo "win32: crashed (counted as failed): $crashed"
if [ -s "$retries" ]; then
    echo "win32: $(wc -l <"$retries") run(s) repeated because wine did not start:"
    sed 's/^/    /' "$retries"
fi
# Expat tests of the DLL may fail for the difference alone; say so next to the result.
record=$(dirname "$(dirname "$(dirname "$expat_dir")")")/expat-revision.txt
built_rev=$(sed -n 's/^built=//p' "$record" 2>/dev/null || true)
linux_rev=$(sed -n 's/^linux=//p' "$record" 2>/dev/null || true)
[ "$built_rev" = "$linux_rev" ] ||
    echo "win32: WARNING: the DLL's expat is Debian's $built_rev, the Linux library's $linux_rev" \
        "(its source could not be fetched); behaviour that differs between them fails here"
step "done"
echo "win32: $((total - failed)) passed, $failed failed, $(wc -l <"$retries") retried (wine did not start)"
[ "$rc" -eq 0 ] && [ "$failed" -eq 0 ]
