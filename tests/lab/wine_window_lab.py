"""The Windows program (ardvix.exe, cross-built) under Wine against the simulated cameras:
its CP949 codec (the system's code page 949) gives the texts the Linux one gives; it
starts, "IP Find" lists every simulated device, the main use moves a camera to a free
address (a double click on its row, its password, the new address, "IP Change": the probe
through IcmpSendEcho2Ex, then the change) after refusing a wrong password and occupied
addresses, in the PC's subnet and in another one; the batch dialog re-addresses ten
cameras and saves its results; "Ping" opens its console; and "Exit" says farewell and
ends it.

Wine creates every socket in the wineserver's network namespace, not the caller's. So the
wineserver, every program of the prefix and the prefix's creation run inside the lab's PC
namespace (ip netns exec), with a prefix and an X display of their own; no command of the
prefix ever runs outside it. The window is read and operated by control_probe.exe, a helper
that reads controls by id from another process (Wine has no accessibility bridge).

  python3 tests/lab/wine_window_lab.py <build/win64> <camsim> [--generate N | --mixed |
                                       --hostile]
                                       [--loss SHARE [--seed N]] [--unprivileged]
                                       [--screenshots DIR]

With --unprivileged the prefix belongs to a normal user's account (ardvixlab, a system
account without login, created when missing) and every program of it, the wineserver that
creates the sockets included, runs as that user without any capability: no raw socket,
ICMP only through the datagram socket that the namespace's ping_group_range allows.
With --generate N the segment holds N generated devices instead of the demo ones (the
discovery burst: every one must be listed, once), and the main use is left out. With
--loss, each generated device drops that share (0 to 1) of what it hears and of what it
sends (seeded by --seed): one "IP Find" must still list all but at most two of them, each
once, and the status line must count the rows; the command line is left out. With
--mixed --loss, every device of the mixed site loses that share both ways too.
With --mixed the segment holds announced cameras, ONVIF-only devices (each on a link with a
MAC of its own) and devices answering both: the window and ardvix.exe find list one row
per MAC, each with how it was found, and the main use is left out.
With --hostile the segment holds devices whose texts are hostile bytes (a login ID ending in
a CP949 pair that names no character; one with ESC, BEL, CR and LF that starts with "="; an
ONVIF name that percent-encodes ESC, LF, %FF, a bidi override and a leading "@") and two
devices answering with one MAC: the window lists each MAC once and lives on, ardvix.exe
find prints one clean line per device (table, CSV without a formula cell, JSON with the ID's
bytes), and the window and ardvix.exe set refuse to change the MAC heard from two addresses.
With --screenshots, DIR gets windows_main.png (the devices found),
windows_message.png (the box of the refused password), windows_menu.png (the window's menu,
a right click on its background) and windows_ping.png (the console of the Ping button).

Exits 0 when every check passed, 1 on a failure, 77 when the machine cannot run it (not
root, no wine64, no Xvfb).
"""

import argparse
import csv
import io
import json
import os
import secrets
import select
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import time

import lab_reaper
# lab_account is used through this module by the installer lab.
from lab_account import (LAB_USER, account_mismatch, as_account, lab_account,  # noqa: F401
                         process_status)

SKIP = 77
REPO = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
LAB = os.path.join(REPO, "scripts", "lab.sh")
DEVICES = os.path.join(REPO, "tools", "camsim", "demo-devices.txt")
WINE_DIRS = ["/usr/lib/wine", "/usr/lib/x86_64-linux-gnu/wine"]

KOREAN_FACE = "NanumGothic"
CAPTION = "Ardvix"
IDOK_EXIT = 1
IDC_IP_FIND = 1000
IDC_LOG = 1001
IDC_DEVICE_LIST = 1005
IDC_IP_CHANGE = 1006
IDC_IP_ADDRESS = 1017
IDC_GATEWAY = 1018
IDC_MAC = 1024
IDC_PASSWORD = 1027
IDC_PING = 1028
IDC_STATUS = 1033
MESSAGE_BOX = "ardvix"
MESSAGE_TEXT_ID = 0xFFFF
PC_ADDRESS = "10.77.0.1"
STATIC_CAMERA = ("10.77.1.10", "00:1A:2B:3C:4D:01")  # password 1234 (demo-devices.txt)
FREE_ADDRESS = "10.77.1.77"
OCCUPIED_ADDRESS = "10.77.0.50"  # a host of the lab (lab.sh --host-addr) answers there
MUTE_ADDRESS = "10.77.0.60"  # a host that ignores echo requests (lab.sh --mute-addr) holds it
# Another subnet on the cameras' segment, which the PC (no default route) has no route to:
# the host that answers ping and the one that ignores echo hold an address there too.
OTHER_FREE = "10.99.0.77"
OTHER_PING_HOLDER = "10.99.0.50"
OTHER_MUTE_HOLDER = "10.99.0.60"
OTHER_GATEWAY = "10.99.0.254"
WRONG_PASSWORD = "잘못된 암호 입니다.  확인 후 재 접속 하십시요~!"
OCCUPIED = "Input address is occupied Please check it again. ~!"
NO_OUTCOME = "There's something wrong in Server.~!"
# The address probe takes two 5 s pauses and two 1 s waits; generous on a loaded machine.
PROBE_WAIT = 40

# The batch: ten more cameras, one with another password; a host that ignores echo holds
# an address of the range (the host of lab.sh --mute-addr holds it too).
BATCH_CAMERAS = [
    "ip=10.77.2.%d mac=00:1A:2B:3C:5D:%02d id=admin password=%s gateway=10.77.0.254 "
    "mask=255.255.0.0 bootproto=static webport=80 move-address"
    % (10 + i, 10 + i, "9999" if i == 6 else "1234") for i in range(10)]
BATCH_ODD_CAMERA = "00:1A:2B:3C:5D:16"  # the one whose password is not 1234
BATCH_FIRST = "10.77.3.150"
BATCH_MUTE_HOLDER = "10.77.3.153"
# The plan for ten cameras in list order; the refused camera's address stays unused.
BATCH_PLAN = ["10.77.3.%d" % n for n in (150, 151, 152, 154, 155, 156, 157, 158, 159, 160)]
BATCH_DIALOG = "Re-address cameras"
SAVE_DIALOG = "Save results"
IDC_RA_FIRST = 1101
IDC_RA_MASK = 1102
IDC_RA_GATEWAY = 1103
IDC_RA_PASSWORD = 1104
IDC_RA_START = 1105
IDC_RA_SAVE = 1106
IDC_RA_RESULTS = 1107
IDC_RA_PROGRESS = 1108
IDC_RA_STATUS = 1109
IDCANCEL = 2
# The file name field of the system's save dialog (its Explorer form).
SAVE_FILE_NAME = 0x47C
# The probe of every candidate address at once and ten cameras, on a loaded machine.
BATCH_WAIT = 90

# The video settings dialog, on the demo camera with DHCP (password 4321).
VIDEO_CAMERA = ("10.77.1.11", "00:1A:2B:3C:4D:02")
VIDEO_DIALOG = "CAM VIDEO SET EDIT CHANGE"
IDC_VIDEO_SET = 1025
IDC_FRAME_RATE = 1048
IDC_KEY_FRAME_RATE = 1049
IDC_QUALITY = 1050


def run(command, timeout=60, check=True, **kwargs):
    done = subprocess.run(command, capture_output=True, text=True, timeout=timeout, **kwargs)
    if check and done.returncode != 0:
        raise RuntimeError("%s failed (%d): %s" % (" ".join(command), done.returncode,
                                                   (done.stderr or done.stdout).strip()))
    return done


def logfont(face, height):
    """A LOGFONTW (92 bytes, as hex) of a normal-weight face, for the registry."""
    fields = struct.pack("<iiiii8B", height, 0, 0, 0, 400, 0, 0, 0, 1, 0, 0, 0, 0)
    return (fields + face.encode("utf-16-le").ljust(64, b"\0")).hex()


