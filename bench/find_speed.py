"""`ardvix find` on a segment of 1000 generated devices and one more camera (scripts/lab.sh,
network namespaces): per run the devices listed of those on the segment, how many answered
at least once through their lossy links (camsim --loss, seeded, each way), and the seconds
`find` took, first on the clean segment and then at a share of loss; on the clean segment
arp-scan (its default retries and timeout) asks the same addresses from the same PC beside
it. Root only; everything runs inside namespaces it creates and removes.

    python3 bench/find_speed.py <ardvix> <camsim> [--devices N] [--loss SHARE] [--seeds 1,2,3]
"""

import os
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "lab"))

import lab_reaper  # noqa: E402
import window_lab as lab  # noqa: E402

EXTRA_CAMERA = "ip=10.77.200.1 mac=00:1A:2B:3C:4D:C8 id=admin password=1234 gateway=10.77.0.254"


def timed(command):
    started = time.monotonic()
    done = subprocess.run(command, capture_output=True, text=True, timeout=300)
    return done, time.monotonic() - started


def one_run(ardvix, devices, loss, seed, scratch):
    options = ["--generate", str(devices)]
    if loss != "0":
        options += ["--loss", loss, "--seed", str(seed)]
    segment = lab.Lab(*options, device_lines=[EXTRA_CAMERA], prefix="fb")
    try:
        segment.up(tempfile.mkdtemp(dir=scratch))
        done, seconds = timed(lab.in_namespace(segment.pc_namespace, ardvix, "find", "--format",
                                               "csv"))
        if done.returncode != 0:
            sys.exit("find failed (%d): %s" % (done.returncode, done.stderr))
        listed = len(done.stdout.splitlines()) - 1
        answers = [w for w in segment.log_lines("tx") if "note=announce" in w]
        answering = len({w[2].split(":")[0] for w in answers})
        requests = len(segment.requests("cryptomac"))
        line = ("find, loss %s each way%s: listed %d of %d (%d answering), %d requests, %.2f s"
                % (loss, "" if loss == "0" else ", seed %d" % seed, listed, devices + 1,
                   answering, requests, seconds))
        arp_scan = shutil.which("arp-scan")
        if loss == "0" and arp_scan:
            targets = os.path.join(scratch, "targets")
            with open(targets, "w") as out:
                out.write("\n".join(sorted(segment.device_addresses())) + "\n")
            done, seconds = timed(lab.in_namespace(segment.pc_namespace, arp_scan, "-I", "eth0",
                                                   "-f", targets))
            found = sum(1 for l in done.stdout.splitlines() if l[:1].isdigit())
            line += "; arp-scan (defaults) on the same addresses: %d answered, %.2f s" % (
                found, seconds)
        elif loss == "0":
            line += "; arp-scan is not installed (apt-get install arp-scan)"
        print(line, flush=True)
        return listed
    finally:
        segment.down()


def main():
    args = sys.argv[1:]
    values = {"--devices": "1000", "--loss": "0.1", "--seeds": "1,2,3"}
    for option in list(values):
        if option in args:
            at = args.index(option)
            values[option] = args[at + 1]
            del args[at:at + 2]
    if len(args) != 2:
        sys.exit(__doc__)
    ardvix, camsim = (os.path.abspath(a) for a in args)
    lab.CAMSIM = camsim
    devices = max(1, min(int(values["--devices"]), 9999))
    seeds = [int(s) for s in values["--seeds"].split(",") if s]
    scratch = tempfile.mkdtemp(prefix="ardvix-find-bench-")
    lab_reaper.record_dir(scratch)
    try:
        for seed in seeds:
            one_run(ardvix, devices, "0", seed, scratch)
        worst = devices + 1
        for seed in seeds:
            worst = min(worst, one_run(ardvix, devices, values["--loss"], seed, scratch))
        print("worst lossy run: %d of %d listed" % (worst, devices + 1), flush=True)
    finally:
        shutil.rmtree(scratch, True)


if __name__ == "__main__":
    main()
