"""Drives the real ardvix window end to end: a virtual X display with its own session bus
and accessibility bus, a simulated camera segment in network namespaces (scripts/lab.sh),
and ardvix running inside the segment's PC namespace. The window is read and operated
through AT-SPI (names, states, texts, table cells, button actions); a double click on a
list row and typed keys go through xdotool, since they need a real pointer and keyboard.

Everything that sends datagrams or pings stays inside the namespaces a test creates. Every
wait has a time limit, every process started here is ended by its own id, and every
namespace is removed at the end of the test. What a test creates is also recorded
(lab_reaper.py): when it is killed before its clean-up runs, the next lab to start removes it.

Run a test file as: python3 <file> <ardvix> <camsim> [unittest names...]
It exits with 77 when the machine cannot run it (not root, no network namespaces, no X
server, no accessibility bus).
"""

import contextlib
import importlib.util
import os
import re
import secrets
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest
import warnings

import lab_reaper
from lab_account import LAB_USER, account_mismatch, as_account, lab_account, process_status

SKIP_EXIT_CODE = 77
REPO = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
LAB_SCRIPT = os.path.join(REPO, "scripts", "lab.sh")
DEMO_DEVICES = os.path.join(REPO, "tools", "camsim", "demo-devices.txt")
AT_SPI_REGISTRY = "/usr/libexec/at-spi2-registryd"
AT_SPI_SERVICES = "/usr/share/dbus-1/accessibility-services"
A11Y_BUS_NAME = os.path.join(os.path.dirname(os.path.abspath(__file__)), "a11y_bus_name.py")

# The desktop's buses accept the harness (root) and the lab's normal user, so that a program
# started as that user joins them and the harness still reads its window. The session bus
# keeps the system's session configuration otherwise.
SESSION_BUS_CONFIG = """<!DOCTYPE busconfig PUBLIC
 "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <include>/usr/share/dbus-1/session.conf</include>
  <policy context="default">
    <allow user="root"/>
    <allow user="%(user)s"/>
  </policy>
</busconfig>
"""
# The accessibility bus is the desktop's own rather than the one the bus launcher starts:
# that one accepts only its owner and root. Its registry is started on demand from the
# system's accessibility services.
ACCESSIBILITY_BUS_CONFIG = """<!DOCTYPE busconfig PUBLIC
 "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>accessibility</type>
  <servicedir>%(services)s</servicedir>
  <auth>EXTERNAL</auth>
  <!-- Required here; the bus is started with an address of its own, which replaces it. -->
  <listen>unix:tmpdir=/tmp</listen>
  <policy context="default">
    <allow user="root"/>
    <allow user="%(user)s"/>
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
  <limit name="max_incoming_bytes">1000000000</limit>
  <limit name="max_outgoing_bytes">1000000000</limit>
  <limit name="max_message_size">1000000000</limit>
  <limit name="reply_timeout">300000</limit>
</busconfig>
"""

# Set by main() from the command line.
ARDVIX = None
CAMSIM = None

# Texts the window shows.
READY_STATUS = "Broadcasting standby....."
MESSAGE_BOX_ROLE = "alert"

# The pause the window takes after the first announcement it accepts, plus slack for a
# loaded machine.
FIRST_ANNOUNCEMENT_WAIT = 20.0
# The address probe takes two 5 s pauses and two 1 s waits; generous on a loaded machine.
PROBE_WAIT = 40.0


def unique_suffix():
    return secrets.token_hex(3)


# How long the display and the buses may take to start: when eight labs start at once on
# two cores, a bus was seen to take more than 20 s.
START_WAIT = 60


def run(command, timeout=30, check=True, **kwargs):
    """Runs a command to its end, bounded in time; gives its standard output."""
    done = subprocess.run(command, capture_output=True, text=True, timeout=timeout, **kwargs)
    if check and done.returncode != 0:
        raise RuntimeError("%s failed (%d): %s" % (" ".join(command), done.returncode,
                                                   done.stderr.strip() or done.stdout.strip()))
    return done.stdout


