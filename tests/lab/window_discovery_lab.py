"""Discovery through the real window: "IP Find" on a simulated segment and the device list
as the operator sees it, including answers that are not for this PC, answers too large
for the receive buffer, and a burst of a thousand devices."""

import sys
import time

import window_lab as lab

PC_ADDRESS = "10.77.0.1"
PLAIN_CAMERA = "ip=10.77.1.20 mac=00:1A:2B:3C:4D:20 id=admin password=1234 gateway=10.77.0.254"
# A camera beside 1000 generated devices (which take 10.77.1.1 to 10.77.4.232).
EXTRA_CAMERA = "ip=10.77.200.1 mac=00:1A:2B:3C:4D:C8 id=admin password=1234 gateway=10.77.0.254"


def settled_count(window, timeout):
    """Waits for the count that the status line shows once the answers have settled."""
    def count():
        try:
            status = window.status()
        except AssertionError:
            return None  # a thousand rows arriving: the accessible tree is being rebuilt
        return status if status.endswith(" devices") or status.endswith(" device") else None
    return lab.wait_until(count, timeout, interval=0.5, what="the count in the status line")


def stable_count(window, timeout, quiet=5.0):
    """The count once it matches the rows listed and has not changed for quiet seconds: on a
    PC busy with other work the window may still be taking in queued answers when it first
    counts, and each late answer updates the count."""
    deadline = time.monotonic() + timeout
    last, since = None, time.monotonic()
    while True:
        try:
            now = (window.status(), window.row_count())
        except AssertionError:
            now = None
        if now != last:
            last, since = now, time.monotonic()
        elif now and now[0] == "%d devices" % now[1] and time.monotonic() - since >= quiet:
            return now[0]
        if time.monotonic() >= deadline:
            raise AssertionError("the count did not settle in %.0f s: %r" % (timeout, last))
        time.sleep(0.5)


