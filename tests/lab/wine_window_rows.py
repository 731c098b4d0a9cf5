"""The window rows every backend runs (tests/support/window_conformance.h) on the Win32
backend under Wine: win32_window_rows_test.exe (cross-built in build/win64) in a Wine
prefix and on an X display of its own, both made here and removed afterwards.

  python3 tests/lab/wine_window_rows.py <build/win64> [gtest options...]

The rows need no network: the prefix runs in the caller's namespace. Prints the test
program's output and the time taken. Exits with the program's status (0: every row
passed), 77 when the machine cannot run it (no wine64, no Xvfb), 1 when the test program
is missing or the prefix or the display could not be made.
"""

import os
import shutil
import subprocess
import sys
import tempfile
import time

import wine_window_lab as wl

PROGRAM = "win32_window_rows_test.exe"


def main():
    if len(sys.argv) < 2:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    win64_dir = sys.argv[1]
    program = os.path.join(win64_dir, PROGRAM)
    if wl.wine_path() is None or shutil.which("Xvfb") is None:
        print("skipped: the Win32 window rows need wine64 and Xvfb")
        return wl.SKIP
    if not os.path.exists(program):
        print("FAILED: no %s (cross-built by scripts/windows_build.sh --with-wine, which "
              "installs the GoogleTest sources it needs)" % program)
        return 1
    started = time.monotonic()
    workdir = tempfile.mkdtemp(prefix="ardvix-wine-rows-")
    xvfb = None
    env = None
    try:
        home = os.path.join(workdir, "home")
        prefix = os.path.join(workdir, "prefix")
        os.makedirs(home)
        os.makedirs(prefix)
        xvfb, display = wl.start_xvfb()
        env = {
            "PATH": wl.wine_path() + ":" + os.environ.get("PATH", "/usr/bin:/bin"),
            "HOME": home, "WINEPREFIX": prefix, "DISPLAY": display, "LANG": "C.UTF-8",
            "WINEDEBUG": os.environ.get("ARDVIX_WINEDEBUG", "-all"),
            "WINEDLLOVERRIDES": "mscoree=;mshtml=",
        }
        wine = ["env", "-i"] + ["%s=%s" % item for item in env.items()]
        wl.run_wine(wine + ["wine64", "wineboot", "-i"], timeout=180)
        # The template's dialog font shown with a Korean face Linux has, as in the program's
        # labs; a crash ends the program with a backtrace instead of a dialog nobody closes.
        substitutes = r"HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontSubstitutes"
        wl.run_wine(wine + ["wine64", "reg", "add", substitutes, "/v", "굴림", "/t", "REG_SZ",
                            "/d", wl.KOREAN_FACE, "/f"])
        wl.run_wine(wine + ["wine64", "reg", "add", r"HKCU\Software\Wine\WineDbg", "/v",
                            "ShowCrashDialog", "/t", "REG_DWORD", "/d", "0", "/f"])
        # No window manager runs on the display: windows Wine leaves unmanaged, so that
        # hiding one does not wait for a manager's answer (two seconds a window).
        wl.run_wine(wine + ["wine64", "reg", "add", r"HKCU\Software\Wine\X11 Driver", "/v",
                            "Managed", "/t", "REG_SZ", "/d", "N", "/f"])
        prepared = time.monotonic()
        print("== prefix and display: %.0f s" % (prepared - started), flush=True)
        with tempfile.TemporaryFile("w+") as out:
            # Output through a file: programs the prefix starts on demand keep a pipe open.
            done = subprocess.run(wine + ["wine64", program] + sys.argv[2:], stdout=out,
                                  stderr=subprocess.STDOUT, timeout=900)
            out.seek(0)
            sys.stdout.write(out.read())
        print("== rows: %.0f s (status %d)" % (time.monotonic() - prepared, done.returncode))
        return done.returncode
    except (RuntimeError, subprocess.TimeoutExpired) as error:
        print("FAILED: %s" % error)
        return 1
    finally:
        if env is not None:
            wl.run_wine(["env", "-i"] + ["%s=%s" % item for item in env.items()] +
                        ["wineserver", "-k"], check=False, timeout=30)
        if xvfb is not None and xvfb.poll() is None:
            xvfb.terminate()
            xvfb.wait(timeout=10)
        shutil.rmtree(workdir, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