def wait_until(condition, timeout, interval=0.1, what="condition"):
    """Polls condition() until it gives a true value; fails the test after timeout."""
    deadline = time.monotonic() + timeout
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() >= deadline:
            raise AssertionError("timed out after %.0f s waiting for %s" % (timeout, what))
        time.sleep(interval)


def end_process(process, grace=5.0, group=False):
    """Ends a process this harness started, by its id (and its group when it leads one)."""
    if process is None or process.poll() is not None:
        return
    send = (lambda sig: os.killpg(process.pid, sig)) if group else process.send_signal
    try:
        send(signal.SIGTERM)
        process.wait(timeout=grace)
    except subprocess.TimeoutExpired:
        send(signal.SIGKILL)
        process.wait(timeout=grace)
    except ProcessLookupError:
        pass


def in_namespace(namespace, *command):
    """The command line that runs `command` inside a network namespace."""
    return ["ip", "netns", "exec", namespace] + list(command)


def add_namespace(name, timeout=30):
    """Creates a network namespace of the test's own, with its loopback up."""
    lab_reaper.lab_starts()
    run(["ip", "netns", "add", name], timeout=timeout)
    lab_reaper.record_namespace(name)
    run(["ip", "-n", name, "link", "set", "lo", "up"], timeout=timeout)


def delete_namespace(name, timeout=30):
    """Removes a namespace made by add_namespace (safe to repeat)."""
    run(["ip", "netns", "del", name], timeout=timeout, check=False)


def missing_requirement():
    """The reason this machine cannot run the window lab tests, or None."""
    if os.geteuid() != 0:
        return "needs root for network namespaces"
    for tool in ("ip", "Xvfb", "dbus-daemon", "xdotool"):
        if shutil.which(tool) is None:
            return "%s is not installed (scripts/setup.sh)" % tool
    if not os.path.exists(AT_SPI_REGISTRY) or not os.path.isdir(AT_SPI_SERVICES):
        return "the accessibility registry (at-spi2-core) is not installed"
    for tool in ("setpriv", "useradd"):
        if shutil.which(tool) is None:
            return "%s is not installed" % tool
    # Only looked up: importing would bind the library to a bus before ours exists.
    if importlib.util.find_spec("pyatspi") is None:
        return "python3-pyatspi is not installed"
    probe = "ardvixprobe" + unique_suffix()
    try:
        add_namespace(probe, timeout=10)
    except (RuntimeError, subprocess.TimeoutExpired) as failure:
        return "network namespaces unavailable: %s" % failure
    finally:
        delete_namespace(probe, timeout=10)
    return None


