#!/usr/bin/env bash
# A screenshot of the main window on a mixed site: announced cameras, ONVIF-only devices and
# devices answering both, one row each with its vendor and how it was found. Saved as
# docs/screenshots/mixed_site.png. Root only (the site is made of network namespaces);
# ardvix runs on a virtual display of its own, with settings in a scratch folder.
#   scripts/mixed_site_screenshot.sh [build folder with ardvix and camsim (default build/demo)]
set -euo pipefail
repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$(realpath "${1:-$repo/build/demo}")
ardvix=$build/src/app/ardvix
camsim=$build/tools/camsim/camsim
[ "$(id -u)" -eq 0 ] || { echo "needs root (network namespaces)" >&2; exit 1; }
for program in "$ardvix" "$camsim"; do
  [ -x "$program" ] || { echo "$program is missing; build the ardvix and camsim targets" >&2; exit 1; }
done

lab=mixshot$$
workdir=$(mktemp -d /tmp/ardvix-shots.XXXXXX)
cleanup() {
  bash "$repo/scripts/lab.sh" down "$lab" || true
  rm -rf "$workdir"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

cat >"$workdir/devices.txt" <<'DEVICES'
ip=10.77.1.10 mac=02:CA:00:00:00:10 gateway=10.77.0.254
ip=10.77.1.11 mac=02:CA:00:00:00:11 gateway=10.77.0.254 bootproto=dhcp webport=8080
ip=10.77.1.20 mac=02:CC:00:00:00:20 gateway=10.77.0.254 onvif name=Entrance hardware=NV-2000
ip=10.77.1.30 mac=02:CB:00:00:00:30 onvif-only name=Car%20park hardware=DS-40 xaddrs=http://10.77.1.30:8080/onvif/device_service
ip=10.77.1.31 mac=02:CB:00:00:00:31 onvif-only name=Lobby hardware=NV-2000
DEVICES
bash "$repo/scripts/lab.sh" up "$lab" --camsim "$camsim" --devices "$workdir/devices.txt" >/dev/null
shots=$repo/docs/screenshots
mkdir -p "$shots"
cd "$repo"
PYTHONDONTWRITEBYTECODE=1 timeout 300 /usr/bin/python3 - "$ardvix" "$lab-pc" "$workdir" \
  "$shots" <<'PY'
import os
import sys
import warnings

sys.path.insert(0, os.path.join(os.getcwd(), "tests", "lab"))
warnings.simplefilter("ignore", DeprecationWarning)
warnings.simplefilter("ignore", ImportWarning)
import window_lab as lab

lab.ARDVIX, namespace, workdir, shots = sys.argv[1:5]
desktop = lab.VirtualDesktop().start()
window = None
try:
    window = lab.ArdvixWindow(desktop, namespace, workdir,
                              {"XDG_CONFIG_HOME": workdir}).start().wait_ready()
    wid = desktop.xdotool("search", "--onlyvisible", "--limit", "1", "--name",
                          "^Ardvix$").split()[0]
    desktop.xdotool("windowmove", "--sync", wid, "0", "0")
    desktop.xdotool("windowsize", "--sync", wid, "1100", "640")
    window.press("IP Find")
    window.wait_rows(5, timeout=30)
    lab.wait_until(lambda: window.status() == "5 devices", 20, what='"5 devices"')
    path = os.path.join(shots, "mixed_site.png")
    lab.run(["import", "-window", wid, path], timeout=30, env=dict(os.environ, **desktop.env))
    print("saved", path)
    window.press("Exit")
    window.wait_exit()
finally:
    if window is not None:
        window.stop()
    desktop.stop()
PY
