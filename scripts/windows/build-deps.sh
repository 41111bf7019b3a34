#!/usr/bin/env bash
# Cross-builds, once per machine, the libraries that the Windows build links statically and Debian does not
# ship for mingw-w64: glbinding 2.1.1 (the version the Linux build uses) and libpng (for the stand-in host's
# image files), from Debian's source packages (../debian-source.sh). Results are cached (deps-paths.sh); a
# later call finds them and returns at once.
set -euo pipefail
shopt -s inherit_errexit
root="$(cd "$(dirname "$0")/../.." && pwd)"
source "$root/scripts/windows/deps-paths.sh"
source "$root/scripts/debian-source.sh"
toolchain=(-DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchains/mingw-w64-x86_64.cmake")

bl_debian_source_build "$BL_GLBINDING_WIN_PREFIX" "glbinding=$BL_GLBINDING_DEBIAN_VERSION" "${toolchain[@]}" \
  "${BL_GLBINDING_LIBRARY_ONLY[@]}" "${BL_GLBINDING_OPTIMISATION[@]}"

# zlib comes from Debian's libz-mingw-w64-dev, in the compiler's own root.
bl_debian_source_build "$BL_LIBPNG_WIN_PREFIX" libpng1.6 "${toolchain[@]}" \
  -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF -DSKIP_INSTALL_PROGRAMS=ON \
  -DSKIP_INSTALL_FILES=ON