def run_wine(command, timeout=60, check=True):
    """Runs a command of the prefix to its end. Its output goes through files, not pipes:
    Wine programs started on demand (the desktop, device services) inherit the standard
    handles and would keep a pipe open long after the command itself has ended."""
    with tempfile.TemporaryFile("w+") as out, tempfile.TemporaryFile("w+") as err:
        done = subprocess.run(command, stdout=out, stderr=err, timeout=timeout)
        out.seek(0)
        err.seek(0)
        stdout, stderr = out.read(), err.read()
    if check and done.returncode != 0:
        raise RuntimeError("%s failed (%d): %s" % (" ".join(command[-3:]), done.returncode,
                                                   (stderr or stdout).strip()))
    return stdout


def wine_path():
    for directory in WINE_DIRS:
        if os.path.exists(os.path.join(directory, "wine64")):
            return directory
    return None


def demo_devices(path=DEVICES):
    """(ip, mac) of every device of a device file, the demo one by default."""
    devices = set()
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.strip()
            if not line or line.startswith("#"):
                continue
            fields = dict(p.split("=", 1) for p in line.split() if "=" in p)
            devices.add((fields["ip"], fields["mac"].upper()))
    return devices


def start_xvfb():
    """An Xvfb of the caller's own: (process, display). The server picks a free display
    number itself and tells it (-displayfd): choosing one by looking for a free socket raced
    with other labs started at the same moment, which then shared one display (clicks
    landing in the other lab's window, the display closing under the other's program)."""
    lab_reaper.lab_starts()
    read_end, write_end = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0",
                             "1024x768x24", "-nolisten", "tcp"],
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                            pass_fds=(write_end,))
    # Ended by the next lab to start if this process is killed first.
    lab_reaper.record_process(xvfb.pid)
    os.close(write_end)
    number = b""
    deadline = time.monotonic() + 10
    while not number.endswith(b"\n"):
        ready, _, _ = select.select([read_end], [], [], 0.2)
        if ready:
            chunk = os.read(read_end, 16)
            if not chunk:
                break
            number += chunk
        if time.monotonic() > deadline or (xvfb.poll() is not None and not ready):
            break
    os.close(read_end)
    if not number.strip().isdigit():
        if xvfb.poll() is None:
            xvfb.terminate()
            xvfb.wait(timeout=10)
        raise RuntimeError("Xvfb did not start")
    return xvfb, ":" + number.strip().decode()


