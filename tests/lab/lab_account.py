"""The normal user's account the labs run their programs as (ardvixlab: a system account
without login or home, created when missing), and how a root harness starts a program as
that user and checks what the running program is."""

import pwd
import subprocess

LAB_USER = "ardvixlab"


def lab_account():
    """(uid, gid) of the lab's account; created when missing."""
    try:
        entry = pwd.getpwnam(LAB_USER)
    except KeyError:
        # A lab started at the same moment may create it first: then this one fails and
        # the account is there all the same.
        made = subprocess.run(
            ["useradd", "--system", "--user-group", "--no-create-home", "--home-dir",
             "/nonexistent", "--shell", "/usr/sbin/nologin", LAB_USER],
            capture_output=True, text=True, timeout=60)
        try:
            entry = pwd.getpwnam(LAB_USER)
        except KeyError:
            raise RuntimeError("cannot create the account %s: %s" %
                               (LAB_USER, (made.stderr or made.stdout).strip()))
    return entry.pw_uid, entry.pw_gid


def as_account(account):
    """The setpriv prefix that runs a command as the account: its own ids and no other
    group (changing the ids from root clears the capabilities), and empty inheritable,
    ambient and bounding sets kept across exec, so that nothing the command starts can
    gain a capability either."""
    uid, gid = account
    return ["setpriv", "--reuid=%d" % uid, "--regid=%d" % gid, "--clear-groups",
            "--inh-caps=-all", "--ambient-caps=-all", "--bounding-set=-all"]


def process_status(pid):
    """The fields of /proc/<pid>/status."""
    with open("/proc/%d/status" % pid, encoding="utf-8", errors="replace") as f:
        return dict(line.rstrip("\n").split(":\t", 1) for line in f if ":\t" in line)


def account_mismatch(status, account):
    """What makes a process (its /proc status fields) other than the account without any
    capability; empty when it is exactly that."""
    uid, gid = account
    wrong = []
    if status["Uid"].split() != [str(uid)] * 4:
        wrong.append("uid %s" % status["Uid"])
    if status["Gid"].split() != [str(gid)] * 4:
        wrong.append("gid %s" % status["Gid"])
    if status["Groups"].split():
        wrong.append("groups %s" % status["Groups"])
    for field in ("CapInh", "CapPrm", "CapEff", "CapBnd", "CapAmb"):
        if int(status[field], 16) != 0:
            wrong.append("%s %s" % (field, status[field]))
    return wrong
