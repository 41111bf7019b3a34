# Sourced: where the libraries built from Debian's source packages live (see build-deps.sh). Sets
# BL_CACHE_DIR, BL_GLBINDING_VERSION, BL_GLBINDING_DEBIAN_VERSION and BL_GLBINDING_PREFIX (the static,
# position-independent glbinding that each Linux deliverable links).
# shellcheck source=cache-dir.sh
source "$(dirname "${BASH_SOURCE[0]}")/cache-dir.sh"
BL_GLBINDING_VERSION=2.1.1
BL_GLBINDING_DEBIAN_VERSION="$BL_GLBINDING_VERSION-2"  # bookworm's source package
BL_GLBINDING_PREFIX="$BL_CACHE_DIR/$(uname -m)-linux-gnu/glbinding-$BL_GLBINDING_VERSION-static-pic"
# glbinding's library only: no tools, tests, examples or documentation.
BL_GLBINDING_LIBRARY_ONLY=(-DOPTION_BUILD_TESTS=OFF -DOPTION_BUILD_GPU_TESTS=OFF -DOPTION_BUILD_EXAMPLES=OFF
                           -DOPTION_BUILD_DOCS=OFF -DOPTION_BUILD_TOOLS=OFF -DCMAKE_CXX_FLAGS=-Wno-deprecated-copy)
# -O2, the level of Debian's own build (the shared library linked before), on both platforms: CMake's -O3 for
# Release costs a quarter more compile time in this generated code, for nothing that shows beside a GL call.
# The options are part of each build's recipe in the cache, so a cache built with others is rebuilt.
BL_GLBINDING_OPTIMISATION=("-DCMAKE_CXX_FLAGS_RELEASE=-O2 -DNDEBUG")
