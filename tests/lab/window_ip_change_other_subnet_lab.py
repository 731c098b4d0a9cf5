"""The field laptop through the real window: the PC has no default route and a camera is
moved into another subnet of its segment. The new address is probed where the camera is:
a free one lets the camera move and be listed there again; one that a host of that subnet
holds is refused as occupied, whether the host answers ping or ignores echo requests, and
also when the PC resolved that host shortly before. All as root and as a normal user (no
capabilities)."""

import time

import window_lab as lab

STATIC_CAMERA = "00:1A:2B:3C:4D:01"  # 10.77.1.10, password 1234 (demo-devices.txt)
FREE_ADDRESS = "10.99.0.77"
PING_HOLDER = "10.99.0.50"  # answers ping
MUTE_HOLDER = "10.99.0.60"  # ignores ICMP echo, answers ARP
OCCUPIED = "Input address is occupied Please check it again. ~!"


class IpChangeOtherSubnetTest(lab.WindowLabCase):

    def run_field_session(self, unprivileged, file_caps_only=False, expected_capabilities=None):
        segment = self.start_lab("--host-addr", PING_HOLDER + "/24",
                                 "--mute-addr", MUTE_HOLDER + "/24")
        self.assertNotIn("default", segment.pc_exec("ip", "-4", "route", "show"))
        window = self.start_window(segment.pc_namespace, unprivileged=unprivileged,
                                   file_caps_only=file_caps_only)
        if unprivileged:
            self.assertEqual(window.effective_capabilities(), 0)
            self.assertEqual(window.account_mismatch(), [])
        if expected_capabilities is not None:
            self.assertEqual(window.effective_capabilities(), expected_capabilities)
        self.find_devices(window, 3)
        window.select_device(STATIC_CAMERA)
        window.type_into("Password", "1234", role="password text")
        # A gateway of the new subnet (10.99.0.0/16 with the camera's mask): the address rule
        # refuses one outside it.
        window.type_address("Default GateWay", "10.99.0.254")

        cases = [
            # name, address, resolve the holder from the PC just before
            ("holder answers ping", PING_HOLDER, False),
            ("holder ignores echo", MUTE_HOLDER, False),
            ("holder ignores echo, resolved shortly before", MUTE_HOLDER, True),
        ]
        for name, address, resolve_first in cases:
            with self.subTest(name):
                # Each case starts from an empty ARP cache, whatever the program could flush.
                segment.pc_exec("ip", "neigh", "flush", "all")
                if resolve_first:
                    # No echo reply comes, but the kernel resolves the holder by ARP.
                    segment.pc_exec("ping", "-c", "1", "-W", "1", "-I", "eth0", address,
                                    check=False)
                    time.sleep(2)
                window.type_address("IP Address", address)
                window.press("IP Change")

                self.assertEqual(window.wait_message(timeout=lab.PROBE_WAIT), OCCUPIED)
                self.assertEqual(window.status(), OCCUPIED)
                self.assertEqual(segment.requests("ipaddrset"), [])
                self.assertIn("10.77.1.10", segment.device_addresses())
                self.assertTrue(window.state("IP Change", "push button")["enabled"])

        with self.subTest("free address"):
            window.type_address("IP Address", FREE_ADDRESS)
            window.press("IP Change")

            self.assertEqual(window.wait_message(timeout=lab.PROBE_WAIT),
                             "Camera changed IP Address")
            rows = window.wait_rows(3)
            self.assertEqual([row[0] for row in rows if row[1] == STATIC_CAMERA],
                             [FREE_ADDRESS])
            addresses = segment.device_addresses()
            self.assertIn(FREE_ADDRESS, addresses)
            self.assertNotIn("10.77.1.10", addresses)
            self.assertEqual(len(segment.requests("ipaddrset")), 1)

    def test_as_root(self):
        self.run_field_session(unprivileged=False)

    def test_as_a_normal_user(self):
        self.run_field_session(unprivileged=True)


if __name__ == "__main__":
    lab.main()
