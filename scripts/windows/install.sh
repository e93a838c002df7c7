#!/usr/bin/env bash
# Installs, as root on Debian 12 (bookworm), what the 32-bit Windows build and its wine tests need:
# the i386 architecture, a deb-src entry for Debian's expat source, mingw-w64 for i686 and 32-bit wine.
# Does nothing when everything is already there.
set -euo pipefail
export DEBIAN_FRONTEND=noninteractive

packages=(g++-mingw-w64-i686 dpkg-dev cmake ninja-build wine wine32:i386 googletest)

have_src() {
    apt-get indextargets --format '$(CREATED_BY)' 'Created-By: Sources' 'Release: bookworm' \
        'Component: main' 2>/dev/null | grep -q Sources
}

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ] && have_src; then
    exit 0
fi
if [ "$(id -u)" -ne 0 ]; then
    echo "Missing packages or the bookworm deb-src entry: ${missing[*]:-}" >&2
    echo "Run $0 as root." >&2
    exit 1
fi

# wine32 is an i386 package.
dpkg --print-foreign-architectures | grep -qx i386 || dpkg --add-architecture i386

# "apt-get source expat" needs a deb-src entry. Only bookworm itself: the mirror serves
# bookworm-security's Sources index but not its source files, so listing that suite would make
# apt pick a revision it cannot download. Same mirror as the machine's own bookworm entry.
if ! have_src; then
    uri=$(awk '/^URIs:/ {u=$2} /^Suites:.*bookworm( |$)/ {print u; exit}' \
        /etc/apt/sources.list.d/debian.sources 2>/dev/null || true)
    if [ -z "$uri" ]; then
        uri=$(awk '$1 == "deb" && $3 == "bookworm" {print $2; exit}' /etc/apt/sources.list 2>/dev/null || true)
    fi
    uri=${uri:-http://deb.debian.org/debian}
    cat >/etc/apt/sources.list.d/tesselxml-src.sources <<SRC
Types: deb-src
URIs: $uri
Suites: bookworm
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SRC
fi

# Other builds on the same machine may hold the dpkg lock for a while.
apt_opts=(-o DPkg::Lock::Timeout=600 -q)
apt-get "${apt_opts[@]}" update </dev/null
apt-get "${apt_opts[@]}" install -y --no-install-recommends "${packages[@]}" </dev/null
