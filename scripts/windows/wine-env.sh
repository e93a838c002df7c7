# shellcheck shell=bash
# Source this file to run the 32-bit Windows programs under wine with no display:
#   . scripts/windows/wine-env.sh
#   wine_session_start        # a fresh prefix in a temporary folder
#   ctest ... / wine prog.exe
#   wine_session_end          # stops this prefix's wineserver and removes the prefix
#
# The first program of a prefix starts wine's services (services.exe, rpcss.exe, ...), and they
# inherit that program's stdout and stderr. When that is a pipe read by CTest or by CI, the reader
# waits for the services to exit: seconds per test, or for ever with a persistent server. So the
# session starts the server and the services first, attached to nothing, and keeps them up.
export WINEDEBUG=-all
# A crash ends the program (exit status 5 for an access violation) instead of starting winedbg.
export WINEDLLOVERRIDES="winedbg.exe=d"
# No windows, so no X server; wine's complaint about the missing display is silenced above.
unset DISPLAY
_tessel_wine_tmp=

wine_session_start() {
    _tessel_wine_tmp=$(mktemp -d "${TMPDIR:-/tmp}/tessel-wine.XXXXXX")
    export WINEPREFIX=$_tessel_wine_tmp
    wineserver -p 900 </dev/null >/dev/null 2>&1
    # Creates the prefix (a few seconds) and starts the services.
    wineboot -i </dev/null >/dev/null 2>&1
}

wine_session_end() {
    [ -n "$_tessel_wine_tmp" ] || return 0
    # -k and -w act on this WINEPREFIX's server only.
    wineserver -k </dev/null >/dev/null 2>&1 || true
    wineserver -w </dev/null >/dev/null 2>&1 || true
    rm -rf "$_tessel_wine_tmp"
    _tessel_wine_tmp=
}
