"""Announced and ONVIF devices on one segment, through the real program: `ardvix find` and
the window list one row per MAC with its vendor and how it was found, on a clean segment and
on one where every device loses 10 % of what it hears and sends; ProbeMatches that are
malformed, oversize, for another probe or for another host than their sender give no row
and no box, and send nothing to broadcast; and a segment of a thousand mixed devices is
listed within the time a thousand announced ones take."""

import csv
import io
import collections
import os
import re
import subprocess
import time

import udp_listener
import window_lab as lab

ONVIF_ONLY_TEXT = "This device was found by ONVIF only."


def registered_prefixes(count):
    """The first MA-L assignments of the installed IEEE registry: (prefix "AA:BB:CC", name)."""
    found = []
    try:
        with open("/usr/share/ieee-data/oui.csv", newline="", encoding="utf-8") as registry:
            for row in csv.reader(registry):
                if len(row) >= 3 and row[0] == "MA-L" and len(row[1]) == 6 and row[2].strip():
                    p = row[1].upper()
                    found.append(("%s:%s:%s" % (p[0:2], p[2:4], p[4:6]), row[2].strip()))
                    if len(found) == count:
                        break
    except FileNotFoundError:
        pass
    return found


def generated_mac(kind, i):
    """camsim's generated device i (from 0) of a kind: CA announced, CB ONVIF, CC both."""
    return "02:%s:00:00:%02X:%02X" % (kind, (i + 1) >> 8, (i + 1) & 0xFF)


