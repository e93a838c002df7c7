#!/usr/bin/env bash
# Makes the Windows package from this build, lists its contents against what a Windows host
# needs, and uses it as its README says: a C host compiled against the unpacked include/ and
# lib/ only, run under wine beside the unpacked DLL.
#   tests/win/package_test.sh PACKAGE_SH BUILD WORKDIR CC RUNNER VERSION LINKED_HOST_C
set -uo pipefail
[ $# -eq 7 ] || { echo "usage: $0 PACKAGE_SH BUILD WORKDIR CC RUNNER VERSION LINKED_HOST_C" >&2; exit 2; }
package=$1 build=$2 work=$3 cc=$4 runner=$5 version=$6 host_c=$7
failures=0
fail() { echo "FAIL $*"; failures=$((failures + 1)); }

rm -rf "$work"
mkdir -p "$work"
zip=$("$package" "$build" "$work" | tail -n1) || { echo "FAIL package.sh"; exit 1; }
name=tesselxml-$version-win32
[ "$zip" = "$work/$name.zip" ] || fail "zip named $zip, expected $work/$name.zip"

echo "contents of $(basename "$zip"):"
unzip -Z1 "$zip" | sed 's/^/    /'
listed=$(unzip -Z1 "$zip" | LC_ALL=C sort)
expected=$(printf '%s\n' BUILD-INFO.txt README.md bin/tesselxml.dll include/tesselxml.h \
    lib/libtesselxml.dll.a lib/tesselxml.def licenses/COPYING.expat \
    licenses/copyright.expat-debian licenses/copyright.gcc-mingw-w64 licenses/copyright.mingw-w64 |
    sed "s|^|$name/|" | LC_ALL=C sort)
[ "$listed" = "$expected" ] || fail "contents differ from the expected list:
$(diff <(echo "$expected") <(echo "$listed"))"

unzip -q "$zip" -d "$work/unpacked" || fail "unzip"
top=$work/unpacked/$name
cmp -s "$top/bin/tesselxml.dll" "$build/bin/tesselxml.dll" || fail "the zip's DLL is not the build's"
grep -q "TESSELXML_EXTERNAL_ENTITIES" "$top/README.md" || fail "README without the external-entity setting"
grep -q "_getNodeName@4" "$top/README.md" || fail "README without the decorated names"
grep -q "@VERSION@\|@EXPAT@" "$top/README.md" && fail "README with unfilled placeholders"
grep -qi "permission is hereby granted" "$top/licenses/COPYING.expat" || fail "COPYING.expat is not expat's licence"

# Build and run a host the way the README tells a MinGW user to.
mkdir -p "$work/run"
cp "$top/bin/tesselxml.dll" "$work/run/"
"$cc" -std=c99 -Wall -Wextra -Werror "$host_c" -I"$top/include" -L"$top/lib" -ltesselxml \
    -o "$work/run/host.exe" || fail "a host does not compile and link against the package"
if [ -f "$work/run/host.exe" ]; then
    out=$(cd "$work/run" && "$runner" ./host.exe | tr -d '\r')
    rc=$?
    echo "$out"
    [ "$rc" -eq 0 ] && ! grep -q '^FAIL' <<<"$out" || fail "the host linked against the package failed ($rc)"
fi

[ "$failures" -eq 0 ] && echo "package: as expected"
[ "$failures" -eq 0 ]
