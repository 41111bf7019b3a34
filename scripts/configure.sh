#!/usr/bin/env bash
# Configures the Linux tree into build/ (or $BUILD_DIR); arguments go to CMake. Builds the libraries that
# the tree links from Debian's sources first (once per machine, see build-deps.sh) and points CMake at them.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${BUILD_DIR:-$root/build}"
"$root/scripts/build-deps.sh"
source "$root/scripts/deps-paths.sh"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-RelWithDebInfo}" \
  -DBL_GLBINDING_PREFIX="$BL_GLBINDING_PREFIX" "$@" >/dev/null