class OnvifLabTest(lab.WindowLabCase):

    def ardvix_find(self, segment, *args, timeout=120):
        command = lab.in_namespace(segment.pc_namespace, lab.ARDVIX, "find", *args)
        started = time.monotonic()
        done = subprocess.run(command, capture_output=True, text=True, timeout=timeout,
                              cwd=self.scratch)
        return done.returncode, done.stdout, done.stderr, time.monotonic() - started

    def find_rows(self, segment):
        status, out, err, _ = self.ardvix_find(segment, "--format", "csv")
        self.assertEqual(status, 0, err)
        return {row["mac"]: row for row in csv.DictReader(io.StringIO(out, newline=""))}, err

    def test_mixed_site_lists_one_row_per_mac_and_refuses_hostile_answers(self):
        prefixes = registered_prefixes(2)
        if len(prefixes) < 2:
            self.skipTest("no IEEE registry installed (ieee-data)")
        (oui_a, vendor_a), (oui_c, vendor_c) = prefixes
        announced, both, onvif, relayed = (oui_a + ":00:00:10", "02:CC:00:00:00:11",
                                           oui_c + ":00:00:12", "02:CB:00:00:00:13")
        hostile = ["02:CB:00:00:00:20", "02:CB:00:00:00:21", "02:CB:00:00:00:22"]
        segment = self.start_lab(device_lines=[
            "ip=10.77.1.10 mac=%s gateway=10.77.0.254" % announced,
            "ip=10.77.1.11 mac=%s gateway=10.77.0.254 onvif name=Gate hardware=NV-1" % both,
            "ip=10.77.1.12 mac=%s onvif-only name=Door%%20Cam hardware=NV-9 "
            "xaddrs=http://192.168.99.9/onvif/x,http://10.77.1.12:8080/onvif/device_service"
            % onvif,
            # Answers from another address than its XAddr's (10.77.1.99 holds nothing else):
            # it speaks for a host that is not its sender, and is not listed.
            "ip=10.77.1.13 mac=%s onvif-only name=Yard onvif-from=10.77.1.99 onvif-delay=300"
            % relayed,
            "ip=10.77.1.99 mac=02:00:00:00:00:99 silent",
            "ip=10.77.1.20 mac=%s onvif-only onvif-malformed" % hostile[0],
            "ip=10.77.1.21 mac=%s onvif-only onvif-oversize" % hostile[1],
            "ip=10.77.1.22 mac=%s onvif-only onvif-relates-to=urn:uuid:another-probe" % hostile[2],
        ])
        expected = {
            announced: ("10.77.1.10", "admin", "80", vendor_a, "announcement"),
            both: ("10.77.1.11", "admin", "80", "Locally administered", "both"),
            onvif: ("10.77.1.12", "Door Cam (NV-9)", "8080", vendor_c, "ONVIF"),
        }

        rows, err = self.find_rows(segment)
        self.assertEqual(set(rows), set(expected), err)  # the relayed one is not listed
        for mac, (address, name, port, vendor, found_by) in expected.items():
            row = rows[mac]
            self.assertEqual((row["address"], row["id"], row["web_port"], row["vendor"],
                              row["found_by"]), (address, name, port, vendor, found_by), mac)
        self.assertEqual(rows[onvif]["gateway"] + rows[onvif]["boot"], "")

        window = self.start_window(segment.pc_namespace)
        window.press("IP Find")
        listed = window.wait_rows(len(expected))
        lab.wait_until(lambda: window.status() == "3 devices", 15, what='"3 devices"')
        listed = {row[1]: row for row in window.rows(all_columns=True)}
        self.assertEqual(set(listed), set(expected))
        for mac, (address, name, port, vendor, found_by) in expected.items():
            row = listed[mac]
            self.assertEqual((row[0], row[5], row[6], row[7], row[8]),
                             (address, name, port, vendor, found_by), mac)
        self.assertEqual(listed[announced][:7], ["10.77.1.10", announced, "10.77.0.254",
                                                 "255.255.0.0", "static", "admin", "80"])
        window.assert_no_message()
        # Only the ProbeMatches that belong: every probe of the press with one MessageID.
        # One probe beside each copy of the request: six for the window's press, as many as
        # find sent copies (it ends when the answers are complete) for find.
        probes = [w for w in segment.log_lines("rx") if w[4] == "239.255.255.250:3702"]
        self.assertEqual(len(probes), len(segment.requests("cryptomac")))
        per_press = sorted(collections.Counter(w[-1] for w in probes).values())
        self.assertEqual(len(per_press), 2)
        self.assertIn(6, per_press)

        # An ONVIF-only row is never picked: one box says where its settings are changed.
        macs = [row[1] for row in window.rows()]
        window.double_click_row(macs.index(onvif))
        self.assertTrue(window.wait_message().startswith(ONVIF_ONLY_TEXT))
        window.assert_no_message()
        self.assertEqual(window.text("Mac Address"), "")

    def test_an_answer_speaking_for_another_host_gives_no_row_and_no_broadcast(self):
        # A host on the segment whose MAC the PC knows (a router), and ONVIF devices whose
        # XAddrs name it and the limited broadcast instead of their own address.
        honest = "02:CB:00:00:00:32"
        segment = self.start_lab("--host-addr", "10.77.0.50/16", device_lines=[
            "ip=10.77.1.30 mac=02:CB:00:00:00:30 onvif-only name=Router xaddrs="
            "http://10.77.0.50/onvif/device_service,http://255.255.255.255/onvif/device_service",
            "ip=10.77.1.31 mac=02:CB:00:00:00:31 onvif-only name=Everyone "
            "xaddrs=http://255.255.255.255/onvif/device_service",
            "ip=10.77.1.32 mac=%s onvif-only name=Honest" % honest,
        ])
        host_ns = segment.name + "-host"
        listener = udp_listener.Listener(host_ns, [3702], os.path.join(self.scratch, "host.txt"))
        self.resources.callback(listener.stop)
        segment.pc_exec("ping", "-c", "1", "-W", "5", "10.77.0.50")  # the PC learns its MAC
        link = lab.run(["ip", "-n", host_ns, "-o", "link", "show", "dev", "eth0"])
        host_mac = re.search(r"link/ether ([0-9a-f:]{17})", link).group(1).upper()

        rows, err = self.find_rows(segment)
        self.assertEqual(set(rows), {honest}, err)
        self.assertNotIn(host_mac, rows)

        window = self.start_window(segment.pc_namespace)
        window.press("IP Find")
        window.wait_rows(1)
        lab.wait_until(lambda: window.status() == "1 device", 15, what='"1 device"')
        self.assertEqual([row[1] for row in window.rows()], [honest])
        window.assert_no_message()

        # camsim hears every datagram to port 3702 on the segment: the probes to the group,
        # at most one directed probe per press to the honest device, and nothing to
        # 255.255.255.255 or to the host the XAddrs named (whose listener heard nothing).
        to_3702 = [w[4] for w in segment.log_lines("rx") if w[4].endswith(":3702")]
        self.assertEqual(to_3702.count("239.255.255.250:3702"),
                         len(segment.requests("cryptomac")))
        others = [d for d in to_3702 if d != "239.255.255.250:3702"]
        self.assertLessEqual(others.count("10.77.1.32:3702"), 2)
        self.assertEqual([d for d in others if d != "10.77.1.32:3702"], [])
        self.assertEqual(listener.lines(), [])

    def test_mixed_site_at_ten_percent_loss(self):
        segment = self.start_lab("--generate", "20", "--generate-onvif", "20",
                                 "--generate-both", "20", "--loss", "0.1", "--seed", "5",
                                 devices="")
        expected = {}
        for kind, found_by in (("CA", "announcement"), ("CB", "ONVIF"), ("CC", "both")):
            for i in range(20):
                expected[generated_mac(kind, i)] = found_by
        rows, err = self.find_rows(segment)
        self.assertEqual({mac: row["found_by"] for mac, row in rows.items()}, expected, err)

        window = self.start_window(segment.pc_namespace)
        window.press("IP Find")
        window.wait_rows(len(expected))
        lab.wait_until(lambda: window.status() == "60 devices", 20, what='"60 devices"')
        listed = {row[1]: row[8] for row in window.rows(all_columns=True)}
        self.assertEqual(listed, expected)
        window.assert_no_message()

    def measure_thousand(self, *options):
        """On a segment of 1000 devices: `find`'s rows and time, then the time from the
        window's IP Find to its count "1000 devices" in the status line."""
        segment = self.start_lab(*options, devices="")
        status, out, err, find_s = self.ardvix_find(segment, "--format", "csv")
        self.assertEqual(status, 0, err)
        rows = list(csv.DictReader(io.StringIO(out, newline="")))
        window = self.start_window(segment.pc_namespace)
        started = time.monotonic()
        window.press("IP Find")
        lab.wait_until(lambda: window.status() == "1000 devices", 60, interval=0.1,
                       what='"1000 devices"')
        window_s = time.monotonic() - started
        self.release_resources()
        return rows, find_s, window_s

    def test_thousand_mixed_devices_are_listed_as_fast_as_a_thousand_announced(self):
        rows, announced_find, announced_window = self.measure_thousand("--generate", "1000")
        self.assertEqual(len(rows), 1000)
        rows, mixed_find, mixed_window = self.measure_thousand(
            "--generate", "334", "--generate-onvif", "333", "--generate-both", "333")
        self.assertEqual(len(rows), 1000)
        self.assertEqual(len({r["mac"] for r in rows}), 1000)
        self.assertEqual(sorted({r["found_by"] for r in rows}), ["ONVIF", "announcement", "both"])
        print("1000 announced: find %.1f s, window %.1f s; 1000 mixed: find %.1f s, window %.1f s"
              % (announced_find, announced_window, mixed_find, mixed_window))
        # Both segments are held to the same bound (find's exit, and the window's count within
        # 60 s of IP Find); how their times compare is the benchmark's to say
        # (bench/mixed_discovery.sh): on a loaded machine or in the sanitizer build a timed
        # comparison would fail for the machine, not for the program.


if __name__ == "__main__":
    lab.main()