class DiscoveryTest(lab.WindowLabCase):

    def test_lists_every_camera_with_its_fields(self):
        segment = self.start_lab()
        window = self.start_window(segment.pc_namespace)
        self.assertEqual(window.rows(), [])

        rows = self.find_devices(window, 3)

        self.assertEqual(window.column_headers(), [
            "IP Address", "MAC Address", " Gateway", " Subnet Mask", "Bootproto", "ID", "WebPort",
            "Vendor", "Found by"
        ])
        self.assertCountEqual(rows, [
            ["10.77.1.10", "00:1A:2B:3C:4D:01", "10.77.0.254", "255.255.0.0", "static", "admin", "80"],
            ["10.77.1.11", "00:1A:2B:3C:4D:02", "10.77.0.254", "255.255.0.0", "dhcp", "admin", "8080"],
            ["10.77.1.12", "00:1A:2B:3C:4D:03", "10.77.0.254", "255.255.0.0", "static", "root", "one"],
        ])
        self.assertTrue(window.state("IP Find", "push button")["enabled"])
        window.assert_no_message()
        # One request, broadcast with this PC's own address for the devices to echo, sent
        # six times with the same bytes from the same socket; then the count.
        lab.wait_until(lambda: window.status() == "3 devices", 10, what='"3 devices"')
        requests = segment.requests("cryptomac")
        self.assertEqual(len(requests), 6)
        self.assertEqual(requests[0][2].split(":")[0], PC_ADDRESS)
        self.assertIn("len=300", requests[0])
        self.assertTrue(requests[0][-1].startswith(
            "hex=" + ("cryptomac" + "LI=%s\n" % PC_ADDRESS).encode().hex()))
        self.assertEqual({(r[2], r[-1]) for r in requests}, {(requests[0][2], requests[0][-1])})

    def test_answer_echoing_another_pc_is_refused(self):
        segment = self.start_lab(device_lines=[
            PLAIN_CAMERA,
            "ip=10.77.1.21 mac=00:1A:2B:3C:4D:21 foreign-echo",
        ])
        window = self.start_window(segment.pc_namespace)
        window.press("IP Find")

        self.assertEqual(window.wait_message(timeout=lab.FIRST_ANNOUNCEMENT_WAIT),
                         "It's not a Brocasting return Socket.. ")
        rows = window.wait_rows(1)
        self.assertEqual([row[1] for row in rows], ["00:1A:2B:3C:4D:20"])
        # The refusal lets the operator go on with "IP Change".
        self.assertTrue(window.state("IP Change", "push button")["enabled"])

    def test_oversize_answer_is_reported_and_the_next_find_works(self):
        # The oversize answer comes later, so the plain camera is listed first.
        segment = self.start_lab(device_lines=[
            PLAIN_CAMERA,
            "ip=10.77.1.22 mac=00:1A:2B:3C:4D:22 oversize delay=1500",
        ])
        window = self.start_window(segment.pc_namespace)
        too_large = ["Socket error when receiving packets.. restart broadcasting~!",
                     "The datagram was too large and was truncated"]

        for attempt in range(2):
            # After the failure the operator is let to start again; the list is emptied and
            # the camera comes back with its new answer.
            lab.wait_until(lambda: window.state("IP Find", "push button")["enabled"], 5,
                           what='"IP Find" enabled')
            window.press("IP Find")
            window.wait_rows(1)
            self.assertEqual([window.wait_message(timeout=15) for _ in too_large], too_large,
                             "attempt %d" % attempt)
            self.assertEqual([row[1] for row in window.rows()], ["00:1A:2B:3C:4D:20"])

        # The failed receive closed the channel: the second press's requests left from a new
        # socket, and no copy of a request opened one by itself.
        sources = [words[2] for words in segment.requests("cryptomac")]
        self.assertEqual(len(set(sources)), 2)
        self.assertEqual(sources, sorted(sources, key=sources.index))

    def test_burst_of_a_thousand_devices_gives_a_thousand_rows(self):
        segment = self.start_lab("--generate", "1000", device_lines=[EXTRA_CAMERA])
        window = self.start_window(segment.pc_namespace)

        started = time.monotonic()
        window.press("IP Find")
        lab.wait_until(lambda: window.row_count() >= 1, 30, interval=0.05, what="the first row")
        first_row = time.monotonic() - started
        lab.wait_until(lambda: window.row_count() >= 1001, 180, interval=0.5,
                       what="1001 rows")
        elapsed = time.monotonic() - started
        print("\nfirst row %.1f s, 1001 rows %.1f s after IP Find" % (first_row, elapsed),
              file=sys.stderr)
        # The rows come after the one pause that follows the first answer.
        self.assertGreaterEqual(first_row, 5.0)

        self.assertEqual(settled_count(window, 30), "1001 devices")
        rows = window.rows()
        self.assertEqual(len(rows), 1001)
        self.assertEqual(len({row[1] for row in rows}), 1001)
        self.assertIn(["10.77.1.1", "02:CA:00:00:00:01", "10.77.0.254", "255.255.0.0", "static",
                       "admin", "80"], rows)
        window.assert_no_message()

    def lossy_segment(self, seed):
        """1001 devices that each lose 10 % of what they hear and, independently, of what
        they send: one press of "IP Find" lists nearly all of them."""
        segment = self.start_lab("--generate", "1000", "--loss", "0.1", "--seed", str(seed),
                                 device_lines=[EXTRA_CAMERA], prefix="i19")
        window = self.start_window(segment.pc_namespace)
        pressed = time.monotonic()
        window.press("IP Find")
        # The count may wait up to a minute after the last copy while new devices still come.
        first = settled_count(window, 150)
        settled_at = time.monotonic() - pressed
        count = stable_count(window, 180)
        rows = window.rows()
        print("\nseed %d: first count %r at %.1f s, stable %r at %.1f s" %
              (seed, first, settled_at, count, time.monotonic() - pressed), file=sys.stderr)
        # The devices with at least one answer that their lossy link let through.
        answering = {words[2].split(":")[0] for words in segment.log_lines("tx")
                     if "note=announce" in words}
        print("\nseed %d: %d of 1001 listed, %d answering, %d requests" %
              (seed, len(rows), len(answering), len(segment.requests("cryptomac"))),
              file=sys.stderr)
        self.assertEqual(count, "%d devices" % len(rows))
        self.assertEqual(len({row[1] for row in rows}), len(rows))
        self.assertGreaterEqual(len(rows), 999)
        self.assertEqual({row[0] for row in rows}, answering)
        self.assertEqual(len(segment.requests("cryptomac")), 6)
        window.assert_no_message()

    def test_lossy_segment_seed_1(self):
        self.lossy_segment(1)

    def test_lossy_segment_seed_2(self):
        self.lossy_segment(2)

    def test_lossy_segment_seed_3(self):
        self.lossy_segment(3)


if __name__ == "__main__":
    lab.main()
