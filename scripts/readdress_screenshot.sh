#!/usr/bin/env bash
# A screenshot of the "Re-address cameras" dialog after a batch: ten simulated cameras
# selected, first address 192.168.77.150, a host that ignores ping on 192.168.77.153 and
# one camera with another password. Saved as docs/screenshots/readdress.png. Root only (the
# site is made of network namespaces); ardvix runs on a virtual display of its own, with
# settings in a scratch folder.
#   scripts/readdress_screenshot.sh [build folder with ardvix and camsim (default build/demo)]
set -euo pipefail
repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$(realpath "${1:-$repo/build/demo}")
ardvix=$build/src/app/ardvix
camsim=$build/tools/camsim/camsim
[ "$(id -u)" -eq 0 ] || { echo "needs root (network namespaces)" >&2; exit 1; }
for program in "$ardvix" "$camsim"; do
  [ -x "$program" ] || { echo "$program is missing; build the ardvix and camsim targets" >&2; exit 1; }
done
shots=$repo/docs/screenshots
mkdir -p "$shots"
cd "$repo"
PYTHONDONTWRITEBYTECODE=1 timeout 300 /usr/bin/python3 - "$ardvix" "$camsim" "$shots" <<'PY'
import os
import shutil
import sys
import tempfile
import warnings

sys.path.insert(0, os.path.join(os.getcwd(), "tests", "lab"))
warnings.simplefilter("ignore", DeprecationWarning)
warnings.simplefilter("ignore", ImportWarning)
import window_lab as lab
import window_readdress_lab as batch

lab.ARDVIX, lab.CAMSIM, shots = sys.argv[1:4]
workdir = tempfile.mkdtemp(prefix="ardvix-shots-")
segment = lab.Lab("--mute-addr", batch.MUTE_HOLDER + "/24", device_lines=batch.CAMERAS)
desktop = lab.VirtualDesktop().start()
window = None
try:
    segment.up(workdir)
    window = lab.ArdvixWindow(desktop, segment.pc_namespace, workdir,
                              {"XDG_CONFIG_HOME": workdir}).start().wait_ready()
    window.press("IP Find")
    window.wait_rows(10)
    dialog = batch.open_dialog_on_all_rows(window)
    batch.run_dialog(window, dialog, "192.168.77.150", "1234", batch.BATCH_WAIT)
    wid = desktop.xdotool("search", "--onlyvisible", "--limit", "1", "--name",
                          "^%s$" % batch.DIALOG).split()[0]
    path = os.path.join(shots, "readdress.png")
    lab.run(["import", "-window", wid, path], timeout=30, env=dict(os.environ, **desktop.env))
    print("saved", path)
finally:
    if window is not None:
        window.stop()
    desktop.stop()
    segment.down()
    shutil.rmtree(workdir, ignore_errors=True)
PY
