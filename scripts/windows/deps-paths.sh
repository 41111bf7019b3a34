# Sourced: where the libraries cross-built for Windows live (see build-deps.sh). Sets BL_CACHE_DIR,
# BL_GLBINDING_WIN_PREFIX and BL_LIBPNG_WIN_PREFIX.
# shellcheck source=cache-dir.sh
source "$(dirname "${BASH_SOURCE[0]}")/cache-dir.sh"
BL_GLBINDING_WIN_VERSION=2.1.1
BL_GLBINDING_WIN_PREFIX="$BL_CACHE_DIR/x86_64-w64-mingw32/glbinding-$BL_GLBINDING_WIN_VERSION"
BL_LIBPNG_WIN_PREFIX="$BL_CACHE_DIR/x86_64-w64-mingw32/libpng"
