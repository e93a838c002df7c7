#!/usr/bin/env bash
# Builds the library and its tests and runs them all: the Debug build, the same suite under
# AddressSanitizer + UndefinedBehaviorSanitizer, the Debug build again against the headers of
# expat 2.5.0-1+deb12u1 (which lack reparse deferral), eight threads under ThreadSanitizer, the
# fuzz corpora with a short run of each fuzz target, and the 32-bit Windows DLL with its tests
# under wine.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
# The package lists are fresh now; the scripts below check their own packages without refreshing.
export TESSEL_DEPS_FRESH=1
jobs="$(nproc)"
for preset in default asan expat-2.5.0-deb12u1; do
    echo "== $preset: configure and build"
    cmake --preset "$preset" >/dev/null
    # The old headers must be the ones the build sees: they declare no reparse deferral.
    if [ "$preset" = expat-2.5.0-deb12u1 ] &&
        grep -q '^TESSEL_EXPAT_REPARSE_DEFERRAL:INTERNAL=1$' "build/$preset/CMakeCache.txt"; then
        echo "$preset: the build found reparse deferral, so it did not use the old headers" >&2
        exit 1
    fi
    cmake --build --preset "$preset" -j "$jobs"
    echo "== $preset: tests"
    ctest --preset "$preset" -j "$jobs"
done
echo "== threads: ThreadSanitizer run"
scripts/reliability/tsan.sh
if [ -x fuzz/ci.sh ]; then
    echo "== fuzz: corpus replay and short runs"
    fuzz/ci.sh
fi
echo "== win32"
scripts/windows/test.sh
