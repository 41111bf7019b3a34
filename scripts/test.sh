#!/usr/bin/env bash
# Sets up a fresh Debian machine, builds everything and runs the whole test suite.
# SANITIZE=1 also builds with AddressSanitizer and UndefinedBehaviorSanitizer (into build-sanitize/) and runs
# the suite there.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"
ctest --test-dir "${BUILD_DIR:-$root/build}" --output-on-failure -j "$(nproc)"
if [ "${SANITIZE:-0}" = 1 ]; then
  BUILD_DIR="$root/build-sanitize" "$root/scripts/build.sh" -DBL_SANITIZE=ON
  ctest --test-dir "$root/build-sanitize" --output-on-failure -j "$(nproc)"
fi