class WineLab:
    """A lab segment, an X display, and a Wine prefix whose programs run in the PC namespace."""

    def __init__(self, win64_dir, camsim, generate=0, unprivileged=False, batch=False,
                 mixed=False, loss=None, seed=1, hostile=False):
        """generate: that many generated devices instead of the demo ones; batch: the demo
        devices and the batch's ten cameras, and a host holding an address of the batch's
        range."""
        self.generate = generate
        self.loss, self.seed = loss, seed
        self.mixed = mixed
        self.hostile = hostile
        self.batch = batch
        self.unprivileged = unprivileged
        self.win64_dir = win64_dir
        self.camsim = camsim
        self.name = "wn" + secrets.token_hex(3)
        self.workdir = tempfile.mkdtemp(prefix="ardvix-wine-")
        lab_reaper.record_dir(self.workdir)
        os.chmod(self.workdir, 0o755)  # the lab's user reaches its own folders inside
        self.account = None  # (uid, gid) the prefix's programs run as; None: root
        self.home = os.path.join(self.workdir, "home")
        self.state = os.path.join(self.workdir, "state")
        self.prefix = os.path.join(self.workdir, "prefix")
        self.programs = os.path.join(self.workdir, "programs")
        self.devices_file = DEVICES
        self.display = None
        self.xvfb = None
        self.app = None
        self.lab_up = False

    # --- set-up and tear-down ---

    def lab_env(self):
        # The segment is this process's: removed by the next lab to start if it is killed.
        return dict(os.environ, ARDVIX_LAB_STATE=self.state, ARDVIX_LAB_OWNER=str(os.getpid()))

    def wine_env(self):
        path = wine_path() + ":" + os.environ.get("PATH", "/usr/bin:/bin")
        return {
            "PATH": path, "HOME": self.home, "WINEPREFIX": self.prefix,
            "WINEDEBUG": os.environ.get("ARDVIX_WINEDEBUG", "-all"),
            "WINEDLLOVERRIDES": "mscoree=;mshtml=", "DISPLAY": self.display, "LANG": "C.UTF-8",
        }

    def in_pc(self, command):
        """The command line that runs command inside the PC namespace with the prefix's
        environment."""
        env = ["%s=%s" % item for item in self.wine_env().items()]
        drop = []
        if self.account is not None:
            # The user's own ids (changing them from root clears the capabilities), and an
            # empty bounding set, kept across exec: the wineserver started on demand has no
            # capability either.
            drop = as_account(self.account)
        return ["ip", "netns", "exec", self.name + "-pc"] + drop + ["env", "-i"] + env + command

    def start_display(self):
        self.xvfb, self.display = start_xvfb()

    def make_folders(self):
        """The program folder, HOME and the prefix, the lab account's when unprivileged:
        Wine takes only a prefix that belongs to the user running it, and a folder's
        permissions then hold for its programs."""
        if self.unprivileged:
            self.account = lab_account()
        for folder in (self.programs, self.home, self.prefix):
            os.makedirs(folder)
            if self.account is not None:
                os.chown(folder, *self.account)

    def up(self):
        self.make_folders()
        options = ["--move-address", "--host-addr", OCCUPIED_ADDRESS + "/16",
                   "--mute-addr", MUTE_ADDRESS + "/16"]
        if self.batch:
            self.devices_file = os.path.join(self.workdir, "devices.txt")
            with open(DEVICES, encoding="utf-8") as demo:
                lines = demo.read().rstrip("\n").split("\n")
            with open(self.devices_file, "w", encoding="utf-8") as out:
                out.write("\n".join(lines + BATCH_CAMERAS) + "\n")
            options += ["--devices", self.devices_file]
        if self.generate:
            empty = os.path.join(self.workdir, "no-devices.txt")
            open(empty, "w").close()
            options = ["--devices", empty, "--generate", str(self.generate), "--move-address"]
        if self.mixed:
            empty = os.path.join(self.workdir, "no-devices.txt")
            open(empty, "w").close()
            options = ["--devices", empty] + [
                word for kind in MIXED for word in ("--generate" + MIXED_OPTION[kind], "5")]
        if self.hostile:
            self.devices_file = os.path.join(self.workdir, "devices.txt")
            with open(self.devices_file, "w", encoding="utf-8") as out:
                out.write("\n".join(HOSTILE_DEVICES) + "\n")
            options = ["--devices", self.devices_file, "--move-address"]
        if self.loss:
            options += ["--loss", str(self.loss), "--seed", str(self.seed)]
        run([LAB, "up", self.name, "--camsim", self.camsim, "--max-seconds", "600"] + options,
            env=self.lab_env())
        self.lab_up = True
        if not self.generate and not self.mixed and not self.hostile:
            extra = [("host", OTHER_PING_HOLDER + "/24"), ("mute", OTHER_MUTE_HOLDER + "/24")]
            if self.batch:
                extra.append(("mute", BATCH_MUTE_HOLDER + "/16"))
            for role, address in extra:
                run(["ip", "-n", "%s-%s" % (self.name, role), "addr", "add", address, "dev",
                     "eth0"])
        self.start_display()
        for program in ("ardvix.exe", "control_probe.exe", "text_codec_check.exe",
                        "file_open_check.exe"):
            shutil.copy(os.path.join(self.win64_dir, program), self.programs)
            if self.account is not None:
                os.chown(os.path.join(self.programs, program), *self.account)
        started = time.monotonic()
        run_wine(self.in_pc(["wine64", "wineboot", "-i"]), timeout=120)
        self.prefix_seconds = time.monotonic() - started
        # The templates' dialog font and the message boxes' font, shown with a Korean face
        # that Linux has (a Korean Windows has Korean faces and links its fonts to them).
        substitutes = r"HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontSubstitutes"
        run_wine(self.in_pc(["wine64", "reg", "add", substitutes, "/v", "굴림", "/t", "REG_SZ",
                             "/d", KOREAN_FACE, "/f"]))
        # A crash ends the program at once with a backtrace on its standard error, instead
        # of a crash dialog that nobody closes (the test would see only a window that no
        # longer answers).
        run_wine(self.in_pc(["wine64", "reg", "add", r"HKCU\Software\Wine\WineDbg", "/v",
                             "ShowCrashDialog", "/t", "REG_DWORD", "/d", "0", "/f"]))
        run_wine(self.in_pc(["wine64", "reg", "add", r"HKCU\Control Panel\Desktop\WindowMetrics",
                             "/v", "MessageFont", "/t", "REG_BINARY", "/d",
                             logfont(KOREAN_FACE, -12), "/f"]))

    def down(self):
        if self.app is not None and self.app.poll() is None:
            # Only this prefix's programs: the wineserver of our own prefix ends them.
            run_wine(self.in_pc(["wineserver", "-k"]), check=False, timeout=30)
            try:
                self.app.wait(timeout=10)
            except subprocess.TimeoutExpired:
                self.app.send_signal(signal.SIGKILL)
                self.app.wait(timeout=10)
        if self.display:
            run_wine(self.in_pc(["wineserver", "-k"]), check=False, timeout=30)
        if self.xvfb is not None and self.xvfb.poll() is None:
            self.xvfb.terminate()
            self.xvfb.wait(timeout=10)
        if self.lab_up:
            run([LAB, "down", self.name], env=self.lab_env(), check=False)
        shutil.rmtree(self.workdir, ignore_errors=True)

    # --- the program and its window ---

    def start_app(self):
        started = time.monotonic()
        self.app = subprocess.Popen(self.in_pc(["wine64", os.path.join(self.programs,
                                                                        "ardvix.exe")]),
                                    cwd=self.programs, stdout=subprocess.DEVNULL,
                                    stderr=open(self.app_log_path(), "ab"))
        self.probe("wait", CAPTION, "30")
        return time.monotonic() - started

    def app_log_path(self):
        """Where the program's standard error goes: Wine's messages, the channels named by
        ARDVIX_WINEDEBUG (say "+seh,+loaddll") and the debugger's backtrace of a crash. The
        file named by ARDVIX_WINE_LOG, else one in the lab's directory."""
        return os.environ.get("ARDVIX_WINE_LOG") or os.path.join(self.workdir, "ardvix.log")

    def crash_report(self):
        """The lines of the program's log that tell of an unhandled exception and where it
        happened; the log's last lines when the program ended otherwise; else nothing."""
        try:
            with open(self.app_log_path(), "rb") as f:
                lines = f.read().decode("utf-8", "replace").splitlines()
        except OSError:
            return []
        for i, line in enumerate(lines):
            if "Unhandled" in line:
                return [l for l in lines[i:] if "fixme:" not in l][:40]
        if self.app is not None and self.app.poll() is not None:
            return [l for l in lines if "fixme:" not in l][-15:]  # how it ended
        return []

    def probe(self, *args, check=True):
        """Runs control_probe.exe with these arguments; gives its output. Under Wine a read
        across processes now and then fails once while the window is busy: a read (text,
        rows, ...) that fails is tried twice more, an action (click, settext, setip) that
        found no window or control, or could not post, and so did nothing, once more; each
        a second apart, with the reason printed. "wait" and "gone" have their own time-outs."""
        command = self.in_pc(["wine64", os.path.join(self.programs, "control_probe.exe")] +
                             list(args))
        attempts = 1
        if check and args[0] in ("text", "rows", "rowpoint", "selected", "progress", "enabled",
                                 "items"):
            attempts = 3
        elif check and args[0] in ("click", "settext", "setip", "select"):
            attempts = 2
        for attempt in range(attempts):
            try:
                return run_wine(command, check=check, timeout=60)
            except RuntimeError as error:
                if attempt + 1 == attempts:
                    raise
                print("control_probe %s: %s; once more" % (" ".join(args), error))
                time.sleep(1)

    def rows(self):
        out = self.probe("rows", CAPTION, str(IDC_DEVICE_LIST))
        return [line.split("\t") for line in out.splitlines() if line]

    def double_click_row(self, row):
        x, y = self.probe("rowpoint", CAPTION, str(IDC_DEVICE_LIST), str(row)).split()
        self.xdotool("mousemove", x, y, "click", "--repeat", "2", "--delay", "80", "1")

    def click_row(self, row, button=1, ctrl=False):
        """A real click on a row of the device list (with Ctrl held: added to the selection)."""
        x, y = self.probe("rowpoint", CAPTION, str(IDC_DEVICE_LIST), str(row)).split()
        if ctrl:
            self.xdotool("mousemove", x, y, "keydown", "ctrl", "click", str(button), "keyup",
                         "ctrl")
        else:
            self.xdotool("mousemove", x, y, "click", str(button))

    def xdotool(self, *args):
        run(["xdotool"] + list(args), env=dict(os.environ, DISPLAY=self.display))

    def load_row(self, row, mac):
        """Double-clicks a row until its device is in the form. On a loaded machine X may
        deliver the two clicks too far apart (or the first only activates the window, there
        being no window manager): one more double click then, said in the output."""
        loaded = lambda: self.probe("text", CAPTION, str(IDC_MAC)).strip().upper() == mac
        # The form keeps the MAC of a camera it held before (a change forgets the camera,
        # not the form's texts): emptied, it shows the MAC again only when this row loads.
        self.probe("settext", CAPTION, str(IDC_MAC), "")
        self.double_click_row(row)
        try:
            wait_for(loaded, 10, "the double-clicked camera loaded into the form")
        except AssertionError:
            print("double click not taken within 10 s: once more")
            self.double_click_row(row)
            wait_for(loaded, 10, "the double-clicked camera loaded into the form")

    def wait_message(self, seconds, screenshot=None):
        """The text of the message box that opens within seconds; the box is then closed."""
        self.probe("wait", MESSAGE_BOX, str(seconds))
        if screenshot:
            time.sleep(0.5)  # drawn
            self.screenshot(screenshot)
        text = self.probe("text", MESSAGE_BOX, str(MESSAGE_TEXT_ID)).strip()
        print("message box: " + text)
        self.probe("click", MESSAGE_BOX, "1")  # its OK button
        self.probe("gone", MESSAGE_BOX, "10")
        return text

    def screenshot(self, path):
        os.makedirs(os.path.dirname(os.path.abspath(path)), exist_ok=True)
        run(["import", "-display", self.display, "-window", "root", path])

    def prefix_pids(self):
        """(pid, command line) of every process of this prefix."""
        found = []
        for pid in filter(str.isdigit, os.listdir("/proc")):
            try:
                with open("/proc/%s/environ" % pid, "rb") as f:
                    if ("WINEPREFIX=" + self.prefix).encode() not in f.read().split(b"\0"):
                        continue
                with open("/proc/%s/cmdline" % pid, "rb") as f:
                    line = f.read().replace(b"\0", b" ").decode("utf-8", "replace").strip()
            except OSError:
                continue
            found.append((int(pid), line))
        return found

    def prefix_processes(self, word):
        """Command lines of this prefix's processes that hold word (case-insensitive)."""
        return [line for _, line in self.prefix_pids() if word.lower() in line.lower()]

    def pc_exec(self, *command, check=True):
        """A command of the lab's PC namespace (not of the prefix), as root."""
        return run(["ip", "netns", "exec", self.name + "-pc"] + list(command), check=check)

    def device_addresses(self):
        """The IPv4 addresses the simulated cameras hold."""
        out = run(["ip", "-n", self.name + "-cams", "-4", "-o", "addr", "show", "dev",
                   "eth0"]).stdout
        return {line.split()[3].split("/")[0] for line in out.splitlines()}

    def requests(self, command):
        """The camsim log lines of requests of this command that came from the PC."""
        return [line for line in self.camsim_log().splitlines()
                if " rx %s:" % PC_ADDRESS in line and "cmd=" + command in line]

    def change_address(self, address, password=None, screenshot=None):
        """Fills the form's address (and password), presses "IP Change" and gives the text
        of the box that answers."""
        if password is not None:
            self.probe("settext", CAPTION, str(IDC_PASSWORD), password)
        self.probe("setip", CAPTION, str(IDC_IP_ADDRESS), address)
        self.probe("click", CAPTION, str(IDC_IP_CHANGE))
        return self.wait_message(PROBE_WAIT, screenshot)

    def load_device(self, ip, mac):
        """Double-clicks the row of this device until it is in the form."""
        row = wait_for(lambda: [i for i, r in enumerate(self.rows())
                                if (r[0], r[1].upper()) == (ip, mac)], 30,
                       "%s listed at %s" % (mac, ip))[0]
        self.load_row(row, mac)

    def sent_addresses(self):
        """The new addresses of the ipaddrset requests that came from the PC, in order."""
        found = []
        for line in self.requests("ipaddrset"):
            data = bytes.fromhex(line.split("hex=", 1)[1].split()[0])
            start = data.find(b"address ")
            if start >= 0:
                found.append(data[start + 8:data.index(b"\n", start)].decode("ascii", "replace"))
        return found

    def camsim_log(self):
        with open(os.path.join(self.state, self.name, "camsim.log"), encoding="utf-8",
                  errors="replace") as f:
            return f.read()

    def report_failure(self, error):
        """Prints a failed check and what tells why: how the program ended or crashed, its
        log box's last lines, what the simulated cameras last received and sent, and what
        of the prefix still runs (a command the program waits for shows there)."""
        print("FAIL " + str(error))
        if self.app is not None and self.app.poll() is not None:
            print("  the program has ended, status %d" % self.app.returncode)
        for line in self.crash_report():
            print("  crash: " + line)
        if self.app is not None and self.app.poll() is None:
            # The probe's own lines (socket errors among them) are in the log box.
            log = self.probe("text", CAPTION, str(IDC_LOG), check=False)
            for line in [l for l in log.splitlines() if l.strip()][-12:]:
                print("  log: " + line)
        try:
            for line in self.camsim_log().splitlines()[-8:]:
                print("  camsim: " + line)
        except OSError:
            pass  # no lab segment, or it never came up
        for line in self.prefix_processes(""):
            print("  running: " + line)


