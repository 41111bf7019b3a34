#!/usr/bin/env bash
# Cross-builds, once per machine, the libraries that the Windows build links statically and Debian does not
# ship for mingw-w64: glbinding 2.1.1 (the version the Linux build uses) and libpng (for the stand-in host's
# image files). Sources are Debian's source packages, fetched by apt through a private sources list, without
# touching the machine's apt setup (bookworm's main suite, as released). Results are cached (deps-paths.sh);
# a later call finds them and returns at once.
set -euo pipefail
shopt -s inherit_errexit
root="$(cd "$(dirname "$0")/../.." && pwd)"
source "$root/scripts/windows/deps-paths.sh"
toolchain="$root/cmake/toolchains/mingw-w64-x86_64.cmake"

work=""
cleanup() { [ -z "$work" ] || rm -rf "$work"; }
trap cleanup EXIT

# The Debian mirror that the machine's apt already uses for bookworm main (it may be the only one it can
# reach); Debian's own address when apt knows none.
debian_mirror() {
  local uri
  uri="$(apt-get indextargets --format '$(REPO_URI)' 'Target-Of: deb' 'Identifier: Packages' \
           'Codename: bookworm' 'Component: main' 2>/dev/null | sed -n 1p)"
  echo "${uri:-http://deb.debian.org/debian/}"
}

# fetch_source <source package>[=<version>]: unpacks it under $work/src and prints its directory.
fetch_source() {
  local apt_dir="$work/apt"
  if [ ! -d "$apt_dir/lists" ]; then
    mkdir -p "$apt_dir/sources" "$apt_dir/lists/partial"
    cat > "$apt_dir/sources/debian-src.sources" <<SOURCES
Types: deb-src
URIs: $(debian_mirror)
Suites: bookworm
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SOURCES
    apt-get "${apt_opts[@]}" update -qq >&2
  fi
  local dest="$work/src/${1%%=*}"
  mkdir -p "$dest"
  (cd "$dest" && apt-get "${apt_opts[@]}" source -qq --download-only "$1" >&2 &&
     dpkg-source -x ./*.dsc unpacked >&2) || return 1
  echo "$dest/unpacked"
}

# cross_build <source dir> <install prefix> <cmake options...>
cross_build() {
  local src="$1" prefix="$2"
  shift 2
  cmake -S "$src" -B "$work/build-$(basename "$prefix")" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_SHARED_LIBS=OFF "$@" >&2
  cmake --build "$work/build-$(basename "$prefix")" -j "$(nproc)" >&2
  rm -rf "$prefix"
  cmake --install "$work/build-$(basename "$prefix")" >&2
  touch "$prefix/.complete"
}

need_work() {
  if [ -z "$work" ]; then
    work="$(mktemp -d)"
    apt_opts=(-o "Dir::Etc::SourceList=/dev/null" -o "Dir::Etc::SourceParts=$work/apt/sources"
              -o "Dir::State::Lists=$work/apt/lists" -o "Debug::NoLocking=1")
  fi
}

if [ ! -f "$BL_GLBINDING_WIN_PREFIX/.complete" ]; then
  need_work
  echo "glbinding $BL_GLBINDING_WIN_VERSION: cross-building into $BL_GLBINDING_WIN_PREFIX" >&2
  src="$(fetch_source "glbinding=$BL_GLBINDING_WIN_VERSION-2")"
  cross_build "$src" "$BL_GLBINDING_WIN_PREFIX" -DOPTION_BUILD_TESTS=OFF -DOPTION_BUILD_GPU_TESTS=OFF \
    -DOPTION_BUILD_EXAMPLES=OFF -DOPTION_BUILD_DOCS=OFF -DOPTION_BUILD_TOOLS=OFF \
    -DCMAKE_CXX_FLAGS="-Wno-deprecated-copy"
fi

if [ ! -f "$BL_LIBPNG_WIN_PREFIX/.complete" ]; then
  need_work
  echo "libpng: cross-building into $BL_LIBPNG_WIN_PREFIX" >&2
  src="$(fetch_source libpng1.6)"
  # zlib comes from Debian's libz-mingw-w64-dev, in the compiler's own root.
  cross_build "$src" "$BL_LIBPNG_WIN_PREFIX" -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF \
    -DPNG_EXECUTABLES=OFF -DSKIP_INSTALL_PROGRAMS=ON -DSKIP_INSTALL_FILES=ON
fi
