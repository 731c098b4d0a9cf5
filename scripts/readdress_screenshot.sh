#!/usr/bin/env bash
# A screenshot of the "Re-address cameras" dialog after a batch: ten simulated cameras
# selected, first address 192.168.77.150, a host that ignores ping on 192.168.77.153 and
# one camera with another password. Saved as docs/screenshots/readdress.png. Root only (the
# site is made of network namespaces); ardvix runs on a virtual display of its own, with
# settings in a scratch folder.
#   scripts/readdress_screenshot.sh [build folder with ardvix and camsim (default build/demo)]
set -euo pipefail
repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
# shellcheck source=scripts/window_segment.sh
source "$repo/scripts/window_segment.sh"
segment_prepare "${1:-$repo/build/demo}"
# The scene builds its own segment: the batch lab's cameras and the host that ignores ping.
segment_scene readdress "$repo/docs/screenshots" "$ardvix" "$camsim"
