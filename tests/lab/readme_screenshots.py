"""The README's pictures, taken of the real window on a virtual display of its own, with
settings in a scratch folder so that nothing of the operator's is read or changed. Each
scene is one picture set; the scripts under scripts/ build the segment and call it:

  readme_screenshots.py demo|menu|large-site|mixed-site SHOTS ARDVIX NAMESPACE WORKDIR
  readme_screenshots.py readdress SHOTS ARDVIX CAMSIM

`readdress` builds its own segment (the batch lab's cameras and a host that ignores ping).
Root only: the segments are network namespaces.
"""

import contextlib
import os
import shutil
import subprocess
import sys
import tempfile
import warnings

warnings.simplefilter("ignore", DeprecationWarning)
warnings.simplefilter("ignore", ImportWarning)
import lab_reaper  # noqa: E402
import window_lab as lab  # noqa: E402


@contextlib.contextmanager
def ardvix_window(namespace, workdir):
    """The window started in `namespace` on a display of its own, ended afterwards."""
    desktop = lab.VirtualDesktop().start()
    window = None
    try:
        window = lab.ArdvixWindow(desktop, namespace, workdir,
                                  {"XDG_CONFIG_HOME": workdir}).start().wait_ready()
        yield desktop, window
    finally:
        if window is not None:
            window.stop()
        desktop.stop()


def place(desktop, wid, size=None):
    # The window opens centred on the screen; at the top left corner it grows in view.
    desktop.xdotool("windowmove", "--sync", wid, "0", "0")
    if size is not None:
        desktop.xdotool("windowsize", "--sync", wid, str(size[0]), str(size[1]))


def save_window(desktop, wid, path):
    desktop.screenshot(path, wid)
    print("saved", path)


def save_screen(desktop, path, crop=None, trim=False):
    """The whole screen (an open menu is a window of its own), cut to `crop` (w, h) from
    the top left corner or trimmed of the empty background."""
    desktop.screenshot(path)
    if crop is not None:
        subprocess.run(["convert", path, "-crop", "%dx%d+0+0" % crop, "+repage", path],
                       check=True, timeout=60)
    if trim:
        subprocess.run(["convert", path, "-trim", "+repage", path], check=True, timeout=60)
    print("saved", path)


def close(window):
    window.press("Exit")
    window.wait_exit()


def demo(shots, namespace, workdir):
    """The window as it first opens, then three cameras found and the first one picked."""
    with ardvix_window(namespace, workdir) as (desktop, window):
        save_screen(desktop, os.path.join(shots, "main_window.png"), trim=True)
        window.press("IP Find")
        rows = window.wait_rows(3)
        for row in rows:
            print("demo: found", "  ".join(row))
        window.double_click_row(0)
        lab.wait_until(lambda: window.text("Mac Address") == rows[0][1], 5, what="the form")
        save_screen(desktop, os.path.join(shots, "cameras_found.png"), trim=True)
        close(window)


def menu(shots, namespace, workdir):
    """The window's own menu (a right click on its background) with one camera selected,
    so that every item is enabled."""
    with ardvix_window(namespace, workdir) as (desktop, window):
        place(desktop, desktop.window_id("Ardvix"))
        window.press("IP Find")
        window.wait_rows(3, timeout=30)
        lab.wait_until(lambda: window.status() == "3 devices", 10, what='"3 devices"')
        window.select_device("00:1A:2B:3C:4D:01")
        import pyatspi
        box = window._main_window().queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        # Left of the password box.
        window.open_menu_at(box.x + box.width * 52 // 100, box.y + box.height * 72 // 100)
        save_screen(desktop, os.path.join(shots, "window_menu.png"),
                    crop=(box.x + box.width, box.y + box.height))
        desktop.xdotool("key", "Escape")
        close(window)


def large_site(shots, namespace, workdir):
    """300 devices in the grown window with one selected, then a device's row menu."""
    grown = (1200, 860)
    with ardvix_window(namespace, workdir) as (desktop, window):
        wid = desktop.window_id("Ardvix")
        place(desktop, wid, grown)
        window.press("IP Find")
        window.wait_rows(300, timeout=30)
        window.select_device("02:CA:00:00:00:03")
        save_window(desktop, wid, os.path.join(shots, "large_site.png"))
        window.open_row_menu(5)
        save_screen(desktop, os.path.join(shots, "row_menu.png"), crop=grown)
        desktop.xdotool("key", "Escape")
        close(window)


def mixed_site(shots, namespace, workdir):
    """Announced cameras, ONVIF-only devices and one answering both, a row each."""
    with ardvix_window(namespace, workdir) as (desktop, window):
        wid = desktop.window_id("Ardvix")
        place(desktop, wid, (1100, 640))
        window.press("IP Find")
        window.wait_rows(5, timeout=30)
        lab.wait_until(lambda: window.status() == "5 devices", 20, what='"5 devices"')
        save_window(desktop, wid, os.path.join(shots, "mixed_site.png"))
        close(window)


def readdress(shots, camsim):
    """The batch dialog after ten cameras were re-addressed past an address in use, one of
    them refusing the password."""
    import window_readdress_lab as batch
    lab.CAMSIM = camsim
    workdir = tempfile.mkdtemp(prefix="ardvix-shots-")
    lab_reaper.record_dir(workdir)
    segment = lab.Lab("--mute-addr", batch.MUTE_HOLDER + "/24", device_lines=batch.CAMERAS)
    try:
        segment.up(workdir)
        with ardvix_window(segment.pc_namespace, workdir) as (desktop, window):
            window.press("IP Find")
            window.wait_rows(10)
            dialog = batch.open_dialog_on_all_rows(window)
            batch.run_dialog(window, dialog, "192.168.77.150", batch.NEW_GATEWAY, "1234",
                             batch.BATCH_WAIT)
            save_window(desktop, desktop.window_id(batch.DIALOG),
                        os.path.join(shots, "readdress.png"))
    finally:
        segment.down()
        shutil.rmtree(workdir, ignore_errors=True)


SCENES = {"demo": demo, "menu": menu, "large-site": large_site, "mixed-site": mixed_site}


def main(argv):
    if len(argv) == 5 and argv[1] == "readdress":
        shots, lab.ARDVIX, camsim = argv[2:5]
        readdress(shots, camsim)
    elif len(argv) == 6 and argv[1] in SCENES:
        shots, lab.ARDVIX, namespace, workdir = argv[2:6]
        SCENES[argv[1]](shots, namespace, workdir)
    else:
        print(__doc__, file=sys.stderr)
        return 2
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
