"""What a killed lab leaves behind, removed by the next lab that starts.

A lab killed by a signal (a test's time limit, an operator's Ctrl-C or kill) never runs its
own clean-up: its network namespaces, X server, buses and simulated cameras stay. So every
lab writes down who created it and what it created, one record file per lab (or per lab
process) in a registry folder, /run/ardvix-labs (or $ARDVIX_LAB_REGISTRY):

    creator <pid> <start time>
    process <pid> <start time>
    netns <name>
    dir <absolute path>

A process is named by its PID and its start time (field 22 of /proc/<pid>/stat), so that a
PID the kernel has given to another process since is never taken for it. A line counts only
once it ends with a newline.

Whenever a lab starts, it first reaps: every record whose creator is gone (or that names
none: a line appended after the record was reaped) is taken away with what it names. The
recorded processes that are still the same processes, their descendants and every process
inside the recorded namespaces are ended (SIGTERM, SIGKILL after a grace), the namespaces
deleted, the folders removed, then the record. Nothing else is touched: a record whose
creator lives is left alone, and no other namespace or process is ended or removed.
Reapers take turns on an exclusive lock (<registry>/.lock); a record is created under the
same lock, so a reaper never reads one without its creator line. A record stays after its
creator ends normally (its clean-up already ran): the next reaper finds nothing left of it
but the file.

The labs in Python import this module (lab_starts(), record_process(), record_namespace(),
record_dir()); bash and C++ labs run it:

    lab_reaper.py reap                       reaps
    lab_reaper.py open KEY --creator PID     reaps, then creates the record KEY of that
                                             creator and prints its path (exit 3 when a
                                             record KEY exists)

and append their lines to the record themselves. It stays within the standard library and
imports little, since every lab start runs it (python3 -I -S).
"""

import fcntl
import os
import sys
import time

DEFAULT_REGISTRY = "/run/ardvix-labs"
LOCK_NAME = ".lock"
# How long the ended processes get to go after SIGTERM (an X server removes its socket and
# lock file then), and after SIGKILL.
TERM_GRACE = 2.0
KILL_GRACE = 2.0
KEY_EXISTS = 3


def registry():
    return os.environ.get("ARDVIX_LAB_REGISTRY", DEFAULT_REGISTRY)


def _stat(pid):
    """The fields of /proc/<pid>/stat from the third (the state) on, or None."""
    try:
        with open("/proc/%s/stat" % pid) as stat:
            text = stat.read()
    except (OSError, ValueError):
        return None
    # The command name in field 2 may hold spaces and parentheses; it ends at the last ')'.
    fields = text[text.rfind(")") + 2:].split()
    return fields if len(fields) >= 20 else None


def start_time(pid):
    """The start time of process pid while it runs, or None (no such process, or a zombie:
    it has ended and waits only for its parent to collect it)."""
    fields = _stat(pid)
    if fields is None or fields[0] in ("Z", "X"):
        return None
    return fields[19]


def is_alive(pid, start):
    return start is not None and start_time(pid) == start


class Record:
    """What one record file names."""

    def __init__(self):
        self.creator = None  # (pid, start time)
        self.processes = []  # [(pid, start time)]
        self.namespaces = []
        self.dirs = []


def read_record(path):
    """The record in the file; lines it cannot read are skipped."""
    with open(path) as f:
        text = f.read()
    record = Record()
    for line in text.split("\n")[:-1]:  # the last piece lacks its newline
        kind, _, rest = line.partition(" ")
        words = rest.split()
        if kind in ("creator", "process") and len(words) == 2 and words[0].isdigit():
            entry = (int(words[0]), words[1])
            if kind == "creator":
                record.creator = entry
            else:
                record.processes.append(entry)
        elif kind == "netns" and len(words) == 1:
            record.namespaces.append(words[0])
        elif kind == "dir" and _removable_dir(rest):
            record.dirs.append(rest)
    return record


def _removable_dir(path):
    """A folder a record may name: absolute, below a top-level folder."""
    return os.path.isabs(path) and os.path.normpath(path).count("/") >= 2


class _Locked:
    """The registry folder, made when missing, under its exclusive lock."""

    def __init__(self, root):
        self.root = root

    def __enter__(self):
        os.makedirs(self.root, mode=0o755, exist_ok=True)
        self.fd = os.open(os.path.join(self.root, LOCK_NAME), os.O_RDWR | os.O_CREAT, 0o644)
        fcntl.flock(self.fd, fcntl.LOCK_EX)
        return self

    def __exit__(self, *exc):
        os.close(self.fd)


def reap():
    """Removes every recorded lab whose creator is gone; gives the keys of their records."""
    root = registry()
    with _Locked(root):
        return _reap_locked(root)


def _reap_locked(root):
    reaped = []
    for key in sorted(os.listdir(root)):
        if key.startswith("."):
            continue
        path = os.path.join(root, key)
        try:
            record = read_record(path)
        except FileNotFoundError:
            continue
        if record.creator is not None and is_alive(*record.creator):
            continue
        _take_down(record)
        try:
            os.unlink(path)
        except FileNotFoundError:
            pass
        reaped.append(key)
    return reaped


