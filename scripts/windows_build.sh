#!/usr/bin/env bash
# Cross-builds the Windows program and packs it as a portable zip and, when makensis is
# there, an installer:
#
#   scripts/windows_build.sh [--with-wine] [--installer]
#
# Installs what it needs when missing (the MinGW-w64 compiler, posix thread variant; with
# --with-wine also wine64 and its fonts, for the Wine lab tests, and GoogleTest's sources,
# for the window rows' test program; with --installer also nsis), configures build/win64
# with cmake/toolchain-mingw64.cmake (Release, no Qt, no Linux tests), builds
# build/win64/ardvix.exe (static: it imports only Windows' own DLLs), the lab helpers and,
# where GoogleTest's sources are installed, win32_window_rows_test.exe, and writes
# build/win64/ardvix-<version>-win64.zip holding ardvix/ardvix.exe and ardvix/README.txt,
# and build/win64/ardvix-<version>-win64-setup.exe (packaging/windows/ardvix.nsi) when
# makensis is installed.
set -euo pipefail

repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$repo/build/win64

packages=(g++-mingw-w64-x86-64-posix cmake ninja-build zip python3)
for option in "$@"; do
  case $option in
    --with-wine) packages+=(wine64 fonts-wine googletest) ;;
    --installer) packages+=(nsis) ;;
    *)
      echo "usage: $0 [--with-wine] [--installer]" >&2
      exit 2
      ;;
  esac
done
# shellcheck source=scripts/install_missing.sh
source "$repo/scripts/install_missing.sh"
install_missing "${packages[@]}"

launcher=()
if command -v ccache >/dev/null; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi
cmake -S "$repo" -B "$build" -G Ninja \
  -DCMAKE_TOOLCHAIN_FILE="$repo/cmake/toolchain-mingw64.cmake" \
  -DCMAKE_BUILD_TYPE=Release -DARDVIX_WITH_QT=OFF -DARDVIX_TESTS=OFF -DARDVIX_WERROR=ON \
  -DCMAKE_UNITY_BUILD=ON \
  "${launcher[@]}" >/dev/null
cmake --build "$build" -j2

version=$(sed -n 's/^project(ardvix VERSION \([0-9.]*\).*/\1/p' "$repo/CMakeLists.txt")
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
mkdir "$stage/ardvix"
cp "$build/ardvix.exe" "$stage/ardvix/"
readme() { # $1: the first line's end
  cat <<TEXT
Ardvix $version for Windows (64-bit)$1

Run ardvix.exe. It writes ipset.txt (the PC's network report) and, on Save, cam.lst in
the folder it is started from; where you may not write there (as in Program Files), in
%LOCALAPPDATA%\Ardvix instead.

The first time, Windows Firewall may ask whether Ardvix may use the network: allow it on
the network the cameras are on, or no camera will be found.
TEXT
}
# Lines of the text files end in CR LF, as Notepad expects.
readme ", portable: no installation, no administrator." | sed 's/$/\r/' \
  >"$stage/ardvix/README.txt"
zip_path=$build/ardvix-$version-win64.zip
rm -f "$zip_path"
(cd "$stage" && zip -q -r -X "$zip_path" ardvix)
echo "$build/ardvix.exe"
echo "$zip_path"

if command -v makensis >/dev/null; then
  readme "." | sed 's/$/\r/' >"$stage/README.txt"
  setup_path=$build/ardvix-$version-win64-setup.exe
  numbers=$version
  while [ "$(echo "$numbers" | tr -cd . | wc -c)" -lt 3 ]; do numbers=$numbers.0; done
  makensis -V2 -WX -DVERSION="$version" -DVERSION4="$numbers" -DPROGRAM="$build/ardvix.exe" \
    -DREADME="$stage/README.txt" -DICON="$build/src/app/ardvix.ico" -DOUTFILE="$setup_path" \
    "$repo/packaging/windows/ardvix.nsi" >/dev/null
  echo "$setup_path"
fi
