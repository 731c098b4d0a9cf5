"""What one press of "IP Find" lists on a lossy segment: 1000 generated devices and one
more camera (scripts/lab.sh, network namespaces), each device dropping a share of the
datagrams it hears and, independently, of those it sends (camsim --loss, seeded), the real
window on a virtual display, driven through the accessibility bus as the window lab tests
are. Per seeded run it prints how many devices the window listed, how many answered at
least once through their lossy links, the requests and answers on the wire for that one
press, and the status line once the answers have settled. A run with --loss 0 is the clean
segment. Root only; everything runs inside namespaces it creates and removes.

    python3 bench/lossy_discovery.py <ardvix> <camsim> [--devices N] [--loss SHARE]
                                     [--seeds 1,2,3]
"""

import os
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "lab"))

import window_lab as lab  # noqa: E402

DEVICES = 1000
LOSS = "0.1"
SEEDS = [1, 2, 3]
# One more camera beside the generated devices (which start at 10.77.1.1).
EXTRA_CAMERA = "ip=10.77.200.1 mac=00:1A:2B:3C:4D:C8 id=admin password=1234 gateway=10.77.0.254"


class LossyDiscoveryBench(lab.WindowLabCase):

    def test_lossy_discovery(self):
        total = DEVICES + 1
        worst = total
        for seed in SEEDS:
            segment = self.start_lab("--generate", str(DEVICES), "--loss", LOSS, "--seed",
                                     str(seed), device_lines=[EXTRA_CAMERA], prefix="i19b")
            window = self.start_window(segment.pc_namespace)
            started = time.monotonic()
            window.press("IP Find")
            status = lab.wait_until(
                lambda: (lambda s: s if s.endswith(" devices") or s.endswith(" device")
                         else None)(window.status()), 120, interval=0.2,
                what="the count in the status line")
            settled = time.monotonic() - started
            rows = window.rows()
            answers = [w for w in segment.log_lines("tx") if "note=announce" in w]
            answering = {w[2].split(":")[0] for w in answers}
            requests = len(segment.requests("cryptomac"))
            macs = {row[1].upper() for row in rows}
            print("seed %d, loss %s each way: listed %d of %d, %d answering, none twice: %s; "
                  "on the wire %d requests + %d answers = %d datagrams; \"%s\" %.1f s after "
                  "IP Find" % (seed, LOSS, len(rows), total, len(answering),
                               "yes" if len(macs) == len(rows) else "NO", requests,
                               len(answers), requests + len(answers), status, settled),
                  flush=True)
            worst = min(worst, len(rows))
            self.release_resources()
        print("worst run: %d of %d listed" % (worst, total), flush=True)


if __name__ == "__main__":
    args = sys.argv[1:]
    for option in ("--devices", "--loss", "--seeds"):
        if option in args:
            at = args.index(option)
            value = args[at + 1]
            if option == "--devices":
                DEVICES = max(1, min(int(value), 9999))
            elif option == "--loss":
                LOSS = value
            else:
                SEEDS = [int(s) for s in value.split(",") if s]
            del args[at:at + 2]
    sys.argv = [sys.argv[0]] + args
    lab.main()
