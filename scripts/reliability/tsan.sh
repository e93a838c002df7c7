#!/usr/bin/env bash
# ThreadSanitizer run of the thread test: builds the library and thread_tests with
# -fsanitize=thread in build/h-rel-tsan and runs eight threads for TESSEL_THREAD_SECONDS
# (default 3). Exits non-zero on any report.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="$root/build/h-rel-tsan"
"$root/scripts/deps.sh"
flags="-fsanitize=thread -g -O1"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
    -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
    -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=thread" -DCMAKE_SHARED_LINKER_FLAGS="-fsanitize=thread" \
    >/dev/null
cmake --build "$build" --target thread_tests -j "$(nproc)"
export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 ${TSAN_OPTIONS:-}"
run=("$build/thread_tests")
# ThreadSanitizer needs the address layout it was built for; kernels with high mmap
# randomisation break it, and setarch -R turns randomisation off for this process only.
if setarch "$(uname -m)" -R true 2>/dev/null; then
    run=(setarch "$(uname -m)" -R "${run[@]}")
fi
"${run[@]}"
