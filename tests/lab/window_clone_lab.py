"""Two devices that answer with one MAC (a cloned camera) through the real window: the MAC
is listed once, its address cell names the other address, and IP Change is refused with a
box that names both addresses; neither device hears a request or moves."""

import re
import window_lab as lab

CLONE_MAC = "00:1A:2B:3C:4D:61"
ADDRESSES = {"10.77.1.61", "10.77.1.62"}
DEVICE = ("ip=%s mac=" + CLONE_MAC + " id=admin password=1234 gateway=10.77.0.254 "
          "mask=255.255.0.0 bootproto=static webport=80 move-address")
NEW_ADDRESS = "10.77.1.70"


class CloneTest(lab.WindowLabCase):

    def test_a_mac_heard_from_two_addresses_is_marked_and_not_changed(self):
        segment = self.start_lab(device_lines=[DEVICE % a for a in sorted(ADDRESSES)])
        window = self.start_window(segment.pc_namespace)
        window.press("IP Find")
        shown = lab.wait_until(
            lambda: [row[0] for row in window.rows() if row[1] == CLONE_MAC and "also" in row[0]],
            lab.FIRST_ANNOUNCEMENT_WAIT, what="the marked row")
        self.assertEqual(window.row_count(), 1)
        mark = re.fullmatch(r"(\S+) \(MAC also at (\S+)\)", shown[0])
        self.assertIsNotNone(mark, shown[0])
        first, other = mark.groups()
        self.assertEqual({first, other}, ADDRESSES)

        window.select_device(CLONE_MAC)
        window.type_into("Password", "1234", role="password text")
        window.type_address("IP Address", NEW_ADDRESS)
        window.press("IP Change")

        self.assertEqual(window.wait_message(timeout=10),
                         "More than one device answers with this camera's MAC address, at %s "
                         "and %s. A change would reach every one of them, so nothing was sent."
                         % (first, other))
        self.assertEqual(window.status(), "IP Address Change Fail")
        self.assertTrue(window.state("IP Change", "push button")["enabled"])
        for command in ("pwconfirm", "ipaddrset", "dynamcset"):
            self.assertEqual(segment.requests(command), [], command)
        addresses = segment.device_addresses()
        self.assertTrue(ADDRESSES <= addresses, addresses)
        self.assertNotIn(NEW_ADDRESS, addresses)


if __name__ == "__main__":
    lab.main()
