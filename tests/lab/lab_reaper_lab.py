"""What a lab leaves behind when it is killed is removed by the next lab that starts
(lab_reaper.py), and nothing else is.

A child process builds a real window lab in a process group of its own: the virtual desktop
(Xvfb, the session and accessibility buses), a segment of scripts/lab.sh with camsim, and the
ardvix window in the segment's PC namespace. The test ends the child by a signal, sees that
its lab stayed, starts the next lab and sees that nothing of the killed one remains. The
reaper alone: a record whose creator lives, a process whose PID was given to another one and
a namespace that no record names are left alone; reapers started together take a dead lab
down once, with the descendants of its processes.

Every test uses a registry of records of its own (ARDVIX_LAB_REGISTRY): the other labs of
the machine are neither seen nor touched.

Run as: python3 lab_reaper_lab.py <ardvix> <camsim> [unittest names...]. Exits 77 when the
machine cannot run it (window_lab.py).
"""

import json
import os
import secrets
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest

import lab_reaper
import window_lab as lab

REAPER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "lab_reaper.py")
# Building the child's lab: the desktop may take up to START_WAIT beside other labs.
CHILD_WAIT = lab.START_WAIT + 120


def comm(pid):
    try:
        with open("/proc/%d/comm" % pid) as f:
            return f.read().strip()
    except OSError:
        return None


def namespace_exists(name):
    return os.path.exists(os.path.join("/run/netns", name))