def check(condition, message):
    if not condition:
        raise AssertionError(message)
    print("ok  " + message)


def wait_for(condition, seconds, what):
    deadline = time.monotonic() + seconds
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > deadline:
            raise AssertionError("timed out after %d s waiting for %s" % (seconds, what))
        time.sleep(0.5)


def check_normal_user(lab):
    """Every process of the prefix, the wineserver and the program among them, runs as the
    lab's user, without any capability; the namespace lets that user's group open the ICMP
    datagram socket."""
    uid, gid = lab.account
    processes = lab.prefix_pids()
    names = " ".join(line for _, line in processes)
    check("wineserver" in names and "ardvix.exe" in names,
          "the wineserver and the program are among the prefix's %d processes" % len(processes))
    wrong = []
    for pid, line in processes:
        try:
            status = process_status(pid)
        except OSError:
            continue  # ended meanwhile
        mismatch = account_mismatch(status, lab.account)
        if mismatch:
            wrong.append("%d %s (%s)" % (pid, line, ", ".join(mismatch)))
    check(not wrong, "each runs as %s (uid %d, gid %d) without any capability%s" %
          (LAB_USER, uid, gid, "".join("\n    " + w for w in wrong)))
    low, high = map(int, lab.pc_exec("cat", "/proc/sys/net/ipv4/ping_group_range").stdout.split())
    check(low <= gid <= high, "the PC namespace's ping_group_range (%d %d) holds gid %d" %
          (low, high, gid))


def finish(lab):
    """Exit: the program says farewell and ends."""
    lab.probe("click", CAPTION, str(IDOK_EXIT))
    started = time.monotonic()
    lab.app.wait(timeout=30)
    print("ended %.1f s after Exit" % (time.monotonic() - started))
    check(lab.app.returncode == 0, "the program ended with status 0")
    farewells = [line for line in lab.camsim_log().splitlines()
                 if " rx %s:" % PC_ADDRESS in line and "cmd=destroyee" in line]
    check(len(farewells) == 2, "Exit: two farewells reached the devices, as on Linux (Exit, end)")
    return 0


def same_subnet(lab, screenshots):
    """The main use on the static camera in the PC's own subnet: the refusals first, then
    the change; each on the camera loaded afresh."""
    for password, address, expected in (
            ("4321", FREE_ADDRESS, WRONG_PASSWORD),
            ("1234", OCCUPIED_ADDRESS, OCCUPIED),
            # Seen through the neighbour table (GetIpNetTable2) only.
            ("1234", MUTE_ADDRESS, OCCUPIED)):
        lab.load_device(*STATIC_CAMERA)
        shot = None
        if screenshots and expected == WRONG_PASSWORD:
            shot = os.path.join(screenshots, "windows_message.png")
        message = lab.change_address(address, password, shot)
        check(message == expected, "IP Change to %s with password %s: \"%s\"" %
              (address, password, message))
    # The operator corrects the address while the probe runs, to the DHCP camera's: the
    # change goes ahead with the address that was probed.
    lab.load_device(*STATIC_CAMERA)
    confirmations = len(lab.requests("pwconfirm"))
    lab.probe("settext", CAPTION, str(IDC_PASSWORD), "1234")
    lab.probe("setip", CAPTION, str(IDC_IP_ADDRESS), FREE_ADDRESS)
    lab.probe("click", CAPTION, str(IDC_IP_CHANGE))
    wait_for(lambda: len(lab.requests("pwconfirm")) > confirmations, 10, "the pwconfirm")
    time.sleep(1)
    lab.probe("setip", CAPTION, str(IDC_IP_ADDRESS), VIDEO_CAMERA[0])
    edited = lab.probe("text", CAPTION, str(IDC_IP_ADDRESS)).strip()
    check(edited == VIDEO_CAMERA[0] and not window_exists(lab, MESSAGE_BOX),
          "the address field reads %s while the probe runs" % edited)
    message = lab.wait_message(PROBE_WAIT, None)
    check(message == "Camera changed IP Address",
          "IP Change to %s, edited to %s during the probe: \"%s\"" %
          (FREE_ADDRESS, VIDEO_CAMERA[0], message))
    check(lab.sent_addresses() == [FREE_ADDRESS],
          "the ipaddrset carried the probed address, not the edited one (%s)" %
          lab.sent_addresses())
    moved = wait_for(lambda: [r for r in lab.rows() if r[1].upper() == STATIC_CAMERA[1] and
                              r[0] == FREE_ADDRESS], 30, "the camera listed at its new address")
    check(len(moved) == 1, "the camera is listed again at %s" % FREE_ADDRESS)
    check(len(lab.requests("ipaddrset")) == 1,
          "one ipaddrset reached the camera (none for the refusals)")


def ping_console(lab, address, screenshots):
    """"Ping": Windows' ping in a console window of its own, from the camera's adapter."""
    lab.probe("setip", CAPTION, str(IDC_IP_ADDRESS), address)
    lab.probe("click", CAPTION, str(IDC_PING))
    consoles = wait_for(lambda: [p for p in lab.prefix_processes("cmd.exe") if "ping" in p],
                        20, "the console of the Ping button")
    print("console: " + " | ".join(consoles))
    check(any(" /k ping -n 4 -S %s %s" % (PC_ADDRESS, address) in p for p in consoles),
          "Ping opens a console that stays (cmd /k) with Windows' ping: four echo requests "
          "to %s from the adapter the camera answered on" % address)
    # Wine's own ping.exe runs in it (what it prints is shown in the console only).
    time.sleep(1)
    print("ping.exe seen: %s" % (lab.prefix_processes("ping.exe") or "no (already ended)"))
    if screenshots:
        time.sleep(4)  # the four echo requests
        lab.screenshot(os.path.join(screenshots, "windows_ping.png"))


