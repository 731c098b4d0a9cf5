#!/usr/bin/env bash
# Installs the Debian packages Ardvix needs to build, run and test, only when missing.
set -euo pipefail

packages=(
  build-essential cmake pkg-config
  clang libclang-rt-dev lld
  qt6-base-dev qt6-base-dev-tools libgl-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  fonts-nanum fonts-dejavu-core xvfb xauth imagemagick
  iproute2 iputils-ping procps
  libxml2-dev ieee-data
  python3-pyatspi gir1.2-atspi-2.0 at-spi2-core dbus xdotool x11-xserver-utils
  lintian desktop-file-utils appstream
)

# shellcheck source=scripts/install_missing.sh
source "$(dirname "${BASH_SOURCE[0]}")/install_missing.sh"
install_missing "${packages[@]}"
