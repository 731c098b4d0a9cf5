"""The Windows installer (build/win64/ardvix-<version>-win64-setup.exe, made by
scripts/windows_build.sh when makensis is installed) under Wine: installed silently (/S)
it puts ardvix.exe, its README and the uninstaller in Program Files\\Ardvix, a Start-menu
shortcut for every user and the entry of Settings, Apps; the program started the way the
shortcut starts it (in its installed folder, where a user may not write) writes ipset.txt
in %LOCALAPPDATA%\\Ardvix; the uninstaller (/S) takes everything of the installation away.

The installer sends nothing on the network; still, Wine and every program of the prefix run
inside a network namespace of this test's own holding nothing but loopback, as the lab's
normal account (so that a folder's permissions hold), and the namespace is
removed afterwards.

  python3 tests/lab/wine_installer_lab.py <build/win64>

Exits 0 when every check passed, 1 on a failure, 77 when the machine cannot run it (not
root, no wine64, no Xvfb, no installer built).
"""

import argparse
import glob
import os
import secrets
import shutil
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import wine_window_lab as wl  # noqa: E402

UNINSTALL_KEY = r"HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Ardvix"


class InstallerLab(wl.WineLab):
    """A prefix, an X display and a namespace with loopback only; no lab segment."""

    def __init__(self, win64_dir):
        super().__init__(win64_dir, camsim=None, unprivileged=True)
        self.name = "wi" + secrets.token_hex(3)
        self.namespace = None

    def up(self):
        self.make_folders()  # the lab's normal account's (unprivileged)
        self.namespace = self.name + "-pc"
        wl.lab_reaper.lab_starts()
        wl.run(["ip", "netns", "add", self.namespace])
        wl.lab_reaper.record_namespace(self.namespace)
        wl.run(["ip", "-n", self.namespace, "link", "set", "lo", "up"])
        self.start_display()
        wl.run_wine(self.in_pc(["wine64", "wineboot", "-i"]), timeout=120)
        wl.run_wine(self.in_pc(["wine64", "reg", "add", r"HKCU\Software\Wine\WineDbg", "/v",
                                "ShowCrashDialog", "/t", "REG_DWORD", "/d", "0", "/f"]))

    def down(self):
        try:
            super().down()  # the prefix's programs, the display, the work folder
        finally:
            if self.namespace:
                wl.run(["ip", "netns", "del", self.namespace], check=False)

    def drive_c(self, *parts):
        return os.path.join(self.prefix, "drive_c", *parts)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("win64_dir")
    args = parser.parse_args()
    if os.geteuid() != 0:
        print("skipped: needs root for network namespaces")
        return wl.SKIP
    setups = sorted(glob.glob(os.path.join(args.win64_dir, "ardvix-*-win64-setup.exe")))
    if wl.wine_path() is None or shutil.which("Xvfb") is None:
        print("skipped: needs wine64 and Xvfb")
        return wl.SKIP
    if not setups:
        print("skipped: no installer in %s (scripts/windows_build.sh --installer)" %
              args.win64_dir)
        return wl.SKIP

    lab = InstallerLab(os.path.abspath(args.win64_dir))
    try:
        lab.up()
        shutil.copy(setups[-1], lab.programs)
        shutil.copy(os.path.join(lab.win64_dir, "control_probe.exe"), lab.programs)
        setup = os.path.join(lab.programs, os.path.basename(setups[-1]))
        started = time.monotonic()
        wl.run_wine(lab.in_pc(["wine64", setup, "/S"]), timeout=120)
        print("installed in %.1f s" % (time.monotonic() - started))

        folder = lab.drive_c("Program Files", "Ardvix")
        wl.check(sorted(os.listdir(folder)) == ["README.txt", "ardvix.exe", "uninstall.exe"],
                 "Program Files\\Ardvix holds the program, its README and the uninstaller")
        with open(os.path.join(lab.win64_dir, "ardvix.exe"), "rb") as built, \
                open(os.path.join(folder, "ardvix.exe"), "rb") as installed:
            wl.check(built.read() == installed.read(), "the installed program is the one built")
        shortcut = lab.drive_c("ProgramData", "Microsoft", "Windows", "Start Menu", "Programs",
                               "Ardvix.lnk")
        wl.check(os.path.exists(shortcut), "a Start-menu shortcut for every user")
        entry = wl.run_wine(lab.in_pc(["wine64", "reg", "query", UNINSTALL_KEY]), check=False)
        wl.check("DisplayVersion" in entry and "uninstall.exe" in entry,
                 "the program is listed in Settings, Apps, with its uninstaller")

        # Started in its installed folder, as the shortcut starts it: a user may not write
        # there (the prefix's programs run as the normal account: the permissions hold).
        os.chmod(folder, 0o555)
        lab.app = subprocess.Popen(lab.in_pc(["wine64", os.path.join(folder, "ardvix.exe")]),
                                   cwd=folder, stdout=subprocess.DEVNULL,
                                   stderr=open(lab.app_log_path(), "ab"))
        # A PC with no network: the program says so before its window shows.
        text = lab.wait_message(30)
        wl.check(text == "No Search IP Find", "without a network the program says so")
        lab.probe("wait", wl.CAPTION, "30")
        reports = glob.glob(lab.drive_c("users", "*", "AppData", "Local", "Ardvix", "ipset.txt"))
        wl.check(len(reports) == 1 and os.path.getsize(reports[0]) > 0,
                 "started in its unwritable installed folder, it writes ipset.txt in "
                 "%LOCALAPPDATA%\\Ardvix")
        lab.probe("click", wl.CAPTION, str(wl.IDOK_EXIT))
        lab.app.wait(timeout=30)
        wl.check(lab.app.returncode == 0, "the program ended with status 0")
        os.chmod(folder, 0o755)

        wl.run_wine(lab.in_pc(["wine64", os.path.join(folder, "uninstall.exe"), "/S"]),
                    timeout=120)
        # The uninstaller runs from a copy of itself and returns at once.
        wl.wait_for(lambda: not os.path.exists(folder), 60, "Program Files\\Ardvix removed")
        wl.check(not os.path.exists(shortcut), "the uninstaller removed the shortcut")
        entry = wl.run_wine(lab.in_pc(["wine64", "reg", "query", UNINSTALL_KEY]), check=False)
        wl.check("DisplayVersion" not in entry, "and the entry of Settings, Apps")
        wl.check(len(reports) == 1 and os.path.exists(reports[0]),
                 "the user's own files stay (%LOCALAPPDATA%\\Ardvix)")
        return 0
    except (AssertionError, RuntimeError, subprocess.TimeoutExpired) as error:
        lab.report_failure(error)
        return 1
    finally:
        lab.down()


if __name__ == "__main__":
    sys.exit(main())
