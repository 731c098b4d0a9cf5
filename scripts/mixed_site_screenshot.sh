#!/usr/bin/env bash
# A screenshot of the main window on a mixed site: announced cameras, ONVIF-only devices and
# devices answering both, one row each with its vendor and how it was found. Saved as
# docs/screenshots/mixed_site.png. Root only (the site is made of network namespaces);
# ardvix runs on a virtual display of its own, with settings in a scratch folder.
#   scripts/mixed_site_screenshot.sh [build folder with ardvix and camsim (default build/demo)]
set -euo pipefail
repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
# shellcheck source=scripts/window_segment.sh
source "$repo/scripts/window_segment.sh"
segment_prepare "${1:-$repo/build/demo}"

lab=mixshot$$
cat >"$workdir/devices.txt" <<'DEVICES'
ip=10.77.1.10 mac=02:CA:00:00:00:10 gateway=10.77.0.254
ip=10.77.1.11 mac=02:CA:00:00:00:11 gateway=10.77.0.254 bootproto=dhcp webport=8080
ip=10.77.1.20 mac=02:CC:00:00:00:20 gateway=10.77.0.254 onvif name=Entrance hardware=NV-2000
ip=10.77.1.30 mac=02:CB:00:00:00:30 onvif-only name=Car%20park hardware=DS-40 xaddrs=http://10.77.1.30:8080/onvif/device_service
ip=10.77.1.31 mac=02:CB:00:00:00:31 onvif-only name=Lobby hardware=NV-2000
DEVICES
segment_up "$lab" --devices "$workdir/devices.txt" >/dev/null
segment_scene mixed-site "$repo/docs/screenshots" "$ardvix" "$lab-pc" "$workdir"
