#!/usr/bin/env bash
# Cross-builds a static expat for 32-bit Windows from Debian's expat source package, of the same
# revision as the Linux build's libexpat1-dev.
#   usage: scripts/windows/build-expat.sh WORKDIR
# Fetches, unpacks and builds in WORKDIR, installs into WORKDIR/prefix and prints the expat_DIR
# for the project's cross configure as its last line. A finished install of the wanted revision
# is reused.
#
# The revision: the one of the installed libexpat1-dev (dpkg-query) when apt can fetch its source.
# When it cannot (a mirror that lists a source in its index but does not serve the files), the
# newest revision apt can fetch is built instead, with a warning that names both. The revision
# built, the Linux one and whether the Linux one could be fetched are recorded in
# WORKDIR/prefix/expat-revision.txt (read by the project's configure for the DLL's version
# resource). The script fails when the built revision differs from the Linux one although the
# Linux one could be fetched, as from a source left unpacked by an older run.
# Needs deb-src entries, dpkg-dev, cmake and g++-mingw-w64-i686 (scripts/windows/install.sh).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
[ $# -eq 1 ] || { echo "usage: $0 WORKDIR" >&2; exit 2; }
mkdir -p "$1"
work=$(cd "$1" && pwd)
prefix=$work/prefix
record=$prefix/expat-revision.txt

linux=$(dpkg-query -W -f='${Version}' libexpat1-dev 2>/dev/null || true)
[ -n "$linux" ] || { echo "build-expat.sh: libexpat1-dev is not installed" >&2; exit 1; }

recorded() { sed -n "s/^$1=//p" "$record" 2>/dev/null; }

# fetch REVISION: downloads that revision's source files into WORKDIR/fetch-REVISION.
fetch() {
    local dir=$work/fetch-$1
    [ -f "$dir/expat_$1.dsc" ] && return 0
    rm -rf "$dir"
    mkdir -p "$dir"
    (cd "$dir" && apt-get source --download-only "expat=$1") >"$dir/apt-source.log" 2>&1 &&
        [ -f "$dir/expat_$1.dsc" ]
}

# A finished install is reused while it is of the Linux revision, or of the best revision this
# machine had when the Linux one could not be fetched and still cannot.
if [ -f "$prefix/lib/libexpat.a" ] && cfg=$(ls -d "$prefix"/lib/cmake/expat-* 2>/dev/null) &&
    [ "$(recorded linux)" = "$linux" ]; then
    if [ "$(recorded built)" = "$linux" ]; then
        echo "$cfg"
        exit 0
    fi
    if [ "$(recorded linux_source)" = unavailable ] && ! fetch "$linux"; then
        echo "build-expat.sh: WARNING: the DLL's expat is Debian's $(recorded built), the Linux" \
            "library's is $linux, whose source cannot be fetched here" >&2
        echo "$cfg"
        exit 0
    fi
fi

# Which revision to build.
if fetch "$linux"; then
    want=$linux
    linux_source=fetched
else
    linux_source=unavailable
    want=
    # Every revision apt's source indexes list, newest first.
    mapfile -t known < <(apt-cache showsrc expat 2>/dev/null | sed -n 's/^Version: //p' | sort -u)
    ordered=()
    for v in "${known[@]}"; do
        i=0
        while [ $i -lt ${#ordered[@]} ] && dpkg --compare-versions "${ordered[$i]}" gt "$v"; do
            i=$((i + 1))
        done
        ordered=("${ordered[@]:0:$i}" "$v" "${ordered[@]:$i}")
    done
    for v in "${ordered[@]}"; do
        [ "$v" != "$linux" ] || continue
        if fetch "$v"; then
            want=$v
            break
        fi
    done
    if [ -z "$want" ]; then
        echo "build-expat.sh: no expat source can be fetched (revisions listed: ${ordered[*]:-none});" \
            "the deb-src entries come from scripts/windows/install.sh" >&2
        cat "$work/fetch-$linux/apt-source.log" >&2 || true
        exit 1
    fi
    echo "build-expat.sh: WARNING: the source of expat $linux, the revision of the installed" \
        "libexpat1-dev, cannot be fetched:" >&2
    grep -E '^(E|W): ' "$work/fetch-$linux/apt-source.log" | grep -v unsandboxed | sed 's/^/    /' >&2 || true
    echo "build-expat.sh: WARNING: building Debian's expat $want instead, the newest revision" \
        "this machine can fetch; the DLL and the Linux library then differ in expat" >&2
fi

# Unpacked afresh, so no source of another revision is ever built by mistake (expat-* and
# expat_* are what older runs left here).
src=$work/src-$want
rm -rf "$work"/src-* "$work"/expat-* "$work"/expat_* "$work/apt-source.log"
dpkg-source -x "$work/fetch-$want/expat_$want.dsc" "$src" >"$work/unpack.log" 2>&1 ||
    { cat "$work/unpack.log" >&2; exit 1; }
built=$(cd "$src" && dpkg-parsechangelog -S Version)
if [ "$built" != "$linux" ] && [ "$linux_source" = fetched ]; then
    echo "build-expat.sh: the unpacked source is expat $built, not the Linux revision $linux" >&2
    exit 1
fi

# Debian's backported fixes test "#if XML_DTD == 1", as autotools defines it; CMake's template
# defines XML_DTD empty, and xmlparse.c then fails to compile. Make the template match autotools.
sed -i -e 's/^#cmakedefine XML_DTD$/#cmakedefine XML_DTD 1/' \
    -e 's/^#cmakedefine XML_NS$/#cmakedefine XML_NS 1/' "$src/expat/expat_config.h.cmake"

build=$work/build
rm -rf "$build" "$prefix"
# The installed expat::expat target carries XML_STATIC, without which expat.h declares every
# function dllimport and the DLL's link fails.
cmake -S "$src/expat" -B "$build" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain-i686-w64-mingw32.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DEXPAT_SHARED_LIBS=OFF -DEXPAT_BUILD_TOOLS=OFF -DEXPAT_BUILD_EXAMPLES=OFF \
    -DEXPAT_BUILD_TESTS=OFF -DEXPAT_BUILD_DOCS=OFF -DEXPAT_BUILD_PKGCONFIG=OFF \
    >"$work/configure.log" 2>&1 || { cat "$work/configure.log" >&2; exit 1; }
cmake --build "$build" >"$work/build.log" 2>&1 || { cat "$work/build.log" >&2; exit 1; }
cmake --install "$build" >"$work/install.log" 2>&1 || { cat "$work/install.log" >&2; exit 1; }

test -f "$prefix/lib/libexpat.a"
cfg=$(ls -d "$prefix"/lib/cmake/expat-*)
# The licence texts go with the library, for the package (scripts/windows/package.sh).
mkdir -p "$prefix/share/doc/expat"
cp "$src/expat/COPYING" "$prefix/share/doc/expat/COPYING"
cp "$src/debian/copyright" "$prefix/share/doc/expat/copyright"
cat >"$record" <<REC
built=$built
linux=$linux
linux_source=$linux_source
REC
echo "static expat $(basename "$cfg" | sed 's/^expat-//') from Debian source $built" \
    "(Linux libexpat1-dev $linux)" >&2
echo "$cfg"
