# Sourced: where the libraries cross-built for Windows live (see build-deps.sh). Sets what ../deps-paths.sh
# sets (the glbinding version among it), and BL_GLBINDING_WIN_PREFIX and BL_LIBPNG_WIN_PREFIX.
# shellcheck source=../deps-paths.sh
source "$(dirname "${BASH_SOURCE[0]}")/../deps-paths.sh"
BL_GLBINDING_WIN_PREFIX="$BL_CACHE_DIR/x86_64-w64-mingw32/glbinding-$BL_GLBINDING_VERSION"
BL_LIBPNG_WIN_PREFIX="$BL_CACHE_DIR/x86_64-w64-mingw32/libpng"
