#!/usr/bin/env bash
# A screenshot of the main window's own menu (a right click on the window's background) with
# the demo cameras listed and one selected, so that every item is enabled. Saved as
# docs/screenshots/window_menu.png. Root only (the cameras are in network namespaces);
# ardvix runs on a virtual display of its own, with settings in a scratch folder.
#   scripts/menu_screenshots.sh [build folder with ardvix and camsim (default build/demo)]
set -euo pipefail
repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$(realpath "${1:-$repo/build/demo}")
ardvix=$build/src/app/ardvix
camsim=$build/tools/camsim/camsim
[ "$(id -u)" -eq 0 ] || { echo "needs root (network namespaces)" >&2; exit 1; }
for program in "$ardvix" "$camsim"; do
  [ -x "$program" ] || { echo "$program is missing; build the ardvix and camsim targets" >&2; exit 1; }
done

lab=menu$(( $$ % 100000 ))
workdir=$(mktemp -d /tmp/ardvix-shots.XXXXXX)
cleanup() {
  bash "$repo/scripts/lab.sh" down "$lab" || true
  rm -rf "$workdir"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

bash "$repo/scripts/lab.sh" up "$lab" --camsim "$camsim" >/dev/null
shots=$repo/docs/screenshots
mkdir -p "$shots"
cd "$repo"
PYTHONDONTWRITEBYTECODE=1 timeout 300 /usr/bin/python3 - "$ardvix" "$lab-pc" "$workdir" \
  "$shots" <<'PY'
import os
import subprocess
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
    window.press("IP Find")
    window.wait_rows(3, timeout=30)
    lab.wait_until(lambda: window.status() == "3 devices", 10, what='"3 devices"')
    window.select_device("00:1A:2B:3C:4D:01")
    import pyatspi
    box = window._main_window().queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    # A right click on the background, left of the password box.
    x, y = box.x + box.width * 52 // 100, box.y + box.height * 72 // 100
    desktop.xdotool("mousemove", str(x), str(y), "click", "3")
    lab.wait_until(lambda: len(desktop.xdotool("search", "--onlyvisible", "--classname",
                                               "ardvix").split()) >= 2, 10, what="the menu")
    path = os.path.join(shots, "window_menu.png")
    lab.run(["import", "-window", "root", path], timeout=30, env=dict(os.environ, **desktop.env))
    geometry = "%dx%d+0+0" % (box.x + box.width, box.y + box.height)
    subprocess.run(["convert", path, "-crop", geometry, "+repage", path], check=True, timeout=60)
    print("saved", path)
    desktop.xdotool("key", "Escape")
    window.press("Exit")
    window.wait_exit()
finally:
    if window is not None:
        window.stop()
    desktop.stop()
PY
