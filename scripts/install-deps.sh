#!/usr/bin/env bash
# Installs what the Linux build and its tests need on a fresh Debian machine (as root, or through sudo).
set -euo pipefail
exec "$(dirname "$0")/install-packages.sh" \
  g++ cmake ninja-build pkg-config libglbinding-dev libegl-dev libegl-mesa0 libgl1-mesa-dri \
  libgtest-dev libbenchmark-dev libpng-dev binutils
