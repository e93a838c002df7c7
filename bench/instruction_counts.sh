#!/usr/bin/env bash
# Instruction counts under callgrind for each measure of the benchmark: unlike times, they do
# not move with the machine's load, so they compare contenders on a busy machine too.
# Usage: bench/instruction_counts.sh TESSEL_BENCH [SCALE [FILES_DIR [INPUT...]]]
#   default scale 0.1; FILES_DIR as tessel_bench's --files ("-": none); the inputs default to
#   the generated ones and, with a folder, the real files found there. With NO_LIBXML2=1 the
#   libxml2 and write columns are left out (0), for a shorter run on large inputs.
set -euo pipefail
bench=$1
scale=${2:-0.1}
files=${3:--}
shift $(($# < 3 ? $# : 3))
command -v valgrind >/dev/null || { echo "valgrind is needed" >&2; exit 1; }
inputs=("$@")
if [ ${#inputs[@]} -eq 0 ]; then
    inputs=(records text namespaced wide map svg small)
    if [ "$files" != - ]; then
        [ -f "$files/ns_att_test.xml" ] && inputs+=(ns_att_test)
        [ -f "$files/recset.xml" ] && inputs+=(recset)
        [ -f "$files/nes96.xml" ] && inputs+=(nes96)
        [ -f "$files/wordnet_glossary-20010201.rdf" ] && inputs+=(wordnet)
    fi
fi
pugi=$("$bench" --help | grep -c pugixml-load || true)

count() {  # measure input -> instructions of the whole run
    # The baseline run ends with an error on purpose, after making its input.
    { valgrind --tool=callgrind --callgrind-out-file=/dev/null "$bench" --profile "$1" "$2" \
        --scale "$scale" --files "$files" --repetitions 1 2>&1 >/dev/null || true; } |
        awk '/Collected :/ { print $NF }'
}

printf '%-16s %9s %9s %9s %9s %6s %6s %6s | %8s %6s | %8s %6s | %8s %8s %6s | %8s %6s\n' \
    input load expat libxml2 pugixml /exp /lxml /pugi walk /load release /load write libxml2 \
    /lxml stream /exp
printf '%-16s (millions of instructions)\n' ""
for input in "${inputs[@]}"; do
    base=$(count nothing "$input")  # making or reading the input, then refusing the measure
    load=$(($(count load "$input") - base))
    loaded=$(($(count loaded "$input") - base))
    expat=$(($(count expat "$input") - base))
    lxml=0 write=0 lxmlw=0
    [ "${NO_LIBXML2:-0}" = 1 ] || lxml=$(($(count libxml2-load "$input") - base))
    pug=0
    [ "$pugi" -gt 0 ] && pug=$(($(count pugixml-load "$input") - base))
    walk=$(($(count walk "$input") - base - load))
    if [ "${NO_LIBXML2:-0}" != 1 ]; then
        write=$(($(count write "$input") - base - load))
        lxmlw=$(($(count libxml2-write "$input") - base - lxml))
    fi
    stream=$(($(count stream "$input") - base))
    awk -v n="$input" -v l="$load" -v ld="$loaded" -v e="$expat" -v x="$lxml" -v p="$pug" \
        -v wk="$walk" -v w="$write" -v xw="$lxmlw" -v s="$stream" 'BEGIN {
        r = l - ld
        printf "%-16s %9.1f %9.1f %9.1f %9.1f %6.2f %6.2f %6.2f | %8.1f %6.2f | %8.1f %6.2f | %8.1f %8.1f %6.2f | %8.1f %6.2f\n",
            n, l / 1e6, e / 1e6, x / 1e6, p / 1e6, l / e, (x > 0 ? l / x : 0), (p > 0 ? l / p : 0),
            wk / 1e6, wk / l, r / 1e6, r / l, w / 1e6, xw / 1e6, (xw > 0 ? w / xw : 0), s / 1e6, s / e }'
done
