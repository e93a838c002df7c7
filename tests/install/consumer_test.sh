#!/usr/bin/env bash
# Installs the build tree into a temporary prefix and builds a small C host against the
# installed files only: once with pkg-config, once with find_package. Then runs both hosts and
# the installed tool.
# Usage: consumer_test.sh BUILD_DIR TEST_DIR CMAKE CC CFLAGS LDFLAGS VERSION
set -euo pipefail
build_dir=$1 test_dir=$2 cmake=$3 cc=$4 cflags=$5 ldflags=$6 version=$7

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix

fail() { echo "FAIL: $*" >&2; exit 1; }

"$cmake" --install "$build_dir" --prefix "$prefix" >"$work/install.log" ||
    { cat "$work/install.log" >&2; fail "cmake --install"; }

libdir=$(dirname "$(find "$prefix" -name 'libtesselxml.so.1' -print -quit)")
[ -n "$libdir" ] && [ "$libdir" != . ] || fail "no libtesselxml.so.1 installed"
[ -L "$libdir/libtesselxml.so.1" ] || fail "libtesselxml.so.1 is not the SONAME link"
[ -e "$libdir/libtesselxml.so" ] || fail "no libtesselxml.so development link"
soname=$(objdump -p "$libdir/libtesselxml.so.1" | awk '$1 == "SONAME" { print $2 }')
[ "$soname" = libtesselxml.so.1 ] || fail "SONAME is '$soname'"
[ -f "$prefix/include/tesselxml.h" ] || fail "no include/tesselxml.h"
[ -f "$libdir/pkgconfig/tesselxml.pc" ] || fail "no tesselxml.pc"
[ -f "$libdir/cmake/tesselxml/tesselxmlConfig.cmake" ] || fail "no CMake package"

# The installed tool finds the installed library by its run path.
tool_version=$(env -u LD_LIBRARY_PATH "$prefix/bin/tesselxml" --version)
[ "$tool_version" = "tesselxml $version" ] || fail "installed tool says '$tool_version'"

expected='<greeting lang="en" to="world">hello</greeting>'

# pkg-config, as a Makefile would use it.
export PKG_CONFIG_PATH=$libdir/pkgconfig
[ "$(pkg-config --modversion tesselxml)" = "$version" ] || fail "pkg-config version"
# shellcheck disable=SC2046,SC2086
"$cc" $cflags "$test_dir/consumer/consumer.c" -o "$work/consumer-pc" \
    $(pkg-config --cflags --libs tesselxml) -Wl,-rpath,"$(pkg-config --variable=libdir tesselxml)" \
    $ldflags || fail "compile with pkg-config"
out=$("$work/consumer-pc") || fail "pkg-config consumer exited with $?"
[[ "$out" == *"$expected"* ]] || fail "pkg-config consumer wrote '$out'"

# find_package, as a CMake project would use it, configured with the generator and build tool
# of this build, which are known to be installed (CMake's own default, make, may not be).
cache_value() { sed -n "s/^$1:[A-Z]*=//p" "$build_dir/CMakeCache.txt"; }
generator=$(cache_value CMAKE_GENERATOR)
make_program=$(cache_value CMAKE_MAKE_PROGRAM)
[ -n "$generator" ] || fail "no CMAKE_GENERATOR in $build_dir/CMakeCache.txt"
"$cmake" -S "$test_dir/consumer" -B "$work/consumer-build" -G "$generator" \
    ${make_program:+-DCMAKE_MAKE_PROGRAM="$make_program"} -DCMAKE_PREFIX_PATH="$prefix" \
    -DCMAKE_C_COMPILER="$cc" -DCMAKE_C_FLAGS="$cflags" -DCMAKE_EXE_LINKER_FLAGS="$ldflags" \
    >"$work/configure.log" || { cat "$work/configure.log" >&2; fail "find_package configure"; }
"$cmake" --build "$work/consumer-build" >"$work/build.log" ||
    { cat "$work/build.log" >&2; fail "find_package build"; }
out=$("$work/consumer-build/consumer") || fail "find_package consumer exited with $?"
[[ "$out" == *"$expected"* ]] || fail "find_package consumer wrote '$out'"

echo "installed tree OK: pkg-config and find_package consumers built and ran"
