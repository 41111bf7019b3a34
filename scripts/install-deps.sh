#!/usr/bin/env bash
# Installs what the Linux build and its tests need on a fresh Debian machine (as root, or through sudo).
set -euo pipefail
packages=(g++ cmake ninja-build pkg-config libglbinding-dev libegl-dev libegl-mesa0 libgl1-mesa-dri
          libgtest-dev libbenchmark-dev libpng-dev binutils)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo_cmd=""; [ "$(id -u)" -eq 0 ] || sudo_cmd="sudo"
  $sudo_cmd apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
