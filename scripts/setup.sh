#!/usr/bin/env bash
# Installs the Debian packages Ardvix needs to build, run and test, only when missing.
set -euo pipefail

packages=(
  build-essential cmake pkg-config
  clang libclang-rt-dev
  qt6-base-dev qt6-base-dev-tools libgl-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  fonts-nanum fonts-dejavu-core xvfb xauth imagemagick
  iproute2 iputils-ping procps
  libxml2-dev ieee-data
  python3-pyatspi gir1.2-atspi-2.0 at-spi2-core dbus xdotool x11-xserver-utils
  lintian desktop-file-utils appstream
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
