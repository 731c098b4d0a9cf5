"""Address changes through the real window on a segment that loses datagrams, as a busy
switch or a wireless bridge does: each simulated camera drops 10 % of what it hears and of
what it sends (seeded, so a run repeats). Six changes in a row on three cameras must each
succeed on the first press of IP Change. Also: an address edited while the probe runs is
not what is sent, and a camera that applies the change but whose answer is lost is reported
as such, and listed where it went."""

import time

import window_lab as lab

PASSWORD = "1234"
CAMERAS = ["00:1A:2B:3C:4D:%02d" % n for n in (1, 2, 3)]


def camera_lines(*extra):
    return ["ip=10.77.1.%d mac=%s id=admin password=%s gateway=10.77.0.254 mask=255.255.0.0 "
            "bootproto=static webport=80 move-address %s" % (10 + i, mac, PASSWORD, " ".join(extra))
            for i, mac in enumerate(CAMERAS)]


class LossyChangeTest(lab.WindowLabCase):

    def change(self, window, mac, address):
        """Picks the camera, gives it the address and presses IP Change once; gives the box's
        text and the seconds from the press to the box."""
        # After a change the list fills again as the cameras answer the repeated requests.
        lab.wait_until(lambda: mac in [row[1] for row in window.rows()] or None,
                       lab.FIRST_ANNOUNCEMENT_WAIT, what=mac + " listed")
        window.select_device(mac)
        window.type_into("Password", PASSWORD, role="password text")
        window.type_address("IP Address", address)
        started = time.monotonic()
        window.press("IP Change")
        text = window.wait_message(timeout=lab.PROBE_WAIT)
        return text, time.monotonic() - started

    def wait_listed_at(self, window, mac, address):
        def listed():
            rows = window.rows()
            return [row for row in rows if row[1] == mac and row[0] == address] or None
        lab.wait_until(listed, lab.FIRST_ANNOUNCEMENT_WAIT, what="%s listed at %s" % (mac, address))

    def six_changes(self, *lab_options):
        segment = self.start_lab(*lab_options, device_lines=camera_lines())
        window = self.start_window(segment.pc_namespace)
        self.find_devices(window, 3)
        seconds = []
        for turn in range(6):
            mac = CAMERAS[turn % 3]
            address = "10.77.2.%d" % (100 + turn)
            with self.subTest(turn=turn, mac=mac):
                text, took = self.change(window, mac, address)
                self.assertEqual(text, "Camera changed IP Address")
                seconds.append(took)
                self.assertIn(address, segment.device_addresses())
                self.wait_listed_at(window, mac, address)
        print("press to box, seconds: %s (median %.1f)" %
              (" ".join("%.1f" % s for s in seconds), sorted(seconds)[len(seconds) // 2]))
        print("copies on the wire: pwconfirm %d, ipaddrset %d for 6 changes" %
              (len(segment.requests("pwconfirm")), len(segment.requests("ipaddrset"))))

    def test_six_changes_at_ten_percent_loss_seed_1(self):
        self.six_changes("--loss", "0.1", "--seed", "1")

    def test_six_changes_at_ten_percent_loss_seed_2(self):
        self.six_changes("--loss", "0.1", "--seed", "2")

    def test_six_changes_at_ten_percent_loss_seed_3(self):
        self.six_changes("--loss", "0.1", "--seed", "3")

    def test_six_changes_on_a_clean_segment(self):
        self.six_changes()

    def test_an_address_edited_during_the_probe_is_not_sent(self):
        segment = self.start_lab(device_lines=camera_lines())
        window = self.start_window(segment.pc_namespace)
        self.find_devices(window, 3)
        window.select_device(CAMERAS[0])
        window.type_into("Password", PASSWORD, role="password text")
        window.type_address("IP Address", "10.77.2.50")
        window.press("IP Change")
        # The password is confirmed within milliseconds; the probe then takes seconds.
        lab.wait_until(lambda: segment.requests("pwconfirm") or None, 10, what="the pwconfirm")
        time.sleep(1)
        window.type_address("IP Address", "10.77.1.11")  # the second camera's address

        self.assertEqual(window.wait_message(timeout=lab.PROBE_WAIT), "Camera changed IP Address")
        sent = segment.requests("ipaddrset")
        self.assertEqual(len(sent), 1)
        self.assertIn(b"address 10.77.2.50\n".hex(), sent[0][-1])
        addresses = segment.device_addresses()
        self.assertIn("10.77.2.50", addresses)
        self.assertIn("10.77.1.11", addresses)
        self.wait_listed_at(window, CAMERAS[0], "10.77.2.50")
        self.wait_listed_at(window, CAMERAS[1], "10.77.1.11")

    def test_a_change_whose_answer_is_lost_is_not_called_a_failure(self):
        segment = self.start_lab(device_lines=camera_lines("no-answer=ipaddrset"))
        window = self.start_window(segment.pc_namespace)
        self.find_devices(window, 3)
        text, took = self.change(window, CAMERAS[0], "10.77.2.60")
        self.assertIn("did not confirm the change", text)
        self.assertEqual(window.status(), "IP Address Change not confirmed")
        self.assertEqual(len(segment.requests("ipaddrset")), 5)
        self.assertIn("10.77.2.60", segment.device_addresses())
        self.wait_listed_at(window, CAMERAS[0], "10.77.2.60")
        self.assertTrue(window.state("IP Change", "push button")["enabled"])
        print("press to box without the answer: %.1f s" % took)


if __name__ == "__main__":
    lab.main()
