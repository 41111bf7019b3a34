#!/usr/bin/env bash
# Sets up a fresh Debian machine, builds, and renders the gallery: pictures of each effect made through the
# stand-in host's command line, with an index.html that shows the settings of each. Arguments go to the
# gallery program (see --help); it prints where index.html is.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${BUILD_DIR:-$root/build}"
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"
"$build/gallery/gallery" --build "$build" "$@"