class VirtualDesktop:
    """Xvfb, a session bus and an accessibility bus reachable through filesystem sockets,
    so that a program in another network namespace (where abstract sockets are not shared)
    can use them; the program may run as the lab's normal user (lab_account)."""

    def __init__(self):
        lab_reaper.lab_starts()
        self.dir = tempfile.mkdtemp(prefix="ardvix-desktop-")
        lab_reaper.record_dir(self.dir)
        # The lab's user reaches the sockets inside, and nothing else of the folder.
        os.chmod(self.dir, 0o711)
        self.xvfb = None
        self.bus = None
        self.a11y_bus = None
        self.a11y_name = None
        self.display = None
        self.env = {}

    def start(self):
        """Starts the display and the buses; what started is ended when a part fails."""
        try:
            return self._start()
        except BaseException:
            self.stop()
            raise

    def _start(self):
        # The server picks a free display number itself and says which (-displayfd): two
        # labs on one machine never take the same one.
        number = self._start_xvfb()
        self.display = ":" + number
        wait_until(lambda: os.path.exists("/tmp/.X11-unix/X" + number), START_WAIT,
                   what="the X socket")

        runtime = os.path.join(self.dir, "runtime")
        os.mkdir(runtime, 0o700)
        bus_address = "unix:path=" + os.path.join(self.dir, "bus")
        a11y_address = "unix:path=" + os.path.join(self.dir, "a11y-bus")
        self.env = {
            "DISPLAY": self.display,
            "DBUS_SESSION_BUS_ADDRESS": bus_address,
            # Taken by the accessibility library (the harness) and the registry.
            "AT_SPI_BUS_ADDRESS": a11y_address,
            "XDG_RUNTIME_DIR": runtime,
        }
        values = {"user": LAB_USER, "services": AT_SPI_SERVICES}
        lab_account()  # the bus configurations name the account
        self.bus = self._start_bus("session", SESSION_BUS_CONFIG % values, bus_address)
        self.a11y_bus = self._start_bus("accessibility", ACCESSIBILITY_BUS_CONFIG % values,
                                        a11y_address)
        # Where a program finds the accessibility bus: asked on the session bus.
        self.a11y_name = subprocess.Popen(
            [sys.executable, A11Y_BUS_NAME, a11y_address], env=dict(os.environ, **self.env),
            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        lab_reaper.record_process(self.a11y_name.pid)
        self._read_line(self.a11y_name.stdout.fileno(), START_WAIT, "org.a11y.Bus to be owned")
        os.environ.update(self.env)
        return self

    def _start_bus(self, kind, config, address):
        """A bus of ours whose socket the lab's user may connect to (the configuration
        decides whom it then accepts). It leads its own process group: the services it
        starts on demand end with it."""
        config_path = os.path.join(self.dir, kind + ".conf")
        with open(config_path, "w") as out:
            out.write(config)
        bus = subprocess.Popen(
            ["dbus-daemon", "--config-file=" + config_path, "--nofork", "--address=" + address,
             "--print-address"],
            env=dict(os.environ, **self.env), stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
            start_new_session=True)
        lab_reaper.record_process(bus.pid)
        try:
            self._read_line(bus.stdout.fileno(), START_WAIT, "the %s bus to start" % kind)
        except RuntimeError:
            end_process(bus, group=True)
            bus.stdout.close()
            raise
        os.chmod(address[len("unix:path="):], 0o666)
        return bus

    def _start_xvfb(self):
        read_end, write_end = os.pipe()
        with open(os.path.join(self.dir, "xvfb.log"), "a") as log:
            self.xvfb = subprocess.Popen(
                # -noreset: the server must not reset when its last client (the accessibility
                # bus launcher, say) leaves, which refuses a program connecting meanwhile.
                ["Xvfb", "-displayfd", str(write_end), "-nolisten", "tcp",
                 "-noreset", "-screen", "0", "1600x1200x24"],
                pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=log)
        lab_reaper.record_process(self.xvfb.pid)
        os.close(write_end)
        try:
            number = self._read_line(read_end, START_WAIT, "Xvfb to start")
        finally:
            os.close(read_end)
        if not number.isdigit():
            raise RuntimeError("Xvfb gave no display number: %r" % number)
        return number

    @staticmethod
    def _read_line(fd, timeout, what):
        text = b""
        deadline = time.monotonic() + timeout
        while not text.endswith(b"\n"):
            left = deadline - time.monotonic()
            if left <= 0 or not select.select([fd], [], [], left)[0]:
                raise RuntimeError("timed out waiting for " + what)
            chunk = os.read(fd, 256)
            if not chunk:
                raise RuntimeError(what + ": the program ended")
            text += chunk
        return text.decode().strip()

    def log_tail(self):
        try:
            with open(os.path.join(self.dir, "xvfb.log")) as log:
                return log.read()[-1000:]
        except OSError:
            return ""

    def xdotool(self, *arguments):
        return run(["xdotool"] + list(arguments), timeout=15, env=dict(os.environ, **self.env))

    def window_id(self, title):
        """The X id of the shown window with exactly this title."""
        return self.xdotool("search", "--onlyvisible", "--limit", "1", "--name",
                            "^%s$" % title).split()[0]

    def type_text(self, text, delay=40):
        """Types text as keys. A character that no key gives (Hangul) is first bound to a
        spare key, which keeps it until the text is typed: xdotool's own way binds a key for
        each such character and unbinds it right after, and a program that reads the key
        after the unbinding gets another character (seen beside seven other labs)."""
        env = dict(os.environ, **self.env)
        unbound = sorted({c for c in text if ord(c) > 126})
        spare = []
        if unbound:
            keys = run(["xmodmap", "-pke"], env=env)
            spare = [int(m.group(1)) for m in re.finditer(r"^keycode\s+(\d+) =\s*$", keys, re.M)]
            if len(spare) < len(unbound):
                raise AssertionError("%d spare keys for %d characters" % (len(spare), len(unbound)))
            spare = spare[-len(unbound):]
            for code, character in zip(spare, unbound):
                run(["xmodmap", "-e", "keycode %d = U%04X" % (code, ord(character))], env=env)
            time.sleep(0.3)
        try:
            self.xdotool("type", "--delay", str(delay), text)
        finally:
            for code in spare:
                run(["xmodmap", "-e", "keycode %d =" % code], env=env, check=False)

    def screenshot(self, path, window="root"):
        """A picture of the whole screen, or of the X window with this id."""
        run(["import", "-window", window, path], timeout=30, env=dict(os.environ, **self.env))

    def stop(self):
        end_process(self.a11y_name)
        if self.a11y_name is not None:
            self.a11y_name.stdout.close()
        for bus in (self.a11y_bus, self.bus):
            end_process(bus, group=True)
            if bus is not None:
                bus.stdout.close()
        end_process(self.xvfb)
        shutil.rmtree(self.dir, ignore_errors=True)


class Lab:
    """A simulated camera segment (scripts/lab.sh) with a name of its own."""

    def __init__(self, *options, devices=DEMO_DEVICES, device_lines=None, prefix="w"):
        self.name = prefix + unique_suffix()
        self.options = list(options)
        self.devices = devices
        self.device_lines = device_lines
        self.state = os.path.join(os.environ.get("ARDVIX_LAB_STATE", "/run/ardvix-lab"),
                                  self.name)
        self.pc_namespace = self.name + "-pc"
        self.cams_namespace = self.name + "-cams"
        self.office_namespace = self.name + "-office"  # with the option --office

    def up(self, scratch_dir):
        devices = self.devices
        if self.device_lines is not None:
            devices = os.path.join(scratch_dir, "devices.txt")
            with open(devices, "w") as out:
                out.write("\n".join(self.device_lines) + "\n")
        # The lab is this process's: removed by the next lab to start if it is killed.
        run(["bash", LAB_SCRIPT, "up", self.name, "--devices", devices or "", "--camsim", CAMSIM,
             "--max-seconds", "600"] + self.options, timeout=120,
            env=dict(os.environ, ARDVIX_LAB_OWNER=str(os.getpid())))
        return self

    def down(self):
        run(["bash", LAB_SCRIPT, "down", self.name], timeout=60, check=False)

    def log_lines(self, kind=None):
        """The camsim traffic log, as lists of words; only lines of `kind` when given."""
        try:
            with open(os.path.join(self.state, "camsim.log")) as log:
                lines = [line.split() for line in log]
        except FileNotFoundError:
            return []
        return [words for words in lines if len(words) > 2 and (kind is None or words[1] == kind)]

    def requests(self, command):
        return [w for w in self.log_lines("rx") if "cmd=" + command in w]

    def pc_exec(self, *command, check=True, timeout=30):
        """Runs a command inside the PC namespace."""
        return run(in_namespace(self.pc_namespace, *command), timeout=timeout, check=check)

    def device_addresses(self):
        """The IPv4 addresses on the cameras' interface."""
        out = run(["ip", "-n", self.cams_namespace, "-4", "-o", "addr", "show", "dev", "eth0"])
        return set(re.findall(r"inet (\d+\.\d+\.\d+\.\d+)/", out))


class ArdvixWindow:
    """The ardvix program in a network namespace and its main window, seen through AT-SPI."""

    def __init__(self, desktop, namespace, workdir, env=None, unprivileged=False,
                 file_caps_only=False):
        self.desktop = desktop
        self.namespace = namespace
        self.workdir = workdir
        self.extra_env = dict(env or {})
        self.unprivileged = unprivileged
        self.file_caps_only = file_caps_only
        self.account = lab_account() if unprivileged else None
        self.process = None
        self.app = None
        self.window = None
        self.output_path = os.path.join(workdir, "ardvix.out")

    def start(self, timeout=60):
        """Starts the program and finds it on the accessibility bus; wait_ready() then waits
        for the main window (a box shown during start-up comes first)."""
        import pyatspi
        from gi.repository import Atspi
        # A call gets no reply after 0.8 s by default: a program busy beside seven other labs
        # on two cores misses that often enough that a search through its whole tree fails
        # for seconds on end ("Did not receive a reply"). A slow reply is waited for.
        Atspi.set_timeout(10000, 30000)
        env = dict(os.environ, **self.desktop.env)
        env.update(QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
        # The program asks the session bus for the accessibility bus: given the address
        # directly, it connects before its bridge listens and never shows its window there.
        env.pop("AT_SPI_BUS_ADDRESS", None)
        env.update(self.extra_env)
        privileges = []
        if self.account is not None:
            # As a normal user: the lab's account, without any capability (no raw or
            # link-layer socket, no ARP cache flush), in folders of its own.
            privileges = as_account(self.account)
            env.update(self._own_folders())
        elif self.file_caps_only:
            # As a normal user starting an installed program: user id 0 gives no capability
            # (securebits noroot), so the program has exactly what its file grants (setcap).
            privileges = ["setpriv", "--securebits=+noroot,+noroot_locked", "--inh-caps=-all",
                          "--ambient-caps=-all"]
        with open(self.output_path, "w") as output:
            # ip netns exec and setpriv replace themselves with the program: the PID is
            # ardvix's own.
            self.process = subprocess.Popen(
                in_namespace(self.namespace, *privileges, ARDVIX), cwd=self.workdir, env=env,
                stdout=output, stderr=subprocess.STDOUT)

        def find_application():
            self._check_running()
            desktop = pyatspi.Registry.getDesktop(0)
            for i in range(desktop.childCount):
                app = desktop.getChildAtIndex(i)
                try:
                    if app is not None and app.get_process_id() == self.process.pid and \
                            app.childCount > 0:
                        return app
                except Exception:  # an application that is going away
                    continue
            return None

        self.app = wait_until(find_application, timeout, interval=0.2,
                              what="the ardvix window on the accessibility bus")
        return self

    def _own_folders(self):
        """Gives the account the working folder (where the program writes its files) and
        its settings folder, and makes its home and runtime folders; their environment."""
        home = os.path.join(self.workdir, "home")
        runtime = os.path.join(self.workdir, "runtime")
        os.mkdir(home, 0o700)
        os.mkdir(runtime, 0o700)
        folders = [self.workdir, home, runtime]
        config = self.extra_env.get("XDG_CONFIG_HOME")
        if config:
            # Shared with the test's other windows, which may have run as root.
            for parent, dirs, files in os.walk(config):
                folders += [os.path.join(parent, name) for name in dirs + files]
            folders.append(config)
        for folder in folders:
            os.chown(folder, *self.account)
        return {"HOME": home, "XDG_RUNTIME_DIR": runtime}

    def wait_ready(self, timeout=60):
        """Waits for the main window and its ready status line."""
        self.window = wait_until(lambda: self._main_window(), timeout, what="the main window")
        wait_until(lambda: self.status() == READY_STATUS, timeout, what="the ready status")
        return self

    def effective_capabilities(self):
        """The program's effective capability set, as a number."""
        with open("/proc/%d/status" % self.process.pid) as status:
            for line in status:
                if line.startswith("CapEff:"):
                    return int(line.split()[1], 16)
        raise AssertionError("no CapEff line for ardvix")

    def account_mismatch(self):
        """What makes the running program other than the lab's account without any
        capability (its ids, groups and capability sets); empty when it is exactly that."""
        return account_mismatch(process_status(self.process.pid), lab_account())

    def top_level(self, caption):
        """The program's open window or dialog with this caption, or None."""
        for i in range(self.app.childCount):
            child = self.app.getChildAtIndex(i)
            if child is not None and child.name == caption:
                return child
        return None

    def _main_window(self):
        return self.top_level("Ardvix")

    def _check_running(self):
        if self.process.poll() is not None:
            with open(self.output_path) as out:
                output = out.read()[-2000:]
            raise AssertionError("ardvix ended (%d): %s\nX server log: %s" % (
                self.process.returncode, output, self.desktop.log_tail()))

    # --- Controls ---

    def control(self, name, role=None, root=None, timeout=10.0):
        """The control of that name (and role) in the window, or under root. While the list
        takes in many rows the accessible tree is being rebuilt and a search through it can
        miss a control that is there (seen beside other labs in the sanitizer build, and
        once for an address field just typed into beside seven other labs): the search is
        made again, through a tree read afresh, for up to `timeout` seconds, unless the
        program has ended."""
        import pyatspi
        deadline = time.monotonic() + timeout
        while True:
            found = pyatspi.findDescendant(
                root or self.window,
                lambda a: a is not None and a.name == name and
                (role is None or a.getRoleName() == role))
            if found is not None:
                return found
            self._check_running()
            if time.monotonic() >= deadline:
                raise AssertionError("no control named %r (%s); the tree holds %s" % (
                    name, role or "any role", self._names(root or self.window)))
            time.sleep(0.2)
            (root or self.window).clear_cache()

    @staticmethod
    def _names(root, limit=60):
        """The names and roles of the first controls under root, for a failure's message."""
        names, stack = [], [(root, 0)]
        while stack and len(names) < limit:
            node, depth = stack.pop()
            if node is None:
                continue
            try:
                names.append("%s%s/%s" % ("." * depth, node.name, node.getRoleName()))
                stack.extend((node.getChildAtIndex(i), depth + 1)
                             for i in reversed(range(min(node.childCount, 50))))
            except Exception as error:  # an object gone meanwhile
                names.append("(%s)" % error)
        return ", ".join(names)

    def button(self, name):
        return self.control(name, "push button")

    def press(self, name, role="push button"):
        control = self.control(name, role)
        action = control.queryAction()
        names = [action.getName(i) for i in range(action.nActions)]
        if "Press" not in names:
            raise AssertionError("%r cannot be pressed now (actions %s)" % (name, names))
        action.doAction(names.index("Press"))

    def click(self, name, role=None):
        """A real pointer click in the middle of the control."""
        import pyatspi
        box = self.control(name, role).queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        self.desktop.xdotool("mousemove", str(box.x + box.width // 2),
                             str(box.y + box.height // 2), "click", "1")

    def state(self, name, role=None):
        import pyatspi
        control = self.control(name, role)
        control.clear_cache()
        states = control.getState()
        return {"enabled": states.contains(pyatspi.STATE_ENABLED),
                "checked": states.contains(pyatspi.STATE_CHECKED),
                "showing": states.contains(pyatspi.STATE_SHOWING)}

    def text(self, name, role="text"):
        return self.control(name, role).queryText().getText(0, -1)

    def status(self):
        return self.text("ctl_1033")

    def address(self, field):
        """The text of an address field, e.g. "10.77.1.10"; blank parts stay blank."""
        return ".".join(self.text("%s %d" % (field, part)) for part in range(1, 5))

    def focus_window(self):
        self.desktop.xdotool("search", "--onlyvisible", "--limit", "1", "--name", "^Ardvix$",
                             "windowfocus",
                             "--sync")

    def type_into(self, name, text, role="text"):
        """Gives the control the keyboard focus, empties it and types the text as keys."""
        self.focus_window()
        self.control(name, role).queryComponent().grabFocus()
        time.sleep(0.2)
        self.desktop.xdotool("key", "--clearmodifiers", "ctrl+a", "BackSpace")
        if text:
            self.desktop.type_text(text)
            # The keys reach the program through the X server and its event loop: under load
            # a press right after typing could find the box still empty. Wait a little for as
            # many characters (a password box counts them without showing them).
            control = self.control(name, role)
            deadline = time.monotonic() + 5
            while time.monotonic() < deadline:
                try:
                    if control.queryText().characterCount >= len(text):
                        break
                except Exception:  # the accessible object may be rebuilt meanwhile
                    pass
                time.sleep(0.1)

    def type_address(self, field, dotted):
        """Types a dotted address into an address field from its first part; the field moves
        on to the next part at each dot."""
        self.type_into("%s 1" % field, dotted)

    def key(self, keysym):
        self.focus_window()
        self.desktop.xdotool("key", keysym)

    # --- Device list ---

    def _table(self):
        table = self.control("ctl_1005", "table")
        table.clear_cache()
        return table.queryTable()

    def row_count(self):
        return self._table().nRows

    # The announced texts come first (IP address to web port); Vendor and Found by follow.
    ANNOUNCED_COLUMNS = 7

    def rows(self, all_columns=False):
        """The texts of every row's cells: the seven announced texts, or every column with
        all_columns. While the window adds or removes rows, a cell may be missing for a
        moment (the row count is read first): the rows are read again until every cell is
        there. Every row the window adds has its address (a row is added with all its cells
        at once); an address cell read empty through the accessibility bus (seen once in a
        thousand rows read beside seven other labs, when the window's own list held every
        address) is read again too, so only an empty address that stays fails."""
        def read():
            table = self._table()
            columns = table.nColumns if all_columns else min(table.nColumns,
                                                              self.ANNOUNCED_COLUMNS)
            cells = [[table.getAccessibleAt(r, c) for c in range(columns)]
                     for r in range(table.nRows)]
            if any(cell is None for row in cells for cell in row):
                return None
            texts = [[cell.name for cell in row] for row in cells]
            empty = [r for r, row in enumerate(texts) if row and not row[0]]
            if empty:
                print("rows: the address of row %d read empty; reading again" % empty[0],
                      file=sys.stderr)
                return None
            return (texts,)
        # One read of a thousand rows takes seconds (more in the sanitizer build, beside other
        # labs): the time allowed grows with the list.
        return wait_until(read, 10 + self.row_count() // 20,
                          what="every cell of the device list")[0]

    def column_headers(self):
        table = self._table()
        return [table.getColumnHeader(c).name for c in range(table.nColumns)]

    def wait_rows(self, count, timeout=FIRST_ANNOUNCEMENT_WAIT):
        wait_until(lambda: self.row_count() >= count, timeout, interval=0.2,
                   what="%d rows in the device list" % count)
        return self.rows()

    def row_centre(self, row):
        """The screen point in the middle of the row's second cell, as xdotool arguments."""
        import pyatspi
        cell = self._table().getAccessibleAt(row, 1)
        box = cell.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        return str(box.x + box.width // 2), str(box.y + box.height // 2)

    def double_click_row(self, row):
        self.desktop.xdotool("mousemove", *self.row_centre(row), "click", "--repeat", "2",
                             "--delay", "80", "1")

    def windows_on_screen(self):
        """How many windows the program shows: an open menu is one of them (the
        accessibility tree leaves popups out); the main window is always there."""
        return len(self.desktop.xdotool("search", "--onlyvisible", "--classname",
                                        "ardvix").split())

    def open_menu_at(self, x, y, what="the menu"):
        """A right click at the screen point (x, y); waits until its menu shows."""
        self.desktop.xdotool("mousemove", str(x), str(y), "click", "3")
        wait_until(lambda: self.windows_on_screen() >= 2, 10, what=what)

    def open_row_menu(self, row):
        self.open_menu_at(*self.row_centre(row), what="the row menu")

    def select_device(self, mac, timeout=5):
        """Double-clicks the row of the device with this MAC address and waits until the
        form shows it."""
        macs = [row[1] for row in self.rows()]
        if mac not in macs:
            raise AssertionError("%s is not listed: %s" % (mac, macs))
        self.double_click_row(macs.index(mac))
        wait_until(lambda: self.text("Mac Address") == mac, timeout, what="the form to show " + mac)

    # --- Message boxes ---

    def message_boxes(self):
        from gi.repository import GLib
        boxes = []
        for i in range(self.app.childCount):
            # A box that is closing may vanish between listing and asking: it is gone.
            try:
                child = self.app.getChildAtIndex(i)
                if child is not None and child.getRoleName() == MESSAGE_BOX_ROLE:
                    boxes.append(child)
            except GLib.Error:
                continue
        return boxes

    def wait_message(self, timeout=10):
        """Waits for a message box; gives its text and closes it with its OK button."""
        box = wait_until(lambda: (self._check_running() or self.message_boxes() or [None])[0],
                         timeout, interval=0.2, what="a message box")
        import pyatspi
        label = pyatspi.findDescendant(box, lambda a: a is not None and a.getRoleName() == "label")
        text = label.name if label is not None else ""
        ok = self.control("OK", "push button", root=box)
        ok.queryAction().doAction(0)
        wait_until(lambda: box not in self.message_boxes(), 10, what="the box to close")
        return text

    def assert_no_message(self):
        boxes = self.message_boxes()
        if boxes:
            raise AssertionError("unexpected message box: %r" % [b.name for b in boxes])

    # --- End ---

    def wait_exit(self, timeout=15):
        return self.process.wait(timeout=timeout)

    def stop(self):
        end_process(self.process)


class WindowLabCase(unittest.TestCase):
    """A test with a scratch folder, a lab when it asks for one, and the ardvix window."""

    desktop = None

    @classmethod
    def setUpClass(cls):
        reason = missing_requirement()
        if reason:
            raise unittest.SkipTest(reason)
        if WindowLabCase.desktop is None:
            # One desktop per process: the accessibility library binds to its bus once.
            WindowLabCase.desktop = VirtualDesktop().start()

    def setUp(self):
        self.scratch = tempfile.mkdtemp(prefix="ardvix-lab-")
        lab_reaper.record_dir(self.scratch)
        # The lab's user reaches its own folders inside, and nothing else of it.
        os.chmod(self.scratch, 0o711)
        self.addCleanup(shutil.rmtree, self.scratch, True)
        # The windows of one test share settings of their own (what a window remembers
        # between runs), never the operator's.
        self.config_home = tempfile.mkdtemp(dir=self.scratch)
        self.resources = contextlib.ExitStack()
        self.addCleanup(self.resources.close)

    def release_resources(self):
        """Ends the windows and takes down the labs started so far (for a table of cases
        in one test)."""
        self.resources.close()

    def start_lab(self, *options, **devices):
        """A lab segment (Lab's options, devices=, device_lines=, prefix=), taken down when
        the test ends."""
        segment = Lab(*options, **devices)
        self.resources.callback(segment.down)
        return segment.up(tempfile.mkdtemp(dir=self.scratch))

    def start_window(self, namespace, ready=True, unprivileged=False, file_caps_only=False,
                     **env):
        """Starts ardvix in the namespace (as the lab's account without any capability when
        unprivileged; with only its file's capabilities when file_caps_only); env holds extra environment
        variables. With ready, waits for its ready main window."""
        env.setdefault("XDG_CONFIG_HOME", self.config_home)
        window = ArdvixWindow(WindowLabCase.desktop, namespace, tempfile.mkdtemp(dir=self.scratch),
                              env, unprivileged, file_caps_only)
        self.resources.callback(window.stop)
        window.start()
        return window.wait_ready() if ready else window

    def find_devices(self, window, count):
        """Presses "IP Find" and waits for `count` rows; gives the rows."""
        window.press("IP Find")
        return window.wait_rows(count)


def main():
    global ARDVIX, CAMSIM
    if len(sys.argv) < 3:
        sys.exit("usage: %s <ardvix> <camsim> [unittest names...]" % sys.argv[0])
    ARDVIX, CAMSIM = (os.path.abspath(p) for p in sys.argv[1:3])
    for path in (ARDVIX, CAMSIM):
        if not os.access(path, os.X_OK):
            sys.exit("not a program: " + path)
    # The accessibility bindings warn about their own deprecated calls; not ours to fix.
    warnings.simplefilter("ignore", DeprecationWarning)
    warnings.simplefilter("ignore", ImportWarning)
    program = unittest.main(module="__main__", argv=[sys.argv[0]] + sys.argv[3:], exit=False,
                            verbosity=2, warnings="")
    if WindowLabCase.desktop is not None:
        WindowLabCase.desktop.stop()
    result = program.result
    # A class skipped as a whole counts one skip and no test run.
    if result.skipped and result.wasSuccessful() and result.testsRun <= len(result.skipped):
        for _, reason in result.skipped:
            print("skipped: " + reason, file=sys.stderr)
        sys.exit(SKIP_EXIT_CODE)
    sys.exit(0 if result.wasSuccessful() else 1)
