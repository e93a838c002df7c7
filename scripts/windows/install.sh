#!/usr/bin/env bash
# Installs, as root on Debian, what the 32-bit Windows build, its wine tests and its package need:
# the i386 architecture, source-package entries for expat's source, mingw-w64 for i686, 32-bit
# wine, zip and unzip (the package test lists and unpacks the zip). Does nothing when everything
# is already there.
#
# The source entries mirror the machine's own binary entries (deb822 *.sources and one-line
# sources.list / *.list): every archive apt installs from gets a deb-src line for the same URI and
# suite, so the expat source of the security suite is seen wherever its binaries come from. They
# go to /etc/apt/sources.list.d/tesselxml-src.{sources,list}, rewritten when the machine's entries
# change.
set -euo pipefail
export DEBIAN_FRONTEND=noninteractive
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

packages=(g++-mingw-w64-i686 dpkg-dev cmake ninja-build wine wine32:i386 googletest zip unzip)
apt_dir=/etc/apt
own822=$apt_dir/sources.list.d/tesselxml-src.sources
ownlist=$apt_dir/sources.list.d/tesselxml-src.list

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

# The deb-src entries the machine lacks, from its sources other than ours.
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
sources=()
for f in "$apt_dir"/sources.list "$apt_dir"/sources.list.d/*.list "$apt_dir"/sources.list.d/*.sources; do
    [ -f "$f" ] && [ "$f" != "$own822" ] && [ "$f" != "$ownlist" ] && sources+=("$f")
done
: >"$tmp/src.sources"
: >"$tmp/src.list"
[ ${#sources[@]} -eq 0 ] ||
    awk -v out822="$tmp/src.sources" -v outlist="$tmp/src.list" -f "$here/apt-src.awk" "${sources[@]}" >/dev/null

same_file() { # same_file NEW INSTALLED: an empty NEW matches an absent INSTALLED
    if [ -s "$1" ]; then cmp -s "$1" "$2"; else [ ! -e "$2" ]; fi
}
sources_current=true
same_file "$tmp/src.sources" "$own822" && same_file "$tmp/src.list" "$ownlist" || sources_current=false

if [ ${#missing[@]} -eq 0 ] && $sources_current; then
    exit 0
fi
if [ "$(id -u)" -ne 0 ]; then
    [ ${#missing[@]} -eq 0 ] || echo "Missing packages: ${missing[*]}" >&2
    if ! $sources_current; then
        echo "Missing deb-src entries for the configured archives:" >&2
        cat "$tmp/src.sources" "$tmp/src.list" >&2
    fi
    echo "Run $0 as root." >&2
    exit 1
fi

# wine32 is an i386 package.
if [[ " ${missing[*]} " == *":i386 "* ]]; then
    dpkg --print-foreign-architectures | grep -qx i386 || dpkg --add-architecture i386
fi

for pair in "src.sources:$own822" "src.list:$ownlist"; do
    new=$tmp/${pair%%:*}
    installed=${pair#*:}
    if [ -s "$new" ]; then
        install -m 644 "$new" "$installed"
        echo "install.sh: deb-src entries in $installed:"
        sed 's/^/    /' "$installed"
    else
        rm -f "$installed"
    fi
done

# Other builds on the same machine may hold the dpkg lock for a while.
apt_opts=(-o DPkg::Lock::Timeout=600 -q)
apt-get "${apt_opts[@]}" update </dev/null
apt-get "${apt_opts[@]}" install -y --no-install-recommends "${packages[@]}" </dev/null
