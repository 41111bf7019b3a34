#!/usr/bin/env bash
# Configures (configure.sh; arguments go to CMake) and builds the Linux tree into build/ (or $BUILD_DIR).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/configure.sh" "$@"
cmake --build "${BUILD_DIR:-$root/build}"
