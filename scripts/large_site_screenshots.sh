#!/usr/bin/env bash
# Screenshots of the main window on a large simulated site of 300 generated devices: the
# window grown to 1200x860, every device listed, one selected;
# then the row menu of a device. Saved in docs/screenshots. Root only (the site is made of
# network namespaces); ardvix runs on a virtual display of its own, with settings in a
# scratch folder, so nothing of the operator's is read or changed.
#   scripts/large_site_screenshots.sh [build folder with ardvix and camsim (default build/demo)]
set -euo pipefail
repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$(realpath "${1:-$repo/build/demo}")
ardvix=$build/src/app/ardvix
camsim=$build/tools/camsim/camsim
[ "$(id -u)" -eq 0 ] || { echo "needs root (network namespaces)" >&2; exit 1; }
for program in "$ardvix" "$camsim"; do
  [ -x "$program" ] || { echo "$program is missing; build the ardvix and camsim targets" >&2; exit 1; }
done

lab=shots$$
workdir=$(mktemp -d /tmp/ardvix-shots.XXXXXX)
cleanup() {
  bash "$repo/scripts/lab.sh" down "$lab" || true
  rm -rf "$workdir"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

bash "$repo/scripts/lab.sh" up "$lab" --camsim "$camsim" --devices "" --generate 300 >/dev/null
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
GROWN = (1200, 860)
desktop = lab.VirtualDesktop().start()
window = None


def shoot(name, what):
    """Saves the X window `what` (the main window, or the root for an open menu, cut to
    the main window's place)."""
    path = os.path.join(shots, name)
    lab.run(["import", "-window", what, path], timeout=30, env=dict(os.environ, **desktop.env))
    if what == "root":
        geometry = "%dx%d+0+0" % GROWN
        subprocess.run(["convert", path, "-crop", geometry, "+repage", path], check=True,
                       timeout=60)
    print("saved", path)


try:
    window = lab.ArdvixWindow(desktop, namespace, workdir,
                              {"XDG_CONFIG_HOME": workdir}).start().wait_ready()
    wid = desktop.xdotool("search", "--onlyvisible", "--limit", "1", "--name",
                          "^Ardvix$").split()[0]
    # The window opens centred on the screen; at the top left corner it grows in view.
    desktop.xdotool("windowmove", "--sync", wid, "0", "0")
    desktop.xdotool("windowsize", "--sync", wid, str(GROWN[0]), str(GROWN[1]))
    window.press("IP Find")
    window.wait_rows(300, timeout=30)
    window.select_device("02:CA:00:00:00:03")
    shoot("large_site.png", wid)

    import pyatspi
    cell = window._table().getAccessibleAt(5, 1)
    box = cell.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    desktop.xdotool("mousemove", str(box.x + box.width // 2), str(box.y + box.height // 2),
                    "click", "3")
    lab.wait_until(lambda: len(desktop.xdotool("search", "--onlyvisible", "--classname",
                                               "ardvix").split()) >= 2, 10, what="the menu")
    shoot("row_menu.png", "root")
    desktop.xdotool("key", "Escape")
    window.press("Exit")
    window.wait_exit()
finally:
    if window is not None:
        window.stop()
    desktop.stop()
PY
