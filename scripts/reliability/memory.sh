#!/usr/bin/env bash
# Peak memory of loading, writing and streaming generated documents of growing size (default
# 25 50 100 200 MB), measured in separate processes with getrusage. Loading and writing should
# grow linearly with the size; streaming should stay flat.
# Usage: scripts/reliability/memory.sh [megabytes...]
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="$root/build/h-rel-mem"
sizes=("$@")
[ ${#sizes[@]} -eq 0 ] && sizes=(25 50 100 200)
"$root/scripts/deps.sh"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTESSEL_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" --target tesselxml >/dev/null
probe="$build/memory_probe"
g++ -std=c++17 -O2 -I"$root/include" "$root/scripts/reliability/memory_probe.cpp" \
    -L"$build" -ltesselxml -Wl,-rpath,"$build" -o "$probe"
work="$(mktemp -d "${TMPDIR:-/tmp}/tessel-memory-XXXXXX")"
trap 'rm -rf "$work"' EXIT

mib() { echo $(( ($1 + 512) / 1024 )); }
printf '%8s %14s %15s %16s %16s %12s\n' "doc MiB" "load peak MiB" "+write peak MiB" "after release MiB" "stream peak MiB" "load/doc"
for size in "${sizes[@]}"; do
    doc="$work/doc-$size.xml"
    "$probe" generate "$size" "$doc"
    bytes=$(stat -c %s "$doc")
    load=$("$probe" load "$doc" | awk '$1=="released"{print $2}')
    write=$("$probe" write "$doc" "$work/out.xml" | awk '$1=="released"{print $2, $3}')
    # The document written back must load again: writing a large tree is not only fast.
    "$probe" load "$work/out.xml" >/dev/null
    stream=$("$probe" stream "$doc" | awk '$1=="streamed"{print $2}')
    peakWrite=${write% *}
    afterRelease=${write#* }
    awk -v b="$bytes" -v l="$load" -v w="$peakWrite" -v r="$afterRelease" -v s="$stream" 'BEGIN {
        printf "%8.0f %14.0f %15.0f %16.0f %16.0f %12.2f\n", b/1048576, l/1024, w/1024,
               r/1024, s/1024, (l*1024)/b
    }'
    rm -f "$doc" "$work/out.xml"
done