def _take_down(record):
    namespaces = [name for name in record.namespaces if _namespace_exists(name)]
    spared = _self_and_ancestors()

    def inside_namespaces():
        found = {}
        for name in namespaces:
            found.update(_namespace_processes(name))
        return {pid: start for pid, start in found.items() if pid not in spared}

    victims = {pid: start for pid, start in record.processes if is_alive(pid, start)}
    victims.update(inside_namespaces())
    if victims:
        victims.update(_descendants(victims))
    _end({pid: start for pid, start in victims.items() if pid not in spared})
    # Whatever started inside a namespace meanwhile (a program its parent restarted).
    _end(inside_namespaces(), grace=0)
    if namespaces:
        import subprocess
        for name in namespaces:
            subprocess.run(["ip", "netns", "del", name], stdout=subprocess.DEVNULL,
                           stderr=subprocess.DEVNULL, timeout=30, check=False)
    if record.dirs:
        import shutil
        for folder in record.dirs:
            shutil.rmtree(folder, ignore_errors=True)


def _namespace_exists(name):
    return "/" not in name and os.path.exists(os.path.join("/run/netns", name))


def _namespace_processes(name):
    """{pid: start time} of every process inside the named namespace."""
    import subprocess
    done = subprocess.run(["ip", "netns", "pids", name], capture_output=True, text=True,
                          timeout=30, check=False)
    found = {}
    for word in done.stdout.split():
        if word.isdigit():
            start = start_time(int(word))
            if start is not None:
                found[int(word)] = start
    return found


def _descendants(parents):
    """{pid: start time} of every descendant of the given processes."""
    children = {}
    for entry in os.listdir("/proc"):
        fields = _stat(entry) if entry.isdigit() else None
        if fields is not None and fields[0] not in ("Z", "X"):
            children.setdefault(int(fields[1]), []).append((int(entry), fields[19]))
    found, pending = {}, list(parents)
    while pending:
        for pid, start in children.get(pending.pop(), []):
            if pid not in found and pid not in parents:
                found[pid] = start
                pending.append(pid)
    return found


def _self_and_ancestors():
    """This process and its ancestors: never ended by the reaper, whatever a record says."""
    pids, pid = set(), os.getpid()
    while pid > 1 and pid not in pids:
        pids.add(pid)
        fields = _stat(pid)
        pid = int(fields[1]) if fields is not None else 0
    return pids


def _end(victims, grace=TERM_GRACE):
    """Ends the processes {pid: start time} that are still those processes: SIGTERM, then
    SIGKILL for what is left after grace seconds (at once with grace 0)."""
    import signal  # here only: slow to import, and a reap with nothing to end needs none

    def signal_alive(sig):
        left = [pid for pid, start in victims.items() if is_alive(pid, start)]
        for pid in left:
            try:
                os.kill(pid, sig)
            except ProcessLookupError:
                pass
        return left

    def wait_gone(seconds):
        deadline = time.monotonic() + seconds
        while any(is_alive(pid, start) for pid, start in victims.items()):
            if time.monotonic() >= deadline:
                return False
            time.sleep(0.05)
        return True

    if not victims:
        return
    if grace > 0 and signal_alive(signal.SIGTERM) and wait_gone(grace):
        return
    if signal_alive(signal.SIGKILL):
        wait_gone(KILL_GRACE)


def open_record(key, creator):
    """Reaps, then creates the record `key` of the running process `creator`; gives its
    path. FileExistsError when a record of that key exists."""
    if not key or key.startswith(".") or "/" in key:
        raise ValueError("not a record name: %r" % key)
    start = start_time(creator)
    if start is None:
        raise ValueError("no running process %d" % creator)
    root = registry()
    with _Locked(root):
        _reap_locked(root)
        path = os.path.join(root, key)
        fd = os.open(path, os.O_WRONLY | os.O_CREAT | os.O_EXCL | os.O_APPEND, 0o644)
        try:
            os.write(fd, ("creator %d %s\n" % (creator, start)).encode())
        finally:
            os.close(fd)
    return path


def append(path, kind, value):
    """Adds one line to a record."""
    with open(path, "a") as record:
        record.write("%s %s\n" % (kind, value))


# --- The record of this Python process (the labs in Python) ---

_own_paths = {}  # registry folder: this process's record in it


def lab_starts():
    """Called as a lab of this process starts: reaps, and the first time opens this
    process's record. Gives the record's path; None when not root (no lab then, and the
    registry is root's)."""
    if os.geteuid() != 0:
        return None
    root = registry()
    if root not in _own_paths:
        pid = os.getpid()
        _own_paths[root] = open_record("py-%d-%s" % (pid, start_time(pid)), pid)
    else:
        reap()
    return _own_paths[root]


def _record(kind, value):
    path = _own_paths.get(registry()) or lab_starts()
    if path is not None:
        append(path, kind, value)


def record_process(pid):
    """Records a process this one started (call it right after the start)."""
    start = start_time(pid)
    if start is not None:
        _record("process", "%d %s" % (pid, start))


def record_namespace(name):
    """Records a network namespace this process created (right after `ip netns add`)."""
    _record("netns", name)


def record_dir(path):
    """Records a folder this process made, removed with the lab."""
    _record("dir", os.path.abspath(path))


def main(argv):
    usage = "usage: lab_reaper.py reap | open KEY --creator PID"
    if argv[:1] == ["reap"] and len(argv) == 1:
        try:
            reap()
        except OSError as error:
            print("lab_reaper.py: %s" % error, file=sys.stderr)
            return 1
        return 0
    if argv[:1] == ["open"] and len(argv) == 4 and argv[2] == "--creator" and argv[3].isdigit():
        try:
            print(open_record(argv[1], int(argv[3])))
        except FileExistsError:
            print("lab_reaper.py: a record %s exists already" % argv[1], file=sys.stderr)
            return KEY_EXISTS
        except (ValueError, OSError) as error:
            print("lab_reaper.py: %s" % error, file=sys.stderr)
            return 1
        return 0
    print(usage, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
