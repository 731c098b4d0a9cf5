"""How long the real ardvix takes to re-address a whole site: N simulated cameras (default
50) in a lab segment (scripts/lab.sh, network namespaces), all selected, "Re-address
selected..." from 192.168.77.10 on. Prints the seconds from Start to the last camera's
result (the probe of every candidate address included), and how many cameras changed.
Driven through the accessibility bus on a virtual display, as the window lab tests are.
Root only; everything runs inside namespaces it creates and removes.

    python3 bench/readdress_batch.py <ardvix> <camsim> [--cameras N] [--runs R]
"""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "lab"))

import window_lab as lab  # noqa: E402
import window_readdress_lab as batch  # noqa: E402

CAMERAS = 50
RUNS = 1


def camera_lines(count):
    return ["ip=10.77.3.%d mac=00:1A:2B:3C:6E:%02X id=admin password=1234 gateway=10.77.0.254 "
            "mask=255.255.0.0 bootproto=static webport=80 move-address" % (10 + i, i)
            for i in range(count)]


class ReaddressBench(lab.WindowLabCase):

    def test_batch(self):
        figures = []
        for run in range(RUNS):
            segment = self.start_lab(device_lines=camera_lines(CAMERAS))
            window = self.start_window(segment.pc_namespace)
            self.find_devices(window, CAMERAS)
            dialog = batch.open_dialog_on_all_rows(window)
            results, seconds = batch.run_dialog(window, dialog, "192.168.77.10", "1234", 600)
            changed = sum(1 for row in results if row[3] == "Changed")
            requests = len(segment.requests("ipaddrset"))
            print("run %d: %d cameras, %d changed, %d ipaddrset seen by the cameras, %.1f s "
                  "from Start to the last result" % (run + 1, len(results), changed, requests,
                                                     seconds), flush=True)
            figures.append(seconds)
            self.assertEqual(changed, CAMERAS)
            self.release_resources()
        print("re-addressing %d cameras: best %.1f s, worst %.1f s over %d run(s)"
              % (CAMERAS, min(figures), max(figures), len(figures)), flush=True)


if __name__ == "__main__":
    args = sys.argv[1:]
    for option in ("--cameras", "--runs"):
        if option in args:
            at = args.index(option)
            value = int(args[at + 1])
            if option == "--cameras":
                CAMERAS = max(1, min(value, 200))
            else:
                RUNS = max(1, min(value, 10))
            del args[at:at + 2]
    sys.argv = [sys.argv[0]] + args
    lab.main()