def other_subnet(lab):
    """The field laptop: the PC has no default route and the camera is moved into another
    subnet of its segment. Windows routes echo requests and only an administrator adds
    routes, so without a route there the new address cannot be probed where the camera
    is: the change is refused and nothing is sent (its silence must not read as "free";
    a host holds the address tried). With the on-link route an administrator adds
    (netsh interface ipv4 add route 10.99.0.0/24 "<adapter>"), as on Linux: one that a
    host of that subnet holds is refused as occupied, whether the host answers ping or
    ignores echo requests; a free one lets the camera move and be listed there again."""
    check("default" not in lab.pc_exec("ip", "-4", "route", "show").stdout,
          "the PC has no default route")
    mac = STATIC_CAMERA[1]
    lab.load_device(FREE_ADDRESS, mac)
    lab.probe("settext", CAPTION, str(IDC_PASSWORD), "1234")
    # A gateway of the new subnet (10.99.0.0/16 with the camera's mask): the address rule
    # refuses one outside it.
    lab.probe("setip", CAPTION, str(IDC_GATEWAY), OTHER_GATEWAY)
    changes_before = len(lab.requests("ipaddrset"))

    def refused(name, address, expected):
        message = lab.change_address(address)
        check(message == expected, "other subnet, %s (%s): \"%s\"" % (name, address, message))
        check(lab.probe("text", CAPTION, str(IDC_STATUS)).strip() == expected,
              "the status line says so")
        check(lab.probe("enabled", CAPTION, str(IDC_IP_CHANGE)).strip() == "1",
              "\"IP Change\" can be pressed again")
        check(len(lab.requests("ipaddrset")) == changes_before and
              FREE_ADDRESS in lab.device_addresses(), "nothing was sent, the camera stayed")

    refused("no route there, a host holds it", OTHER_PING_HOLDER, NO_OUTCOME)
    lab.pc_exec("ip", "route", "add", OTHER_PING_HOLDER.rsplit(".", 1)[0] + ".0/24", "dev", "eth0")
    # (The Linux lab's third case, the holder resolved shortly before, reads the same here:
    # under Wine the neighbour table comes from /proc/net/arp, without the entries' age.)
    for name, address in (("holder answers ping", OTHER_PING_HOLDER),
                          ("holder ignores echo", OTHER_MUTE_HOLDER)):
        # Each case starts from an empty ARP cache, whatever the program could flush.
        lab.pc_exec("ip", "neigh", "flush", "all")
        refused("on-link route, " + name, address, OCCUPIED)
    message = lab.change_address(OTHER_FREE)
    check(message == "Camera changed IP Address",
          "other subnet, free address %s: \"%s\"" % (OTHER_FREE, message))
    moved = wait_for(lambda: [r[0] for r in lab.rows() if r[1].upper() == mac] == [OTHER_FREE],
                     30, "the camera listed at %s" % OTHER_FREE)
    check(moved, "the camera is listed again, at %s only" % OTHER_FREE)
    addresses = lab.device_addresses()
    check(OTHER_FREE in addresses and FREE_ADDRESS not in addresses,
          "the camera holds %s and no longer %s" % (OTHER_FREE, FREE_ADDRESS))
    check(len(lab.requests("ipaddrset")) == changes_before + 1, "one more ipaddrset")


def open_batch_dialog(lab, macs):
    """Selects the rows of these cameras with real clicks (the first one, then each other
    with Ctrl held), and chooses "Re-address selected..." (its access key R) from the menu
    of a selected row."""
    rows = lab.rows()
    wanted = [i for i, r in enumerate(rows) if r[1].upper() in macs]
    check(len(wanted) == len(macs), "the %d cameras of the batch are listed" % len(macs))
    def click_all():
        for i, row in enumerate(wanted):
            if i:
                # Apart by more than the double-click time (500 ms): a second click that
                # soon is a double click, which does not select.
                time.sleep(0.7)
            lab.click_row(row, ctrl=i > 0)

    click_all()
    selected = lambda: [int(r) for r in lab.probe("selected", CAPTION,
                                                  str(IDC_DEVICE_LIST)).split()]
    if sorted(selected()) != wanted:
        # A click taken as the first of a double click, or for the window's activation.
        print("selection %s, not %s: the rows clicked once more" % (selected(), wanted))
        time.sleep(0.7)
        click_all()
    check(sorted(selected()) == wanted, "clicks select the %d rows" % len(wanted))
    lab.click_row(wanted[-1], button=3)
    time.sleep(0.5)  # the menu is up and its own loop takes the key
    lab.xdotool("key", "r")
    try:
        lab.probe("wait", BATCH_DIALOG, "10")
    except RuntimeError:
        print("no dialog within 10 s after the menu's R: the menu once more")
        lab.xdotool("key", "Escape")
        lab.click_row(wanted[-1], button=3)
        time.sleep(1)
        lab.xdotool("key", "r")
        lab.probe("wait", BATCH_DIALOG, "10")
    return wanted


def batch_readdress(lab):
    """Ten cameras re-addressed from the row menu's dialog: nine move to consecutive
    addresses from the first one on, past the one a host holds (it ignores ping); the one
    with another password is refused and stays; the results are read back from the
    dialog's table, saved as CSV through the system's save dialog, and the list shows the
    cameras at their new addresses."""
    macs = [line.split()[1].split("=")[1].upper() for line in BATCH_CAMERAS]
    wait_for(lambda: len(lab.rows()) == len(demo_devices(lab.devices_file)), 30,
             "every device listed again")
    old_address = {r[1].upper(): r[0] for r in lab.rows()}
    changes_before = len(lab.requests("ipaddrset"))
    wanted = open_batch_dialog(lab, set(macs))
    results = lambda: [r for r in (line.split("\t") for line in lab.probe(
        "rows", BATCH_DIALOG, str(IDC_RA_RESULTS)).splitlines()) if len(r) == 4]
    listed_macs = [r[1].upper() for i, r in enumerate(lab.rows()) if i in wanted]
    check([r[0].upper() for r in results()] == listed_macs,
          "the dialog lists the selected cameras in list order")
    check(lab.probe("text", BATCH_DIALOG, str(IDC_RA_MASK)).strip() == "255.255.0.0" and
          lab.probe("text", BATCH_DIALOG, str(IDC_RA_GATEWAY)).strip() == "10.77.0.254",
          "mask and gateway come from the first selected camera")

    lab.probe("setip", BATCH_DIALOG, str(IDC_RA_FIRST), BATCH_FIRST)
    lab.probe("settext", BATCH_DIALOG, str(IDC_RA_PASSWORD), "1234")
    started = time.monotonic()
    lab.probe("click", BATCH_DIALOG, str(IDC_RA_START))
    done = wait_for(lambda: (lambda rows: rows if len(rows) == len(macs) and
                             all(r[3] for r in rows) else None)(results()),
                    BATCH_WAIT, "a result for every camera")
    print("batch of %d took %.1f s; status: %s" % (
        len(done), time.monotonic() - started,
        lab.probe("text", BATCH_DIALOG, str(IDC_RA_STATUS)).strip()))
    by_mac = {r[0].upper(): r for r in done}
    check(by_mac[BATCH_ODD_CAMERA][3] == "Password refused",
          "the camera with another password: \"%s\"" % by_mac[BATCH_ODD_CAMERA][3])
    changed = [r for r in done if r[0].upper() != BATCH_ODD_CAMERA]
    odd_index = [r[0].upper() for r in done].index(BATCH_ODD_CAMERA)
    expected_new = BATCH_PLAN[:odd_index] + BATCH_PLAN[odd_index + 1:]
    check([r[3] for r in changed] == ["Changed"] * 9 and [r[2] for r in changed] == expected_new,
          "nine changed, to %s..%s in list order, past %s and the refused camera's address" %
          (expected_new[0], expected_new[-1], BATCH_MUTE_HOLDER))
    check(all(r[1] == old_address[r[0].upper()] for r in done), "the old addresses as listed")
    position, low, high = lab.probe("progress", BATCH_DIALOG, str(IDC_RA_PROGRESS)).split()
    check(position == high and int(high) > int(low), "the progress bar is full (%s of %s..%s)" %
          (position, low, high))
    sent = lab.sent_addresses()[changes_before:]
    check(sent == expected_new, "the cameras were sent exactly these addresses, none held: %s" %
          " ".join(sent))
    addresses = lab.device_addresses()
    check(all(a in addresses for a in expected_new) and BATCH_MUTE_HOLDER not in addresses and
          old_address[BATCH_ODD_CAMERA] in addresses,
          "the cameras hold their new addresses; the refused one its old")

    # The results saved through the system's save dialog: its file name field filled and
    # its Save button pressed.
    path = os.path.join(lab.programs, "site.csv")
    check(lab.probe("enabled", BATCH_DIALOG, str(IDC_RA_SAVE)).strip() == "1",
          "\"Save CSV...\" can be pressed")
    lab.probe("click", BATCH_DIALOG, str(IDC_RA_SAVE))
    lab.probe("wait", SAVE_DIALOG, "20")
    lab.probe("settext", SAVE_DIALOG, str(SAVE_FILE_NAME), "Z:" + path.replace("/", "\\"))
    lab.probe("click", SAVE_DIALOG, "1")
    wait_for(lambda: os.path.exists(path) and os.path.getsize(path) > 0, 20, "the CSV file")
    lab.probe("gone", SAVE_DIALOG, "10")
    with open(path, newline="", encoding="utf-8") as saved:
        lines = saved.read().split("\r\n")
    check(lines[0] == "MAC Address,Old IP Address,New IP Address,Result" and
          lines[1:1 + len(done)] == [",".join(r) for r in done],
          "the CSV holds the header and the table's rows")
    if lab.account is not None:
        check(os.stat(path).st_uid == lab.account[0], "written by the lab's user")

    lab.probe("click", BATCH_DIALOG, str(IDCANCEL))
    lab.probe("gone", BATCH_DIALOG, "10")
    listed = wait_for(lambda: (lambda r: r if len(r) == len(old_address) else None)(lab.rows()),
                      30, "every device listed again")
    listed_at = {r[1].upper(): r[0] for r in listed}
    check(all(listed_at[r[0].upper()] == r[2] for r in changed) and
          listed_at[BATCH_ODD_CAMERA] == old_address[BATCH_ODD_CAMERA],
          "the list shows each camera at its new address, the refused one at its old")