def sleeper(*prefix, command=("sleep", "600")):
    """A process of the test's own that lasts (at most ten minutes), in a session of its
    own so that no signal to the test's group reaches it. It holds none of the test's
    output: one left running would keep the test runner waiting."""
    return subprocess.Popen(list(prefix) + list(command), start_new_session=True,
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def end(process):
    if process.poll() is None:
        process.kill()
    process.wait(timeout=30)


class RegistryCase(unittest.TestCase):
    """A registry of its own for each test; what a test leaves (a failed one) is reaped."""

    def setUp(self):
        self.registry = tempfile.mkdtemp(prefix="ardvix-labs-")
        previous = os.environ.get("ARDVIX_LAB_REGISTRY")
        os.environ["ARDVIX_LAB_REGISTRY"] = self.registry

        def restore():
            if previous is None:
                os.environ.pop("ARDVIX_LAB_REGISTRY", None)
            else:
                os.environ["ARDVIX_LAB_REGISTRY"] = previous
        self.addCleanup(shutil.rmtree, self.registry, True)
        self.addCleanup(restore)
        # Runs first: the test's processes are ended by then, so every record is reaped.
        self.addCleanup(lab_reaper.reap)

    def records(self, creator):
        """What the records of that creator name: {processes, namespaces, dirs}."""
        found = {"processes": set(), "namespaces": set(), "dirs": set()}
        for key in os.listdir(self.registry):
            if key.startswith("."):
                continue
            record = lab_reaper.read_record(os.path.join(self.registry, key))
            if record.creator and record.creator[0] == creator:
                found["processes"].update(record.processes)
                found["namespaces"].update(record.namespaces)
                found["dirs"].update(record.dirs)
        return found

    def remains(self, named):
        """What of `named` (as records() gives) is still there."""
        return sorted(["process %d %s" % (pid, comm(pid)) for pid, start in named["processes"]
                       if lab_reaper.is_alive(pid, start)] +
                      ["netns " + name for name in named["namespaces"] if namespace_exists(name)] +
                      ["dir " + path for path in named["dirs"] if os.path.exists(path)])


class KilledLabTest(RegistryCase):
    """A window lab ended by a signal, then the next lab's start."""

    @classmethod
    def setUpClass(cls):
        reason = lab.missing_requirement()
        if reason:
            raise unittest.SkipTest(reason)

    def start_child_lab(self):
        """The child with its lab up; gives (child, {"lab": name, "window": [pid, start]})."""
        child = subprocess.Popen([sys.executable, __file__, "--child", lab.ARDVIX, lab.CAMSIM],
                                 stdout=subprocess.PIPE, start_new_session=True)

        def end_child():
            if child.poll() is None:
                os.killpg(child.pid, signal.SIGKILL)
            child.wait(timeout=30)
            child.stdout.close()
        self.addCleanup(end_child)
        ready, _, _ = select.select([child.stdout], [], [], CHILD_WAIT)
        line = child.stdout.readline() if ready else b""
        if not line:
            raise AssertionError("the child's lab did not come up (status %s)" % child.poll())
        return child, json.loads(line)

    def check_killed_lab_is_reaped(self, end_lab, outliving, start_next_lab):
        child, built = self.start_child_lab()
        window = tuple(built["window"])
        named = self.records(child.pid)
        names = {comm(pid) for pid, _ in named["processes"]}
        # What the lab recorded: its desktop, its segment and its folders.
        self.assertLessEqual({"Xvfb", "dbus-daemon", "camsim", "python3"}, names)
        self.assertLessEqual({built["lab"] + "-" + role for role in ("sw", "pc", "cams")},
                             named["namespaces"])
        self.assertGreaterEqual(len(named["dirs"]), 3)  # the desktop, the scratch, the state
        self.assertTrue(lab_reaper.is_alive(*window), "the window runs")

        end_lab(child)
        child.wait(timeout=30)
        left = self.remains(named)
        alive = {comm(pid) for pid, start in named["processes"]
                 if lab_reaper.is_alive(pid, start)}
        self.assertLessEqual(outliving, alive, "left behind: %s" % left)
        self.assertEqual([name for name in named["namespaces"] if not namespace_exists(name)],
                         [], "every namespace stays")
        self.assertTrue(lab_reaper.is_alive(*window), "the window in the namespace stays")
        print("left behind by the killed lab: %s" % left, file=sys.stderr)

        started = time.monotonic()
        start_next_lab()
        print("the next lab started in %.2f s" % (time.monotonic() - started), file=sys.stderr)
        self.assertEqual(self.remains(named), [])
        self.assertFalse(lab_reaper.is_alive(*window), "the window in the namespace ended")
        self.assertEqual(self.records(child.pid), {"processes": set(), "namespaces": set(),
                                                   "dirs": set()})

    def next_lab_sh_segment(self):
        segment = lab.Lab("--no-camsim", prefix="n")
        self.addCleanup(segment.down)
        segment.up(tempfile.gettempdir())

    def next_python_namespace(self):
        name = "ardvixreap" + lab.unique_suffix()
        self.addCleanup(lab.delete_namespace, name)
        lab.add_namespace(name)

    def test_lab_whose_process_group_was_killed_is_removed_by_the_next_lab_sh_up(self):
        # SIGKILL to the group (a test's time limit, kill -9 -PGID): the processes of the
        # group go; the buses, which lead sessions of their own, the window (its own
        # session, as a daemon's) and the namespaces stay.
        self.check_killed_lab_is_reaped(lambda child: os.killpg(child.pid, signal.SIGKILL),
                                        {"dbus-daemon"}, self.next_lab_sh_segment)

    def test_lab_process_terminated_is_removed_by_the_next_python_lab(self):
        # SIGTERM to the lab's process alone: it ends without its clean-up, and every
        # process it started stays.
        self.check_killed_lab_is_reaped(lambda child: os.kill(child.pid, signal.SIGTERM),
                                        {"Xvfb", "dbus-daemon", "camsim", "python3"},
                                        self.next_python_namespace)


class ReaperTest(RegistryCase):
    """The reaper on records the test writes itself."""

    @classmethod
    def setUpClass(cls):
        if os.geteuid() != 0:
            raise unittest.SkipTest("needs root for network namespaces")
        if shutil.which("ip") is None:
            raise unittest.SkipTest("ip is not installed")

    def make_namespace(self, prefix):
        """A namespace of the test's own, recorded nowhere."""
        name = prefix + secrets.token_hex(3)
        lab.run(["ip", "netns", "add", name])
        self.addCleanup(lab.delete_namespace, name)
        return name

    def make_dir(self):
        path = tempfile.mkdtemp(prefix="ardvix-reap-")
        self.addCleanup(shutil.rmtree, path, True)
        return path

    def started(self, process):
        self.addCleanup(end, process)
        return process

    def test_live_creator_reused_pid_and_unrecorded_namespace_are_left_alone(self):
        creator = self.started(sleeper())
        live = lab_reaper.open_record("live", creator.pid)
        helper = self.started(sleeper())
        lab_reaper.append(live, "process",
                          "%d %s" % (helper.pid, lab_reaper.start_time(helper.pid)))
        namespace = self.make_namespace("rlive")
        lab_reaper.append(live, "netns", namespace)
        folder = self.make_dir()
        lab_reaper.append(live, "dir", folder)
        # A second record of that key is refused: it would take the lab from its creator.
        again = subprocess.run(["/usr/bin/python3", REAPER, "open", "live", "--creator",
                                str(creator.pid)], capture_output=True, timeout=30)
        self.assertEqual(again.returncode, lab_reaper.KEY_EXISTS)

        # A dead lab whose recorded process ended, its PID now another process's (a start
        # time that is not the process's), beside a namespace of a lab that keeps no record.
        dead_creator = self.started(sleeper())
        dead = lab_reaper.open_record("dead", dead_creator.pid)
        end(dead_creator)
        other = self.started(sleeper())
        lab_reaper.append(dead, "process", "%d 1" % other.pid)
        unrecorded = self.make_namespace("rfree")
        inside = self.started(sleeper("ip", "netns", "exec", unrecorded))

        self.assertEqual(lab_reaper.reap(), ["dead"])
        self.assertTrue(os.path.exists(live))
        for process in (creator, helper, other, inside):
            self.assertIsNone(process.poll(), "%d runs" % process.pid)
        self.assertTrue(namespace_exists(namespace) and namespace_exists(unrecorded))
        self.assertTrue(os.path.isdir(folder))

        end(creator)
        self.assertEqual(lab_reaper.reap(), ["live"])
        self.assertEqual(helper.wait(timeout=10), -signal.SIGTERM)
        self.assertFalse(namespace_exists(namespace))
        self.assertFalse(os.path.exists(folder))
        self.assertEqual(os.listdir(self.registry), [".lock"])
        self.assertIsNone(inside.poll(), "the unrecorded namespace's process runs")
        self.assertTrue(namespace_exists(unrecorded))

    def test_reapers_started_together_take_a_dead_lab_down_once(self):
        creator = self.started(sleeper())
        path = lab_reaper.open_record("dead", creator.pid)
        namespace = self.make_namespace("rdead")
        lab_reaper.append(path, "netns", namespace)
        in_namespace = [self.started(sleeper("ip", "netns", "exec", namespace)) for _ in range(3)]
        # A recorded process whose child is recorded nowhere: it goes with its parent.
        parent = self.started(sleeper(command=("sh", "-c", "sleep 600 & wait")))
        lab_reaper.append(path, "process", "%d %s" % (parent.pid,
                                                     lab_reaper.start_time(parent.pid)))
        child = lab.wait_until(lambda: self.children(parent.pid), 10, what="sleep in sh")[0]
        child_start = lab_reaper.start_time(child)
        self.addCleanup(lambda: lab_reaper.is_alive(child, child_start) and
                        os.kill(child, signal.SIGKILL))
        folder = self.make_dir()
        lab_reaper.append(path, "dir", folder)
        end(creator)

        reapers = [subprocess.Popen(["/usr/bin/python3", "-I", "-S", REAPER, "reap"],
                                    stdout=subprocess.PIPE, stderr=subprocess.PIPE)
                   for _ in range(4)]
        results = [reaper.communicate(timeout=60) + (reaper.returncode,) for reaper in reapers]
        self.assertEqual(results, [(b"", b"", 0)] * 4)
        for process in in_namespace + [parent]:
            self.assertIsNotNone(process.poll(), "%d ended" % process.pid)
        self.assertIsNone(lab_reaper.start_time(child), "the unrecorded child ended")
        self.assertFalse(namespace_exists(namespace))
        self.assertFalse(os.path.exists(folder))
        self.assertEqual(os.listdir(self.registry), [".lock"])

    @staticmethod
    def children(pid):
        try:
            with open("/proc/%d/task/%d/children" % (pid, pid)) as f:
                return [int(word) for word in f.read().split()]
        except OSError:
            return []


def child_main(ardvix, camsim):
    """The killed lab: builds it, says what it built, and waits to be ended (ten minutes at
    most)."""
    lab.ARDVIX, lab.CAMSIM = ardvix, camsim
    desktop = lab.VirtualDesktop().start()
    scratch = tempfile.mkdtemp(prefix="ardvix-lab-")
    lab_reaper.record_dir(scratch)
    segment = lab.Lab(prefix="r").up(scratch)
    config = os.path.join(scratch, "config")
    os.mkdir(config)
    env = dict(os.environ, **desktop.env)
    # Drawn off screen: on the desktop's display the window would end by itself, sooner or
    # later, once a signal to the group has taken that display, and whether the reaper ends a
    # window left in the namespace would depend on that race. A window that stays is what a
    # stuck program is.
    env.update(QT_QPA_PLATFORM="offscreen", XDG_CONFIG_HOME=config)
    # A session of its own, as a daemon's: no signal to the lab's group reaches it, and no
    # record names it; the reaper finds it in the recorded namespace.
    window = subprocess.Popen(lab.in_namespace(segment.pc_namespace, ardvix), cwd=scratch,
                              env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                              start_new_session=True)
    print(json.dumps({"lab": segment.name,
                      "window": [window.pid, lab_reaper.start_time(window.pid)]}), flush=True)
    time.sleep(600)


if __name__ == "__main__":
    if sys.argv[1:2] == ["--child"]:
        child_main(*(os.path.abspath(p) for p in sys.argv[2:4]))
    else:
        lab.main()
