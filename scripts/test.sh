#!/usr/bin/env bash
# Builds the library and its tests and runs them all: the Debug build, the same suite under
# AddressSanitizer + UndefinedBehaviorSanitizer, eight threads under ThreadSanitizer, the fuzz
# corpora with a short run of each fuzz target, and the 32-bit Windows DLL with its tests under
# wine.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
jobs="$(nproc)"
for preset in default asan; do
    echo "== $preset: configure and build"
    cmake --preset "$preset" >/dev/null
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
