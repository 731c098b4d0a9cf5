"""A hostile segment through the real window: during one "IP Find", thousands of datagrams
that are not announcements for this PC arrive together with three real cameras. The
program stays alive and answers, never has more than one message box open, and lists the
three cameras. And a host that answers "OK" to a password request meant for a camera."""

import sys
import time

import window_lab as lab

CAMERAS = [
    "ip=10.77.1.10 mac=00:1A:2B:3C:4D:01 id=admin password=1234 gateway=10.77.0.254",
    "ip=10.77.1.11 mac=00:1A:2B:3C:4D:02 id=admin password=1234 gateway=10.77.0.254 bootproto=dhcp",
    "ip=10.77.1.12 mac=00:1A:2B:3C:4D:03 id=root password=1234 gateway=10.77.0.254",
]
CAMERA_MACS = ["00:1A:2B:3C:4D:01", "00:1A:2B:3C:4D:02", "00:1A:2B:3C:4D:03"]


def hostile(count, fault):
    """`count` devices with the fault's device-file words, each with an address and MAC
    address of its own."""
    lines = []
    for i in range(count):
        lines.append("ip=10.77.%d.%d mac=02:BA:D0:00:%02X:%02X %s"
                     % (2 + i // 250, i % 250 + 1, i // 256, i % 256, fault))
    return lines


class HostileSegmentTest(lab.WindowLabCase):

    def check_segment(self, hostile_lines):
        segment = self.start_lab(device_lines=CAMERAS + hostile_lines)
        window = self.start_window(segment.pc_namespace)
        window.press("IP Find")

        # Close every box as the operator would, and look at how many are open each time.
        most_open = 0
        closed = 0
        quiet_since = None
        deadline = time.monotonic() + 300
        while time.monotonic() < deadline:
            boxes = window.message_boxes()
            most_open = max(most_open, len(boxes))
            if boxes:
                window.wait_message(timeout=10)
                closed += 1
                quiet_since = None
            elif window.row_count() >= len(CAMERAS):
                quiet_since = quiet_since or time.monotonic()
                if time.monotonic() - quiet_since > 3:
                    break
            time.sleep(0.2)
        print("\n%d hostile devices: %d box(es) closed, at most %d open"
              % (len(hostile_lines), closed, most_open), file=sys.stderr)

        self.assertLessEqual(most_open, 1)
        self.assertGreaterEqual(closed, 1)
        self.assertCountEqual([row[1] for row in window.rows()], CAMERA_MACS)
        # Alive and answering the operator.
        self.assertIsNone(window.process.poll())
        self.assertTrue(window.state("IP Find", "push button")["enabled"])
        window.assert_no_message()

    def test_answers_meant_for_another_pc(self):
        for count in (300, 3000):
            with self.subTest(count=count):
                self.check_segment(hostile(count, "foreign-echo"))
                self.release_resources()

    def test_devices_announcing_an_unknown_mode(self):
        # "DHCP" in capitals is DHCP and listed; a mode that is neither is shown, not listed.
        self.check_segment(hostile(300, "bootproto=BOOTP"))

    def test_mixed_faults(self):
        # Answers for another PC, answers with another code sent ten times over, and an
        # unknown boot protocol, all during one "IP Find".
        self.check_segment(hostile(250, "foreign-echo")
                           + ["ip=10.77.9.%d mac=02:BA:D1:00:00:%02X code=0x%02X duplicate=10"
                              % (i + 1, i, 0x30 + i) for i in range(100)]
                           + ["ip=10.77.10.%d mac=02:BA:D2:00:00:%02X bootproto=none"
                              % (i + 1, i) for i in range(100)])

    def check_forged_ok(self, forger_delay, camera_delay):
        # The password request is broadcast: another host on the segment sees it and its
        # port, and answers "OK" for the camera.
        segment = self.start_lab(device_lines=[
            CAMERAS[0] + " " + camera_delay,
            "ip=10.77.1.66 mac=00:1A:2B:3C:4D:01 pw-answer=OK no-answer=cryptomac " + forger_delay,
        ])
        window = self.start_window(segment.pc_namespace)
        self.find_devices(window, 1)
        window.select_device(CAMERA_MACS[0])
        window.type_into("Password", "4321", role="password text")
        window.type_address("IP Address", "10.77.1.77")

        window.press("IP Change")

        self.assertEqual(window.wait_message(timeout=lab.PROBE_WAIT),
                         "잘못된 암호 입니다.  확인 후 재 접속 하십시요~!")
        self.assertEqual(window.status(), "Password Incorrect~!")
        # Both answered on the wire (the later one may still be on its way when the box
        # opens).
        def answers():
            return [words[2].split(":")[0] for words in segment.log_lines("tx")
                    if any(word.startswith("note=password") for word in words)]
        lab.wait_until(lambda: len(answers()) >= 2, 10, what="both password answers")
        self.assertCountEqual(answers(), ["10.77.1.10", "10.77.1.66"])
        # A probe would have sent the change after its two cycles (about 12 s).
        time.sleep(14)
        window.assert_no_message()
        self.assertEqual(window.status(), "Password Incorrect~!")
        self.assertEqual(segment.requests("ipaddrset"), [])
        self.assertTrue(window.state("IP Change", "push button")["enabled"])

    def test_forged_ok_after_a_refused_password_changes_nothing(self):
        self.check_forged_ok(forger_delay="delay=300", camera_delay="")

    def test_forged_ok_before_a_refused_password_changes_nothing(self):
        self.check_forged_ok(forger_delay="", camera_delay="delay=300")

if __name__ == "__main__":
    lab.main()