def video_settings(lab):
    """"Video Set": the dialog's drop-downs hold the Korean items; the choice is sent to the
    camera with the password, whose answer is told in a box: taken, or refused."""
    lab.load_device(*VIDEO_CAMERA)
    for password, expected in (("4321", "Camera changed Video Set"),
                               ("0000", "Password Incorrect~!")):
        lab.probe("settext", CAPTION, str(IDC_PASSWORD), password)
        lab.probe("click", CAPTION, str(IDC_VIDEO_SET))
        lab.probe("wait", VIDEO_DIALOG, "20")
        items = [lab.probe("items", VIDEO_DIALOG, str(i)).splitlines()
                 for i in (IDC_FRAME_RATE, IDC_KEY_FRAME_RATE, IDC_QUALITY)]
        check(items == [["고화질", "고속화면"], ["1", "2", "3", "4", "5"],
                        ["300 Kbps(권장)", "200 Kbps", "100 Kbps"]],
              "the video settings' drop-downs hold their items: %s" % items)
        for control, index in ((IDC_FRAME_RATE, 1), (IDC_KEY_FRAME_RATE, 2), (IDC_QUALITY, 2)):
            lab.probe("select", VIDEO_DIALOG, str(control), str(index))
        before = len(lab.requests("videosetc"))
        lab.probe("click", VIDEO_DIALOG, "1")  # Send
        lab.probe("gone", VIDEO_DIALOG, "10")
        message = lab.wait_message(20)
        check(message == expected, "video settings sent with password %s: \"%s\"" %
              (password, message))
        sent = lab.requests("videosetc")[before:]
        data = bytes.fromhex(sent[-1].split("hex=", 1)[1].split()[0]) if sent else b""
        check(len(sent) == 1 and (VIDEO_CAMERA[1] + "1921443100").encode() in data,
              "one videosetc to the camera with the chosen settings (192144, 3, 100)")


FIND_DIALOG = "Find IP"
HELP_DIALOG = "Help"
IDC_SAVE = 1030  # hidden: a click on its place reaches the window's background
IDC_VIDEO_SET = 1025
SAVED_LINE = 96 + 2  # a cam.lst line: 96 bytes and CR LF


def window_exists(lab, caption):
    try:
        lab.probe("wait", caption, "0")
        return True
    except RuntimeError:
        return False


def window_menu(lab, screenshots):
    """The commands of the hidden buttons from the window's menu (a right click on the
    window's background opens the system menu) and from the row menu, each by its access
    key: the boxes open and "Save list" appends the list to cam.lst. "Video settings..."
    is greyed out until a device is selected."""
    saved = os.path.join(lab.programs, "cam.lst")
    size = lambda: os.path.getsize(saved) if os.path.exists(saved) else 0
    rows = len(lab.rows())

    def menu_shown():
        try:
            lab.probe("menu", "-", "3")
            return True
        except RuntimeError:
            return False

    def open_menu(right_click, what):
        # Without a window manager the first click after a box has closed may only
        # activate the window: one more right click then, said in the output.
        for attempt in range(3):
            right_click()
            if menu_shown():
                time.sleep(0.3)  # its own loop takes the key
                return
            print("%s not shown: once more" % what)
        raise AssertionError("the %s did not open" % what)

    def background_menu():
        x, y = lab.probe("point", CAPTION, str(IDC_SAVE)).split()
        open_menu(lambda: lab.xdotool("mousemove", x, y, "click", "3"), "window menu")

    def row_menu():
        open_menu(lambda: lab.click_row(0, button=3), "row menu")

    # A click on the list takes the selection back: the item is greyed out.
    lab.click_row(0)
    wait_for(lambda: lab.probe("enabled", CAPTION, str(IDC_VIDEO_SET)).strip() == "0", 10,
             "no device selected")
    background_menu()
    if screenshots:
        lab.screenshot(os.path.join(screenshots, "windows_menu.png"))
    lab.xdotool("key", "v")
    time.sleep(1.5)
    check(not window_exists(lab, VIDEO_DIALOG),
          "\"Video settings...\" does nothing while no device is selected")
    # Closes the menu if the key left it open: a click outside it, on the disabled status
    # line, which does nothing otherwise (Escape would reach the window as Cancel).
    x, y = lab.probe("point", CAPTION, str(IDC_STATUS)).split()
    lab.xdotool("mousemove", x, y, "click", "1")
    time.sleep(0.5)

    for opener, key, dialog, close in ((background_menu, "f", FIND_DIALOG, IDCANCEL),
                                       (background_menu, "h", HELP_DIALOG, IDOK_EXIT),
                                       (row_menu, "h", HELP_DIALOG, IDOK_EXIT)):
        opener()
        lab.xdotool("key", key)
        lab.probe("wait", dialog, "10")
        lab.probe("click", dialog, str(close))
        lab.probe("gone", dialog, "10")
        print("menu item %s: \"%s\" opened and closed" % (key.upper(), dialog))

    for opener in (background_menu, row_menu):
        before = size()
        opener()
        lab.xdotool("key", "l")  # S is the system menu's Size
        wait_for(lambda: size() == before + rows * SAVED_LINE, 10,
                 "\"Save list\" appending %d rows to cam.lst" % rows)
    check(size() == 2 * rows * SAVED_LINE, "\"Save list\" from both menus: %d lines" % (2 * rows))

    lab.load_device(*VIDEO_CAMERA)
    for opener in (background_menu, row_menu):
        opener()
        lab.xdotool("key", "v")
        lab.probe("wait", VIDEO_DIALOG, "10")
        lab.probe("click", VIDEO_DIALOG, str(IDCANCEL))
        lab.probe("gone", VIDEO_DIALOG, "10")
    check(True, "\"Video settings...\" opens the video box from both menus for the selected "
          "device")


