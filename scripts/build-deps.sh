#!/usr/bin/env bash
# Builds, once per machine, what the Linux build links that Debian does not ship in the form it needs:
# glbinding 2.1.1 (the version Debian ships) as a static library of position-independent code, which each
# deliverable links into itself so that two deliverables in one process share no glbinding state (as on
# Windows). Only the library is built (no tools, tests or examples), from Debian's source package; the result
# is cached (deps-paths.sh) and a later call returns at once.
set -euo pipefail
shopt -s inherit_errexit
root="$(cd "$(dirname "$0")/.." && pwd)"
source "$root/scripts/deps-paths.sh"
source "$root/scripts/debian-source.sh"

bl_debian_source_build "$BL_GLBINDING_PREFIX" "glbinding=$BL_GLBINDING_DEBIAN_VERSION" \
  "${BL_GLBINDING_LIBRARY_ONLY[@]}" -DCMAKE_POSITION_INDEPENDENT_CODE=ON "${BL_GLBINDING_OPTIMISATION[@]}"
