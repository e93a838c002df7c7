#!/usr/bin/env bash
# Checks scripts/windows/apt-src.awk, which derives the deb-src entries install.sh adds from the
# machine's own apt sources, on small source files of both formats.
#   tests/win/apt_src_test.sh path/to/apt-src.awk
set -uo pipefail
awk_script=$1
work=$(mktemp -d "${TMPDIR:-/tmp}/apt-src-test.XXXXXX")
trap 'rm -rf "$work"' EXIT
failures=0

# check NAME EXPECTED_COUNT EXPECTED_SOURCES EXPECTED_LIST FILE...
check() {
    local name=$1 want_count=$2 want822=$3 wantlist=$4
    shift 4
    rm -f "$work/out.sources" "$work/out.list"
    : >"$work/out.sources"
    : >"$work/out.list"
    local count
    count=$(awk -v out822="$work/out.sources" -v outlist="$work/out.list" -f "$awk_script" "$@")
    local got822 gotlist
    got822=$(cat "$work/out.sources")
    gotlist=$(cat "$work/out.list")
    if [ "$count" != "$want_count" ] || [ "$got822" != "$want822" ] || [ "$gotlist" != "$wantlist" ]; then
        echo "FAIL $name: $count archive(s) added (want $want_count)"
        diff <(echo "$want822") <(echo "$got822") | sed 's/^/  .sources: /'
        diff <(echo "$wantlist") <(echo "$gotlist") | sed 's/^/  .list: /'
        failures=$((failures + 1))
    fi
}

cat >"$work/debian.sources" <<'SRC'
Types: deb
# a comment inside the stanza
URIs: http://mirror.example/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg

Types: deb
URIs: http://mirror.example/debian-security
Suites: bookworm-security
Components: main contrib
Architectures: amd64 i386
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SRC
cat >"$work/security-src.sources" <<'SRC'
Types: deb-src
URIs: http://mirror.example/debian-security/
Suites: bookworm-security
Components: main
SRC
cat >"$work/off.sources" <<'SRC'
Types: deb
URIs: http://other.example/debian
Suites: bookworm
Components: main
Enabled: no
SRC
cat >"$work/embedded-key.sources" <<'SRC'
Types: deb deb-src
URIs: http://third.example/apt
Suites: stable
Components: main
Signed-By:
 -----BEGIN PGP PUBLIC KEY BLOCK-----
 .
 mQINBGRk
 -----END PGP PUBLIC KEY BLOCK-----

Types: deb
URIs: http://fourth.example/apt
Suites: stable
Components: main
Signed-By:
 -----BEGIN PGP PUBLIC KEY BLOCK-----
 mQINBGRk
 -----END PGP PUBLIC KEY BLOCK-----
SRC
cat >"$work/sources.list" <<'SRC'
# one-line entries
deb [arch=amd64 signed-by=/usr/share/keyrings/k.gpg] http://line.example/debian bookworm main non-free
deb http://line.example/debian-security/ bookworm-security main   # trailing comment
deb-src http://line.example/debian-security bookworm-security main
deb http://mirror.example/debian bookworm main
SRC

both='Types: deb-src
Suites: bookworm bookworm-updates
URIs: http://mirror.example/debian
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg'
security='Types: deb-src
Suites: bookworm-security
URIs: http://mirror.example/debian-security
Components: main contrib
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg'
fourth='Types: deb-src
Suites: stable
URIs: http://fourth.example/apt
Components: main
Signed-By:
 -----BEGIN PGP PUBLIC KEY BLOCK-----
 mQINBGRk
 -----END PGP PUBLIC KEY BLOCK-----'

check "deb822: every suite, no architectures" 3 "$both

$security" "" "$work/debian.sources"
check "an existing deb-src entry (trailing slash) is not repeated" 2 "$both" "" \
    "$work/debian.sources" "$work/security-src.sources"
check "a disabled stanza adds nothing" 0 "" "" "$work/off.sources"
check "a stanza with both types adds nothing; an embedded key is copied whole" 1 "$fourth" "" \
    "$work/embedded-key.sources"
check "one-line: options kept but arch, archives already covered skipped" 4 "$both

$security" "deb-src [signed-by=/usr/share/keyrings/k.gpg] http://line.example/debian bookworm main non-free" \
    "$work/debian.sources" "$work/sources.list"
check "no sources" 0 "" "" /dev/null

[ "$failures" -eq 0 ] && echo "apt-src: all cases as expected"
[ "$failures" -eq 0 ]
