#!/usr/bin/env bash
# Sets up a fresh Debian machine, builds, and runs the stand-in host on the BL Mount Box deliverable.
# Arguments are passed to the host program (default: info).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${BUILD_DIR:-$root/build}"
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"
[ $# -gt 0 ] || set -- info
"$build/effect_host/effect_host" "$1" "$build/mount_box/BLMountBox.so" "${@:2}"
