#!/usr/bin/env bash
# Screenshots of the main window on a large simulated site of 300 generated devices: the
# window grown to 1200x860, every device listed, one selected;
# then the row menu of a device. Saved in docs/screenshots. Root only (the site is made of
# network namespaces); ardvix runs on a virtual display of its own, with settings in a
# scratch folder, so nothing of the operator's is read or changed.
#   scripts/large_site_screenshots.sh [build folder with ardvix and camsim (default build/demo)]
set -euo pipefail
repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
# shellcheck source=scripts/window_segment.sh
source "$repo/scripts/window_segment.sh"
segment_prepare "${1:-$repo/build/demo}"

lab=shots$$
segment_up "$lab" --devices "" --generate 300 >/dev/null
segment_scene large-site "$repo/docs/screenshots" "$ardvix" "$lab-pc" "$workdir"
