#!/usr/bin/env bash
# The main job: installs what the build needs, builds the optimised library and tool, and
# pretty-prints the bundled example with `tesselxml format --indent`.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
echo "== configure and build (release preset)"
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)"
echo "== build/release/tesselxml format --indent examples/catalog.xml"
build/release/tesselxml format --indent examples/catalog.xml
