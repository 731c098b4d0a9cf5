#!/usr/bin/env bash
# A screenshot of the main window's own menu (a right click on the window's background) with
# the demo cameras listed and one selected, so that every item is enabled. Saved as
# docs/screenshots/window_menu.png. Root only (the cameras are in network namespaces);
# ardvix runs on a virtual display of its own, with settings in a scratch folder.
#   scripts/menu_screenshots.sh [build folder with ardvix and camsim (default build/demo)]
set -euo pipefail
repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
# shellcheck source=scripts/window_segment.sh
source "$repo/scripts/window_segment.sh"
segment_prepare "${1:-$repo/build/demo}"

lab=menu$(( $$ % 100000 ))
segment_up "$lab" >/dev/null
segment_scene menu "$repo/docs/screenshots" "$ardvix" "$lab-pc" "$workdir"
