#!/usr/bin/env bash
# Instruction counts under callgrind for each measure of the benchmark: unlike times, they do
# not move with the machine's load, so they compare contenders on a busy machine too.
# Usage: bench/instruction_counts.sh TESSEL_BENCH [SCALE]   (default scale 0.1)
set -euo pipefail
bench=$1
scale=${2:-0.1}
command -v valgrind >/dev/null || { echo "valgrind is needed" >&2; exit 1; }

count() {  # measure input -> instructions of the whole run
    # The baseline run ends with an error on purpose, after generating its input.
    { valgrind --tool=callgrind --callgrind-out-file=/dev/null "$bench" --profile "$1" "$2" \
        --scale "$scale" --repetitions 1 2>&1 >/dev/null || true; } |
        awk '/Collected :/ { print $NF }'
}

printf '%-11s %11s %11s %11s %7s %7s | %11s %11s %7s | %11s %7s\n' input "load tessel" expat \
    libxml2 /exp /lxml "write tessel" libxml2 /lxml "stream" /exp
printf '%-11s %11s %11s %11s %7s %7s | %11s %11s %7s | %11s %7s\n' "" "(M instr.)" "" "" "" "" \
    "" "" "" "" ""
for input in records text namespaced wide; do
    base=$(count nothing "$input")  # generating the input, then refusing the measure name
    load=$(($(count load "$input") - base))
    expat=$(($(count expat "$input") - base))
    lxml=$(($(count libxml2-load "$input") - base))
    write=$(($(count write "$input") - base - load))
    lxmlw=$(($(count libxml2-write "$input") - base - lxml))
    stream=$(($(count stream "$input") - base))
    awk -v n="$input" -v l="$load" -v e="$expat" -v x="$lxml" -v w="$write" -v xw="$lxmlw" \
        -v s="$stream" 'BEGIN {
        printf "%-11s %11.1f %11.1f %11.1f %7.2f %7.2f | %11.1f %11.1f %7.2f | %11.1f %7.2f\n",
            n, l / 1e6, e / 1e6, x / 1e6, l / e, l / x, w / 1e6, xw / 1e6, w / xw, s / 1e6, s / e }'
done
