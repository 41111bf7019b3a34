#!/usr/bin/env bash
# Installs what the Windows cross build and its Wine test bed need on a Debian machine (as root, or through
# sudo). Fast when everything is present. Only the posix-threads flavour of the cross compiler is installed:
# the win32-threads flavour (which the plain metapackage makes the default) has no std::thread or std::mutex.
set -euo pipefail
packages=(g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 libz-mingw-w64-dev  # cross compiler
          cmake ninja-build dpkg-dev binutils googletest                                  # build
          wine64 xvfb xauth x11-xkb-utils xkb-data libgl1 libglx-mesa0 libgl1-mesa-dri)   # test bed
exec "$(dirname "$0")/../install-packages.sh" "${packages[@]}"
