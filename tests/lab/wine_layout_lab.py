"""The Windows program's remembered window layout under Wine: the size the operator gives
the main window and its list's column widths are kept in the registry when the program
ends (HKCU\\Software\\Ardvix\\main_window) and come back at the next start; values that are
unreadable are ignored (the template's size, the list's own widths) and written afresh.

Every program of the prefix runs inside the lab's PC namespace, as in wine_window_lab.py
(its WineLab class); the window is resized with xdotool and its size read back with
xdotool, the registry with the prefix's own reg.exe. A move to a screen of another DPI is
told by tests/win32/dpi_change.exe.

  python3 tests/lab/wine_layout_lab.py <build/win64> <camsim> [--unprivileged]

Exits 0 when every check passed, 1 on a failure, 77 when the machine cannot run it.
"""

import argparse
import os
import shutil
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import wine_window_lab as wl  # noqa: E402

KEY = r"HKCU\Software\Ardvix\main_window"
COLUMNS = "columns_%d" % wl.IDC_DEVICE_LIST
GROWN = (180, 120)  # pixels added to the window's width and height


def window_id(lab):
    out = wl.run(["xdotool", "search", "--onlyvisible", "--name", "^%s$" % wl.CAPTION],
                 env=dict(os.environ, DISPLAY=lab.display), check=False).stdout.split()
    if not out:
        raise AssertionError("no X window named %s" % wl.CAPTION)
    return out[0]


def window_size(lab):
    out = wl.run(["xdotool", "getwindowgeometry", "--shell", window_id(lab)],
                 env=dict(os.environ, DISPLAY=lab.display)).stdout
    fields = dict(line.split("=", 1) for line in out.splitlines() if "=" in line)
    return int(fields["WIDTH"]), int(fields["HEIGHT"])


def resize(lab, width, height):
    wl.run(["xdotool", "windowsize", window_id(lab), str(width), str(height)],
           env=dict(os.environ, DISPLAY=lab.display))
    wl.wait_for(lambda: window_size(lab) == (width, height), 10,
                "the window resized to %dx%d" % (width, height))


def stored(lab):
    """The values under the key, name -> (type, data); {} when there is no key."""
    out = wl.run_wine(lab.in_pc(["wine64", "reg", "query", KEY]), check=False)
    values = {}
    for line in out.splitlines():
        parts = line.split(None, 2)
        if len(parts) >= 2 and parts[1].startswith("REG_"):
            data = parts[2].strip() if len(parts) == 3 else ""
            if parts[1] == "REG_DWORD":
                data = int(data, 16)
            values[parts[0]] = (parts[1], data)
    return values


def put(lab, name, kind, data):
    wl.run_wine(lab.in_pc(["wine64", "reg", "add", KEY, "/v", name, "/t", kind, "/d", str(data),
                           "/f"]))


