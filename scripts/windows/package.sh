#!/usr/bin/env bash
# Packs the built 32-bit Windows DLL for Windows hosts: tesselxml-VERSION-win32.zip with the DLL,
# its import library and .def, tesselxml.h, a README for Windows hosts, a build record and the
# licences of what the DLL links in (expat's, the C++ runtime's).
#   scripts/windows/package.sh [BUILD [OUTDIR]]
# BUILD is the cross build folder (default build/win32, as scripts/windows/test.sh makes it),
# OUTDIR where the zip goes (default BUILD). Prints the zip's path as its last line.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
build=$(cd "${1:-$root/build/win32}" && pwd)
out=${2:-$build}
mkdir -p "$out"
out=$(cd "$out" && pwd)

die() { echo "package.sh: $*" >&2; exit 1; }
need() { [ -f "$1" ] || die "missing $1${2:+ ($2)}"; }

dll=$build/bin/tesselxml.dll
need "$dll" "build the DLL first: scripts/windows/test.sh"
need "$build/libtesselxml.dll.a"
need "$build/tesselxml.def"
need "$build/tesselxml.rc"
# The version and the expat named in the DLL's own version resource.
version=$(sed -n 's/^ *VALUE "ProductVersion", "\(.*\)"$/\1/p' "$build/tesselxml.rc")
expat=$(sed -n 's/^ *VALUE "ExpatVersion", "\(.*\)"$/\1/p' "$build/tesselxml.rc")
[ -n "$version" ] || die "no ProductVersion in $build/tesselxml.rc"
expat_dir=$(sed -n 's/^expat_DIR:[A-Z]*=//p' "$build/CMakeCache.txt")
prefix=$(cd "$expat_dir/../../.." && pwd)
record=$prefix/expat-revision.txt
need "$record" "expat built by scripts/windows/build-expat.sh"
docs=$prefix/share/doc/expat
need "$docs/COPYING" "expat built by scripts/windows/build-expat.sh"

name=tesselxml-$version-win32
stage=$(mktemp -d "${TMPDIR:-/tmp}/tesselxml-package.XXXXXX")
trap 'rm -rf "$stage"' EXIT
top=$stage/$name
mkdir -p "$top/bin" "$top/include" "$top/lib" "$top/licenses"
cp "$dll" "$top/bin/"
cp "$build/libtesselxml.dll.a" "$build/tesselxml.def" "$top/lib/"
cp "$root/include/tesselxml.h" "$top/include/"
sed -e "s/@VERSION@/$version/g" -e "s/@EXPAT@/$expat/g" "$root/scripts/windows/README-win32.md" \
    >"$top/README.md"
cp "$docs/COPYING" "$top/licenses/COPYING.expat"
[ ! -f "$docs/copyright" ] || cp "$docs/copyright" "$top/licenses/copyright.expat-debian"
for pair in gcc-mingw-w64-base:copyright.gcc-mingw-w64 mingw-w64-i686-dev:copyright.mingw-w64; do
    src=/usr/share/doc/${pair%%:*}/copyright
    [ ! -f "$src" ] || cp "$src" "$top/licenses/${pair#*:}"
done

commit=$(git -C "$root" rev-parse --short HEAD 2>/dev/null || echo unknown)
{
    echo "tesselxml $version for 32-bit Windows (i686, PE32, stdcall)"
    echo "source commit: $commit"
    echo "expat: $expat, linked in statically"
    sed -e 's/^built=/expat Debian revision built: /' -e 's/^linux=/Linux build'"'"'s libexpat1-dev: /' \
        -e 's/^linux_source=/source of the Linux revision: /' "$record"
    echo "compiler: $(i686-w64-mingw32-g++-posix --version 2>/dev/null | head -n1 || echo unknown)"
} >"$top/BUILD-INFO.txt"
# Windows line ends for the texts a Windows user opens.
for f in "$top/README.md" "$top/BUILD-INFO.txt"; do
    sed -i 's/\r*$/\r/' "$f"
done

# Equal inputs give an equal zip: one time stamp for every entry (the commit's), sorted names,
# no extra attributes.
stamp=$(git -C "$root" log -1 --format=%cd --date=format:%Y%m%d%H%M.%S 2>/dev/null || echo 202601010000.00)
find "$top" -exec touch -t "$stamp" {} +
zip=$out/$name.zip
rm -f "$zip"
(cd "$stage" && find "$name" | LC_ALL=C sort | zip -q -X -D "$zip" -@)
echo "package.sh: $zip" >&2
echo "$zip"