# The mixed segment: five generated devices of each kind, by the second group of their MAC.
MIXED = {"CA": "announcement", "CB": "ONVIF", "CC": "both"}
MIXED_OPTION = {"CA": "", "CB": "-onvif", "CC": "-both"}
VENDOR_COLUMN, FOUND_BY_COLUMN = 7, 8


def mixed_segment(lab):
    """IP Find and ardvix.exe find on announced, ONVIF-only and both: one row per MAC."""
    expected = {"02:%s:00:00:00:%02X" % (kind, i): found_by
                for kind, found_by in MIXED.items() for i in range(1, 6)}
    lab.probe("click", CAPTION, str(IDC_IP_FIND))
    rows = wait_for(lambda: (lambda r: r if len(r) >= len(expected) and
                             all(len(row) > FOUND_BY_COLUMN for row in r) else None)(lab.rows()),
                    60, "%d devices in the list" % len(expected))
    # The late answers of the other copies: nothing more is listed.
    time.sleep(4)
    rows = lab.rows()
    if lab.loss:
        lost = sum("(loss)" in line for line in lab.camsim_log().splitlines())
        check(lost > 0, "the devices' lossy links dropped %d datagrams" % lost)
    listed = {r[1].upper(): r[FOUND_BY_COLUMN] for r in rows}
    check(len(rows) == len(expected) and listed == expected,
          "IP Find lists each of the %d devices once with how it was found (%s)" %
          (len(expected), sorted(listed.items())))
    check(all(r[VENDOR_COLUMN] == "Locally administered" for r in rows),
          "the vendor column from the embedded registry")
    exe = os.path.join(lab.programs, "ardvix.exe")
    done = subprocess.run(lab.in_pc(["wine64", exe, "find", "--format", "csv"]),
                          capture_output=True, timeout=180, cwd=lab.programs)
    found = {r["mac"].upper(): r["found_by"] for r in
             csv.DictReader(io.StringIO(done.stdout.decode("utf-8", "replace"), newline=""))}
    check(done.returncode == 0 and found == expected,
          "ardvix.exe find lists the same devices with found_by (%d rows)" % len(found))


def lossy_discovery(lab, count, seed):
    """One "IP Find" on devices that lose datagrams both ways: nearly all listed, once,
    and the status line counts what the list holds."""
    started = time.monotonic()
    wait_for(lambda: len(lab.rows()) >= count - 2 or None, 150,
             "at least %d of %d devices in the list" % (count - 2, count))

    def settled():
        status, listed = lab.probe("text", CAPTION, str(IDC_STATUS)).strip(), len(lab.rows())
        return (status, listed) if status == "%d devices" % listed else None

    # The count comes once no answer lists a new device for a few seconds.
    status, listed = wait_for(settled, 120, "a status line that counts the rows")
    rows = lab.rows()
    print("seed %d: %d of %d listed, \"%s\", %.1f s after IP Find" %
          (seed, len(rows), count, status, time.monotonic() - started))
    check(len(rows) >= count - 2 and len({r[1].upper() for r in rows}) == len(rows),
          "at %.0f %% loss each way, one IP Find lists %d of %d devices, each once" %
          (lab.loss * 100, len(rows), count))
    # The devices with at least one answer that their lossy link let through.
    answering = {words[2].split(":")[0] for words in
                 (line.split() for line in lab.camsim_log().splitlines())
                 if len(words) > 2 and words[1] == "tx" and "note=announce" in words}
    check({r[0] for r in rows} == answering,
          "the list holds exactly the %d devices whose answer got through" % len(answering))
    check(len(lab.requests("cryptomac")) == 6,
          "six copies of the discovery request (%d)" % len(lab.requests("cryptomac")))

# A hostile site: texts that are bytes no terminal, spreadsheet or decoder should obey, and a
# clone answering with another device's MAC.
HOSTILE_UNNAMED_PAIR = "00:1A:2B:3C:4D:01"  # ID "adm" + A2 E8 (a pair that names no character)
HOSTILE_CONTROLS = "00:1A:2B:3C:4D:02"  # ID "=" ESC "]0;X" BEL CR LF
HOSTILE_ONVIF = "00:1A:2B:3C:4D:03"
HOSTILE_CLONE = "00:1A:2B:3C:4D:09"
HOSTILE_CLONE_ADDRESSES = ("10.77.1.20", "10.77.1.21")
CLONE_REFUSED_STATUS = 9  # ardvix set: one MAC answers from several addresses
HOSTILE_DEVICES = [
    r"ip=10.77.1.10 mac=%s id=adm\xA2\xE8 password=1234 gateway=10.77.0.254" %
    HOSTILE_UNNAMED_PAIR,
    r"ip=10.77.1.11 mac=%s id==\x1B]0;X\x07\r\n password=1234 gateway=10.77.0.254" %
    HOSTILE_CONTROLS,
    "ip=10.77.1.12 mac=%s onvif-only name=%%40%%1B%%0A%%FF%%E2%%80%%AEcam hardware=X" %
    HOSTILE_ONVIF,
] + ["ip=%s mac=%s password=1234 gateway=10.77.0.254 move-address" % (address, HOSTILE_CLONE)
     for address in HOSTILE_CLONE_ADDRESSES]
HOSTILE_ID_HEX = {HOSTILE_UNNAMED_PAIR: "61646da2e8", HOSTILE_CONTROLS: "3d1b5d303b58070d0a"}
# Bytes a terminal obeys: C0 controls but the line feed, DEL, C1 controls (as UTF-8) and the
# bidi controls.
TERMINAL_COMMANDS = [bytes([b]) for b in range(0x20) if b != 0x0A] + [b"\x7f"] + \
    [("%c" % c).encode() for c in list(range(0x80, 0xA0)) + list(range(0x202A, 0x202F)) +
     list(range(0x2066, 0x206A)) + [0x200E, 0x200F, 0x061C]]


