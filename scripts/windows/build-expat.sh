#!/usr/bin/env bash
# Cross-builds a static expat for 32-bit Windows from Debian's expat source package.
#   usage: scripts/windows/build-expat.sh WORKDIR
# Unpacks and builds in WORKDIR, installs into WORKDIR/prefix and prints the expat_DIR for the
# project's cross configure as its last line. A finished install in WORKDIR is reused.
# Needs the bookworm deb-src entry, dpkg-dev, cmake and g++-mingw-w64-i686 (scripts/windows/install.sh).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
[ $# -eq 1 ] || { echo "usage: $0 WORKDIR" >&2; exit 2; }
mkdir -p "$1"
work=$(cd "$1" && pwd)
prefix=$work/prefix

if [ -f "$prefix/lib/libexpat.a" ] && cfg=$(ls -d "$prefix"/lib/cmake/expat-* 2>/dev/null); then
    echo "$cfg"
    exit 0
fi

cd "$work"
src=$(ls -d expat-*/expat 2>/dev/null | head -n1 || true)
if [ -z "$src" ]; then
    # "/bookworm": the release's own revision, whatever other deb-src suites are configured.
    apt-get source expat/bookworm >apt-source.log 2>&1 || { cat apt-source.log >&2; exit 1; }
    src=$(ls -d expat-*/expat | head -n1)
fi
src=$(cd "$src" && pwd)

# Debian's backported fixes test "#if XML_DTD == 1", as autotools defines it; CMake's template
# defines XML_DTD empty, and xmlparse.c then fails to compile. Make the template match autotools.
sed -i -e 's/^#cmakedefine XML_DTD$/#cmakedefine XML_DTD 1/' \
    -e 's/^#cmakedefine XML_NS$/#cmakedefine XML_NS 1/' "$src/expat_config.h.cmake"

build=$work/build
rm -rf "$build"
# The installed expat::expat target carries XML_STATIC, without which expat.h declares every
# function dllimport and the DLL's link fails.
cmake -S "$src" -B "$build" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain-i686-w64-mingw32.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DEXPAT_SHARED_LIBS=OFF -DEXPAT_BUILD_TOOLS=OFF -DEXPAT_BUILD_EXAMPLES=OFF \
    -DEXPAT_BUILD_TESTS=OFF -DEXPAT_BUILD_DOCS=OFF -DEXPAT_BUILD_PKGCONFIG=OFF \
    >"$work/configure.log" 2>&1 || { cat "$work/configure.log" >&2; exit 1; }
cmake --build "$build" >"$work/build.log" 2>&1 || { cat "$work/build.log" >&2; exit 1; }
cmake --install "$build" >"$work/install.log" 2>&1 || { cat "$work/install.log" >&2; exit 1; }

test -f "$prefix/lib/libexpat.a"
cfg=$(ls -d "$prefix"/lib/cmake/expat-*)
echo "static expat $(basename "$cfg" | sed 's/^expat-//') from Debian source $(ls "$work"/expat_*.dsc | sed 's/.*expat_//; s/\.dsc$//')" >&2
echo "$cfg"
