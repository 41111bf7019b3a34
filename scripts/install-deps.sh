#!/usr/bin/env bash
# Installs what the Linux build and its tests need on a fresh Debian machine (as root, or through sudo).
# glbinding is built from Debian's source package (build-deps.sh): dpkg-dev unpacks it, libgl-dev gives it
# the GL and GLX headers and libraries.
set -euo pipefail
exec "$(dirname "$0")/install-packages.sh" \
  g++ cmake ninja-build pkg-config dpkg-dev libgl-dev libegl-dev libegl-mesa0 libgl1-mesa-dri \
  libgtest-dev libbenchmark-dev libpng-dev binutils