def run_once(lab, between=None):
    """Starts the program, calls between(), ends it with Exit; the window's size at start."""
    lab.start_app()
    time.sleep(0.5)  # the remembered size is applied before the window shows; drawn
    size = window_size(lab)
    if between:
        between()
    lab.probe("click", wl.CAPTION, str(wl.IDOK_EXIT))
    lab.app.wait(timeout=30)
    wl.check(lab.app.returncode == 0, "the program ended with status 0")
    return size


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("win64_dir")
    parser.add_argument("camsim")
    parser.add_argument("--unprivileged", action="store_true")
    args = parser.parse_args()
    if os.geteuid() != 0:
        print("skipped: needs root for network namespaces")
        return wl.SKIP
    if wl.wine_path() is None or shutil.which("Xvfb") is None or shutil.which("xdotool") is None:
        print("skipped: needs wine64, Xvfb and xdotool")
        return wl.SKIP

    lab = wl.WineLab(os.path.abspath(args.win64_dir), os.path.abspath(args.camsim),
                     unprivileged=args.unprivileged)
    try:
        lab.up()
        wl.check(stored(lab) == {}, "nothing is remembered in a new prefix")

        # First start: the template's size. Grown by the operator, then Exit.
        def grow():
            width, height = window_size(lab)
            resize(lab, width + GROWN[0], height + GROWN[1])

        default = run_once(lab, grow)
        grown = (default[0] + GROWN[0], default[1] + GROWN[1])
        saved = stored(lab)
        print("remembered: %s" % saved)
        wl.check(saved.get("maximized") == ("REG_DWORD", 0), "remembered: not maximised")
        widths = saved.get(COLUMNS, ("", ""))[1].split(",")
        wl.check(saved.get(COLUMNS, ("",))[0] == "REG_SZ" and len(widths) >= 2 and
                 all(w.isdigit() for w in widths), "remembered: the list's column widths")
        wl.check(saved.get("width", ("",))[0] == "REG_DWORD" and
                 saved.get("height", ("",))[0] == "REG_DWORD", "remembered: the window's size")
        default_client = (saved["width"][1] - GROWN[0], saved["height"][1] - GROWN[1])

        # Second start: the grown size comes back. Column widths written here (as the
        # operator's dragging would leave them) come back too: the next Exit stores them
        # again as the list then has them.
        chosen = ",".join(str(60 + 10 * i) for i in range(len(widths)))
        put(lab, COLUMNS, "REG_SZ", chosen)
        size = run_once(lab)
        wl.check(size == grown, "the window starts at the size it was left at (%dx%d)" % size)
        again = stored(lab)
        wl.check(again.get(COLUMNS, ("", ""))[1] == chosen,
                 "the list's column widths came back (%s)" % chosen)
        wl.check((again["width"][1], again["height"][1]) == (saved["width"][1],
                                                             saved["height"][1]),
                 "the same size is remembered again")

        # Unreadable values: ignored; the template's size and the list's own widths, and
        # sound values are written at the next Exit.
        put(lab, "width", "REG_SZ", "wide")
        put(lab, "height", "REG_DWORD", 0xFFFFFFFF)
        put(lab, COLUMNS, "REG_SZ", "1,2,x")
        size = run_once(lab)
        wl.check(size == default, "with unreadable values the window starts at its template's "
                 "size (%dx%d)" % size)
        fresh = stored(lab)
        wl.check(fresh.get("width") == ("REG_DWORD", default_client[0]) and
                 fresh.get("height") == ("REG_DWORD", default_client[1]),
                 "sound values are written in their place (%s, %s)" % (fresh.get("width"),
                                                                        fresh.get("height")))
        wl.check(fresh.get(COLUMNS, ("", ""))[1] == saved[COLUMNS][1],
                 "the list's own widths are written in place of the unreadable ones")

        # Moved to a screen of 144 DPI (told by tests/win32/dpi_change.exe; Wine never
        # says it): the window takes the size Windows suggests, the list's columns widen
        # with it, and what is remembered stays at 96 DPI.
        shutil.copy(os.path.join(lab.win64_dir, "dpi_change.exe"), lab.programs)

        def move_to_144_dpi():
            out = wl.run_wine(lab.in_pc(["wine64", os.path.join(lab.programs, "dpi_change.exe"),
                                         wl.CAPTION, "144"]))
            width, height = window_size(lab)
            print("at 144 DPI: window %s, client %dx%d" % (out.strip(), width, height))
            wl.check(abs(width - default[0] * 1.5) <= 12 and abs(height - default[1] * 1.5) <= 30,
                     "at 144 DPI the window takes the suggested size")

        run_once(lab, move_to_144_dpi)
        scaled = stored(lab)
        near = lambda a, b, slack: all(abs(int(x) - int(y)) <= slack for x, y in zip(a, b))
        wl.check(near((scaled["width"][1], scaled["height"][1]), default_client, 20),
                 "after a DPI change the size is remembered at 96 DPI (%dx%d)" %
                 (scaled["width"][1], scaled["height"][1]))
        wl.check(near(scaled[COLUMNS][1].split(","), saved[COLUMNS][1].split(","), 1),
                 "after a DPI change the column widths are remembered at 96 DPI (%s)" %
                 scaled[COLUMNS][1])

        # Left maximised: it starts maximised, so it is still maximised at Exit, and what
        # is remembered is the size it has when not maximised. (With no window manager Wine
        # does not resize the X window of a maximised one: the stored values tell.)
        put(lab, "width", "REG_DWORD", default_client[0])
        put(lab, "height", "REG_DWORD", default_client[1])
        put(lab, "maximized", "REG_DWORD", 1)
        run_once(lab)
        kept = stored(lab)
        wl.check(kept.get("maximized") == ("REG_DWORD", 1) and
                 (kept["width"][1], kept["height"][1]) == default_client,
                 "remembered maximised, it starts so and is remembered so, with its size when "
                 "not maximised (%s, %s)" % (kept["width"][1], kept["height"][1]))
        put(lab, "maximized", "REG_DWORD", 0)

        # Too large for the screen (1024x768 here): cut to the screen.
        put(lab, "width", "REG_DWORD", 5000)
        put(lab, "height", "REG_DWORD", 4000)
        size = run_once(lab)
        wl.check(default[0] < size[0] <= 1024 and default[1] < size[1] <= 768,
                 "a size larger than the screen is cut to it (%dx%d)" % size)
        return 0
    except (AssertionError, RuntimeError, subprocess.TimeoutExpired, KeyError) as error:
        lab.report_failure("%s: %s" % (type(error).__name__, error))
        return 1
    finally:
        lab.down()


if __name__ == "__main__":
    sys.exit(main())
