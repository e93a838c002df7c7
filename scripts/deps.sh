#!/usr/bin/env bash
# Installs the Debian packages that the build and the tests use, and brings expat (libexpat1,
# libexpat1-dev) to the newest revision the machine's package sources offer: older revisions
# still build, but lack security fixes.
# Run as root it works unattended; otherwise it only checks and says what to install.
# Usage: scripts/deps.sh [extra-package...]
# TESSEL_DEPS_FRESH=1 skips the package-list refresh (the top-level scripts set it for the
# scripts they call, which have just had one).
set -euo pipefail
export DEBIAN_FRONTEND=noninteractive

# Compiler and build tools; make for a consumer project configured with CMake's default
# generator; pkg-config and binutils (nm, readelf, objdump) for the install and export checks;
# xmllint and xmlstarlet, which the command-line tool's tests compare against; libxml2's
# headers for the benchmark, which measures against it and is built and run small as a test.
packages=(g++ make cmake ninja-build pkg-config binutils libexpat1 libexpat1-dev libgtest-dev
          libxml2-utils xmlstarlet libxml2-dev "$@")
expat=(libexpat1 libexpat1-dev)

installed() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"; }
candidate() { apt-cache policy "$1" 2>/dev/null | awk '$1 == "Candidate:" { print $2; exit }'; }
version() { dpkg-query -W -f='${Version}' "$1" 2>/dev/null; }

# Installed expat packages older than what the package lists offer. The native ones: with
# wine's i386 expat beside them a bare name would match both.
outdated() {
    local p c native
    native=$(dpkg --print-architecture)
    for p in "${expat[@]/%/:$native}"; do
        installed "$p" || continue
        c=$(candidate "$p")
        if [ -n "$c" ] && [ "$c" != "(none)" ] && dpkg --compare-versions "$(version "$p")" lt "$c"; then
            echo "$p"
        fi
    done
}

missing() {
    local p
    for p in "${packages[@]}"; do
        installed "$p" || echo "$p"
    done
}

if [ "$(id -u)" -ne 0 ]; then
    mapfile -t absent < <(missing)
    mapfile -t old < <(outdated)
    if [ ${#old[@]} -gt 0 ]; then
        echo "Newer expat available: ${old[*]} (upgrade with: sudo apt-get install ${expat[*]})" >&2
    fi
    if [ ${#absent[@]} -gt 0 ]; then
        echo "Missing Debian packages: ${absent[*]}" >&2
        echo "Install them as root with: scripts/deps.sh, or: sudo apt-get install ${absent[*]}" >&2
        exit 1
    fi
    exit 0
fi

apt_opts=(-o DPkg::Lock::Timeout=600 -q)
if [ "${TESSEL_DEPS_FRESH:-0}" != 1 ]; then
    apt-get "${apt_opts[@]}" -qq update </dev/null
fi
mapfile -t absent < <(missing)
mapfile -t old < <(outdated)
[ ${#absent[@]} -eq 0 ] && [ ${#old[@]} -eq 0 ] && exit 0
[ ${#old[@]} -eq 0 ] || echo "== deps: upgrading ${old[*]}" >&2
[ ${#absent[@]} -eq 0 ] || echo "== deps: installing ${absent[*]}" >&2
# Naming both expat packages upgrades whichever is behind and keeps their revisions equal.
apt-get "${apt_opts[@]}" -qq install -y --no-install-recommends \
    -o Dpkg::Options::=--force-confdef -o Dpkg::Options::=--force-confold \
    "${absent[@]}" "${expat[@]}" </dev/null >/dev/null
