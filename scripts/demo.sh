#!/usr/bin/env bash
# Ardvix on a simulated camera network: installs what is missing, builds ardvix and the
# camera simulator (build/demo), builds a lab segment of three demo cameras from network
# namespaces (scripts/lab.sh) and opens ardvix inside the segment's PC namespace.
#
#   bash scripts/demo.sh [--refresh-docs]
#
# With a desktop ($DISPLAY set) the window opens there: press "IP Find", double-click a
# camera, type its password (1234 for 10.77.1.10, 4321 for 10.77.1.11) and change its
# address. Without one the demo runs on a virtual display: it presses "IP Find" itself,
# saves main_window.png and cameras_found.png in a scratch folder (in docs/screenshots with
# --refresh-docs, to refresh the README's pictures), and closes the window. The lab is removed when ardvix ends. Network namespaces need root: the script
# asks sudo for the part that builds and runs the lab.
set -euo pipefail

repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$repo/build/demo

refresh_docs=""
run=""
for arg in "$@"; do
  case $arg in
    --refresh-docs) refresh_docs=--refresh-docs ;;
    --run) run=1 ;;
    *) echo "usage: bash scripts/demo.sh [--refresh-docs]" >&2; exit 2 ;;
  esac
done

if [ -z "$run" ]; then
  bash "$repo/scripts/setup.sh"
  cmake -S "$repo" -B "$build" -DCMAKE_BUILD_TYPE=Release -DARDVIX_TESTS=OFF >/dev/null
  cmake --build "$build" -j"$(nproc)" --target ardvix camsim
  if [ "$(id -u)" -ne 0 ]; then
    echo "demo: the simulated network is made of network namespaces, which needs root;" \
      "asking sudo to run the rest."
    # The window needs the desktop's X server and its cookie, also as root.
    exec sudo DISPLAY="${DISPLAY:-}" XAUTHORITY="${XAUTHORITY:-$HOME/.Xauthority}" \
      bash "$0" --run $refresh_docs
  fi
fi

# shellcheck source=scripts/window_segment.sh
source "$repo/scripts/window_segment.sh"
segment_prepare "$build"
lab=demo$$
segment_up "$lab" --move-address
echo "demo: cameras at 10.77.1.10 (static), 10.77.1.11 (dhcp), 10.77.1.12 (initial state);" \
  "the PC is 10.77.0.1; traffic log ${ARDVIX_LAB_STATE:-/run/ardvix-lab}/$lab/camsim.log"

if [ -n "${DISPLAY:-}" ]; then
  case $DISPLAY in
    :* | unix:*) ;;
    *) echo "demo: DISPLAY=$DISPLAY is a network display, which the PC namespace cannot" \
      "reach; the window may fail to open." >&2 ;;
  esac
  echo "demo: opening ardvix on $DISPLAY; close its window to end the demo."
  # The X server is reached through its socket file in /tmp/.X11-unix, which every
  # network namespace shares.
  (cd "$workdir" && ip netns exec "$lab-pc" env QT_QPA_PLATFORM=xcb DISPLAY="$DISPLAY" \
    XAUTHORITY="${XAUTHORITY:-}" "$ardvix") || echo "demo: ardvix ended with status $?" >&2
  exit 0
fi

echo "demo: no DISPLAY; running ardvix on a virtual display and taking screenshots."
if [ -n "$refresh_docs" ]; then
  shots=$repo/docs/screenshots
else
  # The checkout stays as it was: the pictures go to a folder of their own.
  shots=$(mktemp -d /tmp/ardvix-demo-screenshots.XXXXXX)
  chmod 755 "$shots"
fi
segment_scene demo "$shots" "$ardvix" "$lab-pc" "$workdir"