def hostile_site(lab):
    """IP Find and ardvix.exe on hostile device texts and a clone: every MAC listed once, the
    program alive, one clean line per device, and the clone refused everywhere."""
    macs = {HOSTILE_UNNAMED_PAIR, HOSTILE_CONTROLS, HOSTILE_ONVIF, HOSTILE_CLONE}
    lab.probe("click", CAPTION, str(IDC_IP_FIND))
    rows = wait_for(lambda: (lambda r: r if {row[1].upper() for row in r} >= macs else None)(
        lab.rows()), 60, "the %d hostile devices in the list" % len(macs))
    time.sleep(4)  # the answers to the other copies of the request
    rows = lab.rows()
    check(lab.app.poll() is None, "the program lives on after the hostile answers")
    check(len(rows) == len(macs) and {r[1].upper() for r in rows} == macs,
          "IP Find lists each MAC once (%d rows)" % len(rows))
    clone_row = [i for i, r in enumerate(rows) if r[1].upper() == HOSTILE_CLONE][0]
    shown = "\t".join(rows[clone_row])
    check(all(address in shown for address in HOSTILE_CLONE_ADDRESSES),
          "the clone's row names both addresses it answered from (%s)" % shown)

    exe = os.path.join(lab.programs, "ardvix.exe")

    def ardvix(*args, stdin=None):
        """Status and standard output; what it said on standard error is printed."""
        done = subprocess.run(lab.in_pc(["wine64", exe] + list(args)), input=stdin,
                              capture_output=True, timeout=180, cwd=lab.programs)
        if done.stderr.strip():
            print("  ardvix.exe %s said: %r" % (args[0], done.stderr.strip()[-300:]))
        ardvix.stderr = done.stderr
        return done.returncode, done.stdout

    status, table = ardvix("find")
    lines = table.replace(b"\r\n", b"\n").rstrip(b"\n").split(b"\n")
    commands = [c for c in TERMINAL_COMMANDS if c in table.replace(b"\r\n", b"\n")]
    check(status == 0 and not commands,
          "ardvix.exe find: no byte a terminal obeys in its table (%r)" % commands)
    check(len(lines) == 1 + len(macs), "one line per device under the header (%d lines)" %
          len(lines))
    status, out = ardvix("find", "--format", "csv")
    rows = list(csv.DictReader(io.StringIO(out.decode("utf-8"), newline="")))
    formulas = [cell for row in rows for cell in row.values() if cell and cell[0] in "=+-@"]
    check(status == 0 and len(rows) == len(macs) and not formulas,
          "ardvix.exe find --format csv: one row per device, no cell a spreadsheet runs (%r)" %
          formulas)
    status, out = ardvix("find", "--format", "json")
    devices = {d["mac"].upper(): d for d in json.loads(out.decode("utf-8"))}
    check(status == 0 and all(devices[mac]["id_hex"] == hexed
                              for mac, hexed in HOSTILE_ID_HEX.items()),
          "ardvix.exe find --format json parses and keeps each ID's bytes")

    password = os.path.join(lab.programs, "password.txt")
    with open(password, "w") as out:
        out.write("1234\n")
    if lab.account is not None:
        os.chown(password, *lab.account)
    status, out = ardvix("set", HOSTILE_CLONE, "--address", "10.77.9.9", "--mask", "255.255.0.0",
                         "--gateway", "10.77.0.254", "--password-file", password)
    said = (out + ardvix.stderr).decode("utf-8", "replace")
    check(status == CLONE_REFUSED_STATUS and all(a in said for a in HOSTILE_CLONE_ADDRESSES),
          "ardvix.exe set refuses the MAC heard from two addresses: status %d (%s)" %
          (status, said.strip()))
    # Its row reads "<address> (MAC also at <other>)", whichever answered first.
    lab.load_row(clone_row, HOSTILE_CLONE)
    text = lab.change_address("10.77.9.9", password="1234")
    check(all(address in text for address in HOSTILE_CLONE_ADDRESSES),
          "IP Change refuses the MAC heard from two addresses (%s)" % text)
    check(set(HOSTILE_CLONE_ADDRESSES) <= lab.device_addresses() and
          not lab.requests("ipaddrset") and not lab.requests("pwconfirm"),
          "neither clone moved, and no password or change went out")


def command_line(lab, count):
    """ardvix.exe find and set from the prefix's console, beside the window: the same
    engine, its output on the inherited standard handles, its exit statuses."""
    exe = os.path.join(lab.programs, "ardvix.exe")
    password = os.path.join(lab.programs, "password.txt")
    with open(password, "w") as out:
        out.write("1234\n")
    if lab.account is not None:
        os.chown(password, *lab.account)

    def ardvix(*args, stdin=None):
        done = subprocess.run(lab.in_pc(["wine64", exe] + list(args)), input=stdin,
                              capture_output=True, timeout=180, cwd=lab.programs)
        return done.returncode, done.stdout.decode("utf-8", "replace")

    started = time.monotonic()
    status, out = ardvix("find", "--format", "csv")
    rows = list(csv.DictReader(io.StringIO(out, newline="")))
    check(status == 0 and len(rows) == count and len({r["mac"] for r in rows}) == count,
          "ardvix.exe find lists the %d devices as CSV on its standard output (%.1f s)" %
          (len(rows), time.monotonic() - started))
    camera = "02:CA:00:00:00:01"  # the first generated device, at 10.77.1.1
    move = ["--mask", "255.255.0.0", "--gateway", "10.77.0.254"]
    status, out = ardvix("set", camera, "--address", "10.77.9.1", *move, stdin=b"4321\n")
    check(status == 3 and "password refused" in out,
          "ardvix.exe set with a wrong password from standard input: status 3 (%s)" % out.strip())
    status, out = ardvix("set", camera, "--address", "10.77.9.1", *move, "--password-file",
                         password)
    check(status == 0 and "10.77.9.1" in lab.device_addresses(),
          "ardvix.exe set moves the camera: status %d (%s)" % (status, out.strip()))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("win64_dir")
    parser.add_argument("camsim")
    parser.add_argument("--screenshots")
    parser.add_argument("--generate", type=int, default=0)
    parser.add_argument("--unprivileged", action="store_true")
    parser.add_argument("--mixed", action="store_true")
    parser.add_argument("--hostile", action="store_true")
    parser.add_argument("--loss", type=float)
    parser.add_argument("--seed", type=int, default=1)
    args = parser.parse_args()
    if args.loss and not (args.generate or args.mixed):
        parser.error("--loss goes with --generate or --mixed")
    if os.geteuid() != 0:
        print("skipped: needs root for network namespaces")
        return SKIP
    if wine_path() is None or shutil.which("Xvfb") is None or shutil.which("import") is None:
        print("skipped: needs wine64, Xvfb and ImageMagick (scripts/windows_build.sh installs Wine)")
        return SKIP

    lab = WineLab(os.path.abspath(args.win64_dir), os.path.abspath(args.camsim), args.generate,
                  args.unprivileged, batch=not (args.generate or args.mixed or args.hostile),
                  mixed=args.mixed,
                  loss=args.loss, seed=args.seed, hostile=args.hostile)
    try:
        lab.up()
        print("prefix created in %.1f s" % lab.prefix_seconds)
        codec = run_wine(lab.in_pc(["wine64", os.path.join(lab.programs,
                                                           "text_codec_check.exe")]), check=False)
        check(codec.strip().endswith(": 0 failures"),
              "the Windows CP949 codec gives the Linux codec's texts (%s)" % codec.strip())
        # The prefix's ANSI code page is Western (LANG C.UTF-8): a Korean path opened
        # through it would fail.
        written = run_wine(lab.in_pc(["wine64", os.path.join(lab.programs,
                                                             "file_open_check.exe")]),
                           check=False)
        check(written.strip().endswith(": 0 failures"),
              "a file is written under Korean folder and file names (%s)" % written.strip())
        seconds = lab.start_app()
        print("window shown %.1f s after start" % seconds)
        if args.unprivileged:
            check_normal_user(lab)
        check(os.path.exists(os.path.join(lab.programs, "ipset.txt")),
              "the interface report ipset.txt was written at start-up")
        check(lab.rows() == [], "the device list starts empty")

        if args.mixed:
            mixed_segment(lab)
            return finish(lab)
        if args.hostile:
            hostile_site(lab)
            return finish(lab)
        lab.probe("click", CAPTION, str(IDC_IP_FIND))
        if args.generate and args.loss:
            lossy_discovery(lab, args.generate, args.seed)
            return finish(lab)
        if args.generate:
            rows = wait_for(lambda: [r for r in lab.rows()] if len(lab.rows()) >= args.generate
                            else None, 120, "%d devices in the list" % args.generate)
            check(len(rows) == args.generate and
                  len({r[1].upper() for r in rows}) == args.generate,
                  "the burst of %d announcements: every device listed, once" % args.generate)
            command_line(lab, args.generate)
            return finish(lab)
        expected = demo_devices(lab.devices_file)
        found = wait_for(lambda: {(r[0], r[1].upper()) for r in lab.rows()} == expected and
                         lab.rows(), 30, "the simulated devices in the list")
        check({(r[0], r[1].upper()) for r in found} == expected,
              "IP Find lists every simulated device (%d rows)" % len(found))
        check(len(found) == len(expected), "each device once")
        if args.screenshots:
            lab.screenshot(os.path.join(args.screenshots, "windows_main.png"))

        same_subnet(lab, args.screenshots)
        other_subnet(lab)
        batch_readdress(lab)
        video_settings(lab)
        window_menu(lab, args.screenshots)
        # Last: without a window manager the console stays on top of the window, where it
        # would take the clicks meant for the list.
        ping_console(lab, OTHER_FREE, args.screenshots)
        return finish(lab)
    except (AssertionError, RuntimeError, subprocess.TimeoutExpired) as error:
        lab.report_failure(error)
        return 1
    finally:
        lab.down()


if __name__ == "__main__":
    sys.exit(main())
