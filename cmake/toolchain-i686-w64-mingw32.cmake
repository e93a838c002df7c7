# 32-bit Windows (x86, PE32) with Debian's mingw-w64 cross compilers (package g++-mingw-w64-i686).
#   cmake -S . -B build/win32 -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-i686-w64-mingw32.cmake \
#         -Dexpat_DIR=<static expat prefix>/lib/cmake/expat-<version>
#
# Thread model: "posix" by default, because GoogleTest needs std::mutex, which the "win32" model's
# libstdc++ lacks. Every program and the DLL then link with -static, so libwinpthread is linked in
# and no MinGW runtime DLL is imported. MINGW_THREADS=win32 picks the other compilers.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86)

set(_tessel_triple i686-w64-mingw32)
if(DEFINED ENV{MINGW_THREADS})
    set(_tessel_threads "$ENV{MINGW_THREADS}")
else()
    set(_tessel_threads posix)
endif()
set(CMAKE_C_COMPILER ${_tessel_triple}-gcc-${_tessel_threads})
set(CMAKE_CXX_COMPILER ${_tessel_triple}-g++-${_tessel_threads})
set(CMAKE_RC_COMPILER ${_tessel_triple}-windres)
# Static runtime everywhere: programs and the DLL import no MinGW DLL (libgcc, libstdc++,
# libwinpthread), so they run from their build folder under wine and on a bare Windows.
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)
set(CMAKE_SHARED_LINKER_FLAGS_INIT -static)

# Headers, libraries and packages from the target's sysroot only, never from the Linux /usr.
# A cross-built dependency outside it is found through <Pkg>_DIR (expat_DIR): a CMAKE_PREFIX_PATH
# entry would be re-rooted under the sysroot and missed.
set(CMAKE_FIND_ROOT_PATH /usr/${_tessel_triple})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Test commands that name an executable target run as "wine prog.exe".
find_program(TESSEL_WINE wine)
if(TESSEL_WINE)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${TESSEL_WINE})
endif()
# GoogleTest programs list their tests when CTest runs, under the wine session of the test run,
# not while building: wine started from the build would leave its services on the build's pipe.
set(CMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE PRE_TEST)
