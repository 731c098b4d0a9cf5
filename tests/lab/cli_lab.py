"""The command line (ardvix find, set, plan) in a lab segment: no display, the real program
in the PC namespace, simulated cameras in theirs. Run as root; the normal-user cases run
the program as the lab's account, without and with the package's capability."""

import csv
import io
import json
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest

import lab_account
import lab_reaper
import udp_listener
import window_lab as lab

ARDVIX = None
PASSWORD = "1234"
DEMO_STATIC = "00:1A:2B:3C:4D:01"  # 10.77.1.10 in the demo devices
DEMO_DHCP = "00:1A:2B:3C:4D:02"  # 10.77.1.11, password 4321


def generated_mac(i):
    """The MAC of camsim's generated device i (from 0)."""
    return "02:CA:00:00:%02X:%02X" % ((i + 1) >> 8, (i + 1) & 0xFF)


def generated_address(i):
    n = 257 + i
    return "10.77.%d.%d" % (n >> 8, n & 0xFF)


class CliLabTest(unittest.TestCase):

    @classmethod
    def setUpClass(cls):
        if os.geteuid() != 0:
            raise unittest.SkipTest("needs root for network namespaces")

    def setUp(self):
        self.scratch = tempfile.mkdtemp(prefix="ardvix-cli-lab-")
        lab_reaper.record_dir(self.scratch)
        os.chmod(self.scratch, 0o711)
        self.addCleanup(shutil.rmtree, self.scratch, True)
        self.password_file = self.file("password", PASSWORD + "\n")

    def file(self, name, text):
        path = os.path.join(self.scratch, name)
        with open(path, "w") as out:
            out.write(text)
        os.chmod(path, 0o644)
        return path

    def start_lab(self, *options, **devices):
        segment = lab.Lab(*options, **devices)
        self.addCleanup(segment.down)
        return segment.up(tempfile.mkdtemp(dir=self.scratch))

    def ardvix(self, segment, *args, stdin=None, prefix=(), program=None, timeout=300):
        """Runs ardvix in the PC namespace; gives (status, stdout, stderr, seconds)."""
        command = lab.in_namespace(segment.pc_namespace, *prefix, program or ARDVIX, *args)
        started = time.monotonic()
        done = subprocess.run(command, input=stdin, capture_output=True, text=True,
                              timeout=timeout, cwd=self.scratch)
        return done.returncode, done.stdout, done.stderr, time.monotonic() - started

    def heard(self, segment, command, mac=None):
        """The requests of this command camsim heard (for one MAC when given)."""
        lines = segment.requests(command)
        if mac is None:
            return lines
        needle = ("MAC" + mac).encode().hex().lower()
        return [w for w in lines if needle in w[-1].lower()]

    def test_find_lists_1001_devices_in_every_format(self):
        one = ("ip=10.77.200.1 mac=00:1A:2B:3C:4D:99 id=\\xB0\\xFC\\xB8\\xAE\\xC0\\xDA "
               "password=1234 gateway=10.77.0.254 mask=255.255.0.0 bootproto=static webport=80")
        segment = self.start_lab("--generate", "1000", device_lines=[one])
        seconds = {}
        for fmt in ("json", "csv", "table"):
            status, out, err, seconds[fmt] = self.ardvix(segment, "find", "--format", fmt)
            self.assertEqual(status, 0, err)
            if fmt == "json":
                rows = json.loads(out)
            elif fmt == "csv":
                rows = list(csv.DictReader(io.StringIO(out, newline="")))
            else:
                lines = out.splitlines()
                self.assertEqual(lines[0].split(), ["address", "mac", "gateway", "mask", "boot",
                                                    "id", "web_port", "interface", "vendor",
                                                    "found_by", "also_at"])
                rows = [dict(zip(lines[0].split(), line.split())) for line in lines[1:]]
            self.assertEqual(len(rows), 1001, fmt)
            self.assertEqual(len({row["mac"] for row in rows}), 1001, fmt)
            korean = [row for row in rows if row["mac"] == "00:1A:2B:3C:4D:99"][0]
            self.assertEqual(korean["id"], "관리자", fmt)
            self.assertEqual(korean["interface"], "eth0", fmt)
            if fmt == "json":
                self.assertEqual(korean["id_hex"], "b0fcb8aec0da")
        # --interface: the PC's segment by its name lists the same devices; an unknown name
        # is a usage error before anything is sent.
        status, out, err, _ = self.ardvix(segment, "find", "--format", "csv", "--interface",
                                          "eth0")
        self.assertEqual(status, 0, err)
        self.assertEqual(len(list(csv.DictReader(io.StringIO(out, newline="")))), 1001)
        before = len(segment.log_lines("rx"))
        status, out, err, _ = self.ardvix(segment, "find", "--interface", "nosuch0")
        self.assertEqual((status, out), (2, ""), err)
        self.assertIn("no interface 'nosuch0'", err)
        self.assertEqual(len(segment.log_lines("rx")), before, "sent with an unknown interface")
        print("find, 1001 devices, seconds: " +
              ", ".join("%s %.1f" % (fmt, s) for fmt, s in seconds.items()))

    def test_find_shows_hostile_device_texts_as_data(self):
        # An ID whose last pair names no CP949 character; an ID, gateway and mask holding
        # terminal commands, line breaks and formulas; an ONVIF name scope that
        # percent-encodes ESC, LF, a byte that is no UTF-8, a bidi override and a leading @.
        hostile = [
            "ip=10.77.1.30 mac=00:1A:2B:3C:4D:30 id=adm\\xA2\\xE8 gateway=10.77.0.254 "
            "mask=255.255.0.0 bootproto=static webport=80",
            "ip=10.77.1.31 mac=00:1A:2B:3C:4D:31 id==\\x1b\\x07\\r\\nX "
            "gateway==1+1\\r\\n mask=@\\x1b]52;c;eA==\\x07 bootproto=static webport=80",
            "ip=10.77.1.32 mac=02:00:00:00:00:32 onvif-only "
            "name=%40cam%1B%5D0%3Bx%07%0A%FF%E2%80%AE hardware=NV-9",
        ]
        ids = {"00:1A:2B:3C:4D:30": "61646da2e8", "00:1A:2B:3C:4D:31": "3d1b070d0a58",
               "02:00:00:00:00:32": (b"@cam\x1b]0;x\x07\n\xff\xe2\x80\xae (NV-9)").hex()}
        segment = self.start_lab(devices="", device_lines=hostile)

        status, out, err, _ = self.ardvix(segment, "find")
        self.assertEqual(status, 0, err)
        lines = out.split("\n")
        self.assertEqual(lines[-1], "")
        self.assertEqual(len(lines) - 1, 4, out)  # the header and one line per device
        for byte in out.encode():
            self.assertTrue(byte == 0x0A or (byte >= 0x20 and byte != 0x7F), repr(out))
        for control in ("\u202e", "\x9b"):
            self.assertNotIn(control, out)
        self.assertTrue(any(line.startswith("10.77.1.31") and "\\x1b" in line
                            for line in lines), out)

        status, out, err, _ = self.ardvix(segment, "find", "--format", "csv")
        self.assertEqual(status, 0, err)
        rows = list(csv.reader(io.StringIO(out, newline="")))
        self.assertEqual(len(rows), 4, out)
        for row in rows:
            self.assertEqual(len(row), 11, row)
            for cell in row:
                self.assertFalse(cell[:1] in ("=", "+", "-", "@", "\t", "\r"), row)
        by_mac = {row[1]: row for row in rows[1:]}
        # The ID as text, every control visible: a CSV on a terminal commands nothing either
        # (the output was read with universal newlines: the records' CR LF is LF here).
        self.assertEqual(by_mac["00:1A:2B:3C:4D:31"][5], "'=\\x1b\\x07\\x0d\\x0aX")
        for byte in out.encode():
            self.assertTrue(byte == 0x0A or (byte >= 0x20 and byte != 0x7F), repr(out))

        status, out, err, _ = self.ardvix(segment, "find", "--format", "json")
        self.assertEqual(status, 0, err)
        out.encode("utf-8", "strict")
        devices = json.loads(out)
        self.assertEqual({d["mac"]: d["id_hex"] for d in devices}, ids)
        onvif = [d for d in devices if d["mac"] == "02:00:00:00:00:32"][0]
        self.assertEqual(onvif["id"], "@cam\x1b]0;x\x07\n\ufffd\u202e (NV-9)")

    def test_set_moves_a_camera_and_refuses_what_it_should(self):
        segment = self.start_lab("--host-addr", "10.77.0.50/16")
        move = ["--mask", "255.255.0.0", "--gateway", "10.77.0.254"]
        status, out, err, took = self.ardvix(segment, "set", DEMO_STATIC.lower(), "--address",
                                             "10.77.1.80", *move, "--password-file",
                                             self.password_file)
        self.assertEqual(status, 0, err)
        self.assertIn("changed; listed at 10.77.1.80", out)
        self.assertIn("10.77.1.80", segment.device_addresses())
        print("set: %.1f s" % took)

        cases = [
            # name, arguments, standard input, status, what camsim must not have heard
            ("wrong password", [DEMO_STATIC, "--address", "10.77.1.81"] + move, "9999\n", 3),
            ("address in use", [DEMO_STATIC, "--address", "10.77.0.50"] + move, "1234\n", 4),
            ("unknown MAC", ["00:1A:2B:3C:4D:77", "--address", "10.77.1.82"] + move, "1234\n", 1),
            ("bad address", [DEMO_STATIC, "--address", "10.77.1.300"] + move, "1234\n", 2),
            ("bad MAC", ["00:1A:2B:3C:4D", "--address", "10.77.1.83"] + move, "1234\n", 2),
            ("broadcast address", [DEMO_STATIC, "--address", "10.77.255.255"] + move, "1234\n", 2),
            ("multicast address", [DEMO_STATIC, "--address", "224.0.0.9", "--mask",
                                   "255.255.0.0", "--gateway", "224.0.0.1"], "1234\n", 2),
            ("gateway outside the subnet", [DEMO_STATIC, "--address", "10.77.1.85", "--mask",
                                            "255.255.0.0", "--gateway", "10.78.0.254"],
             "1234\n", 2),
            ("password too long", [DEMO_STATIC, "--address", "10.77.1.86"] + move,
             "12345678901\n", 2),
            ("unknown interface", [DEMO_STATIC, "--address", "10.77.1.84", "--interface",
                                   "nosuch0"] + move, "1234\n", 2),
        ]
        for name, args, stdin, expected in cases:
            with self.subTest(name):
                before = len(segment.log_lines("rx"))
                status, out, err, _ = self.ardvix(segment, "set", *args, stdin=stdin)
                self.assertEqual(status, expected, out + err)
                self.assertEqual(len(self.heard(segment, "ipaddrset")), 1)  # the first move only
                if expected == 2:
                    self.assertEqual(len(segment.log_lines("rx")), before, "sent on bad input")
        self.assertEqual(segment.device_addresses() & {"10.77.1.81", "10.77.0.50", "10.77.1.82"},
                         set())

    def test_set_that_keeps_the_address_changes_the_gateway_without_a_probe(self):
        segment = self.start_lab()
        status, out, err, _ = self.ardvix(segment, "set", DEMO_STATIC, "--address", "10.77.1.10",
                                          "--mask", "255.255.0.0", "--gateway", "10.77.0.253",
                                          "--password-file", self.password_file)
        self.assertEqual(status, 0, out + err)
        self.assertIn("changed; listed at 10.77.1.10", out)
        self.assertNotIn("address in use", out + err)
        sent = self.heard(segment, "ipaddrset", DEMO_STATIC)
        self.assertEqual(len(sent), 1)
        self.assertIn(b"address 10.77.1.10\ngateway 10.77.0.253\n".hex(), sent[0][-1])
        status, out, err, _ = self.ardvix(segment, "find", "--format", "json")
        self.assertEqual(status, 0, err)
        camera = [row for row in json.loads(out) if row["mac"] == DEMO_STATIC]
        self.assertEqual([(row["address"], row["gateway"]) for row in camera],
                         [("10.77.1.10", "10.77.0.253")])

    def test_a_mac_heard_from_two_addresses_is_marked_and_never_changed(self):
        clone_mac = "00:1A:2B:3C:4D:61"
        addresses = {"10.77.1.61", "10.77.1.62"}
        line = ("ip=%s mac=" + clone_mac + " id=admin password=1234 gateway=10.77.0.254 "
                "mask=255.255.0.0 bootproto=static webport=80 move-address")
        segment = self.start_lab(device_lines=[line % a for a in sorted(addresses)])
        status, out, err, _ = self.ardvix(segment, "find", "--format", "csv")
        self.assertEqual(status, 0, err)
        rows = list(csv.DictReader(io.StringIO(out, newline="")))
        self.assertEqual(len(rows), 1, out)
        self.assertEqual({rows[0]["address"], rows[0]["also_at"]}, addresses)
        first, other = rows[0]["address"], rows[0]["also_at"]

        status, out, err, _ = self.ardvix(segment, "set", clone_mac, "--address", "10.77.1.70",
                                          "--mask", "255.255.0.0", "--gateway", "10.77.0.254",
                                          "--password-file", self.password_file)
        self.assertEqual(status, 9, out + err)
        self.assertIn("more than one device answers with this MAC address, at %s and %s"
                      % (first, other), err)
        self.assertEqual(out, "")

        # A plan refuses it on its row, and apply sends it nothing.
        plan = self.file("plan.csv", "MAC,address,mask,gateway\n"
                         "%s,10.77.1.70,255.255.0.0,10.77.0.254\n" % clone_mac)
        status, out, err, _ = self.ardvix(segment, "plan", "apply", plan, "--password-file",
                                          self.password_file)
        self.assertEqual(status, 1, out + err)
        self.assertIn("problem: more than one device answers with this MAC address", out)
        for command in ("pwconfirm", "ipaddrset", "dynamcset"):
            self.assertEqual(self.heard(segment, command), [], command)
        found = segment.device_addresses()
        self.assertTrue(addresses <= found, found)
        self.assertNotIn("10.77.1.70", found)

    def test_plan_apply_refuses_an_empty_password_before_anything_is_sent(self):
        segment = self.start_lab()
        plan = self.file("plan.csv", "MAC,address,mask,gateway\n"
                         "%s,10.77.1.90,255.255.0.0,10.77.0.254\n" % DEMO_STATIC)
        status, out, err, _ = self.ardvix(segment, "plan", "apply", plan, stdin="")
        self.assertEqual(status, 2, out + err)
        self.assertIn("no password was given", err)
        for command in ("pwconfirm", "ipaddrset"):
            self.assertEqual(self.heard(segment, command), [], command)

    def test_set_sends_the_password_and_the_change_only_on_the_cameras_link(self):
        # The PC is also on an office LAN (a second link): discovery goes out on both, but
        # what carries a password or a change leaves only where the camera answered.
        segment = self.start_lab("--office")
        office = udp_listener.Listener(segment.office_namespace, [7005],
                                       os.path.join(self.scratch, "office.txt"))
        self.addCleanup(office.stop)
        status, out, err, _ = self.ardvix(segment, "set", DEMO_STATIC, "--address", "10.77.1.80",
                                          "--mask", "255.255.0.0", "--gateway", "10.77.0.254",
                                          "--password-file", self.password_file)
        self.assertEqual(status, 0, out + err)
        self.assertIn("10.77.1.80", segment.device_addresses())
        status, out, err, _ = self.ardvix(segment, "set", DEMO_DHCP, "--dhcp", "--password-file",
                                          self.file("dhcp-password", "4321\n"))
        self.assertEqual(status, 0, out + err)
        self.assertEqual(len(self.heard(segment, "dynamcset")), 1)
        self.assertTrue(office.heard("cryptomac"), "the office link heard no discovery at all")
        for word in ("pwconfirm", "ipaddrset", "dynamcset"):
            self.assertEqual(office.heard(word), [], word)

        # --interface chooses where discovery runs: the request leaves there alone.
        before = len(office.heard("cryptomac"))
        status, out, err, _ = self.ardvix(segment, "find", "--format", "csv", "--interface",
                                          "eth0")
        self.assertEqual(status, 0, err)
        self.assertEqual(len(out.splitlines()), 1 + 3, out)
        self.assertEqual(len(office.heard("cryptomac")), before)
        status, out, err, _ = self.ardvix(segment, "find", "--interface", "office0")
        self.assertEqual(status, 1, out + err)
        self.assertGreater(len(office.heard("cryptomac")), before)

    def test_plan_check_reports_every_problem_and_sends_nothing(self):
        segment = self.start_lab("--generate", "8", "--host-addr", "10.77.2.50/16", devices="")
        g = [generated_mac(i) for i in range(8)]
        plan = "\n".join([
            "MAC,address,mask,gateway,name",
            "%s,10.77.2.10,255.255.0.0,10.77.0.254,good" % g[0],
            "%s,10.77.2.11,255.255.0.0,10.77.0.254,twice a" % g[1],
            "%s,10.77.2.11,255.255.0.0,10.77.0.254,twice b" % g[2],
            "%s,10.78.2.12,255.255.0.0,10.77.0.254,other subnet" % g[3],
            "%s,10.77.255.255,255.255.0.0,10.77.0.254,broadcast" % g[4],
            "%s,10.77.2.50,255.255.0.0,10.77.0.254,held by a host" % g[5],
            "%s,%s,255.255.0.0,10.77.0.254,already right" % (g[6], generated_address(6)),
            "00:1A:2B:3C:4D:77,10.77.2.13,255.255.0.0,10.77.0.254,absent",
        ]) + "\n"
        status, out, err, _ = self.ardvix(segment, "plan", "check", self.file("plan.csv", plan))
        self.assertEqual(status, 1, err)
        expected = {
            "good": "will change",
            "twice b": "address also planned for %s (line 3)" % g[1],
            "other subnet": "the gateway 10.77.0.254 is outside the subnet 10.78.0.0/255.255.0.0",
            "broadcast": "the address 10.77.255.255 is the broadcast address of its subnet",
            "held by a host": "a host answers on it",
            "already right": "already right",
            "absent": "not on the segment",
        }
        for name, text in expected.items():
            line = [l for l in out.splitlines() if "(%s)" % name in l]
            self.assertEqual(len(line), 1, name)
            self.assertIn(text, line[0], name)
        self.assertIn("not in the plan: %s" % g[7], out)
        for command in ("pwconfirm", "ipaddrset", "dynamcset"):
            self.assertEqual(self.heard(segment, command), [], command)

        # Bad plans: a clear message with the line number, status 2, nothing sent at all.
        bad = [
            ("MAC,addr,mask,gateway\n", ":1: unknown column 'addr'"),
            ("MAC,address,mask,gateway\n%s,10.77.2.1,255.255.0.0\n" % g[0], ":2: the row has 3"),
            ("MAC,address,mask,gateway\n0:1:2,10.77.2.1,255.255.0.0,10.77.0.254\n",
             ":2: bad MAC address '0:1:2'"),
            ("MAC,address,mask,gateway\n\n%s,10.77.2.x,255.255.0.0,10.77.0.254\n" % g[0],
             ":3: bad address '10.77.2.x'"),
            ("MAC,address,mask,gateway\n\"%s,10.77.2.1,255.255.0.0,10.77.0.254\n" % g[0],
             ":2: a quoted field is not closed"),
            ("MAC,address,mask,gateway\n%s,10.77.2.1,255.255.0.0,10.77.0.254\n"
             "%s,dhcp,,\n" % (g[0], g[0].lower()),
             ":3: the MAC %s is planned twice (also on line 2)" % g[0]),
        ]
        before = len(segment.log_lines("rx"))
        for text, message in bad:
            with self.subTest(message):
                status, out, err, _ = self.ardvix(segment, "plan", "check",
                                                  self.file("bad.csv", text))
                self.assertEqual(status, 2)
                self.assertIn(message, err)
        self.assertEqual(len(segment.log_lines("rx")), before)

    def test_plan_apply_re_addresses_fifty_cameras(self):
        refusing = ("ip=10.77.9.9 mac=00:1A:2B:3C:4D:55 id=admin password=9999 "
                    "gateway=10.77.0.254 mask=255.255.0.0 bootproto=static webport=80 "
                    "move-address")
        segment = self.start_lab("--generate", "50", "--move-address", "--host-addr",
                                 "10.77.2.20/16", device_lines=[refusing])
        rows = ["MAC,address,mask,gateway,name"]
        for i in range(50):
            rows.append("%s,10.77.2.%d,255.255.0.0,10.77.0.254,cam %d" % (generated_mac(i),
                                                                          100 + i, i))
        rows[11] = "%s,10.77.2.20,255.255.0.0,10.77.0.254,cam 10" % generated_mac(10)  # held
        rows.append("00:1A:2B:3C:4D:55,10.77.2.200,255.255.0.0,10.77.0.254,refuses")
        report_csv = os.path.join(self.scratch, "report.csv")
        report_json = os.path.join(self.scratch, "report.json")
        status, out, err, took = self.ardvix(
            segment, "plan", "apply", self.file("plan.csv", "\n".join(rows) + "\n"),
            "--password-file", self.password_file, "--report", report_csv, "--report",
            report_json)
        self.assertEqual(status, 1, out + err)  # one held address, one refused password
        with open(report_csv, newline="") as f:
            report = list(csv.DictReader(f))
        with open(report_json) as f:
            self.assertEqual(len(json.load(f)), 51)
        by_mac = {row["MAC"]: row for row in report}
        self.assertEqual(len(by_mac), 51)
        self.assertEqual(by_mac[generated_mac(10)]["result"], "skipped: a host answers on it")
        self.assertEqual(by_mac["00:1A:2B:3C:4D:55"]["result"], "password refused")
        changed = {mac for mac, row in by_mac.items() if row["result"] == "changed"}
        self.assertEqual(len(changed), 49)
        self.assertTrue(all(by_mac[mac]["verified"] == "yes" for mac in changed))
        # What the report says happened is what the cameras heard: an ipaddrset for exactly
        # the changed ones, each with its planned address.
        set_to = {mac for mac in by_mac if self.heard(segment, "ipaddrset", mac)}
        self.assertEqual(set_to, changed)
        for i in (0, 49):
            line = self.heard(segment, "ipaddrset", generated_mac(i))[0]
            self.assertIn(("address 10.77.2.%d\n" % (100 + i)).encode().hex(), line[-1])
        self.assertNotIn("10.77.2.200", segment.device_addresses())
        print("plan apply, 50 cameras: %.1f s" % took)

    def test_an_interrupted_apply_reports_what_was_done_and_the_devices_not_planned(self):
        # Twelve planned cameras that answer a second late (eight are changed at a time) and
        # two on the segment that the plan does not name.
        line = ("ip=10.77.3.%d mac=02:AB:00:00:00:%02X id=admin password=" + PASSWORD +
                " gateway=10.77.0.254 mask=255.255.0.0 bootproto=static webport=80 %s")
        planned = [line % (10 + i, i, "move-address delay=1000") for i in range(12)]
        unplanned = [line % (40 + i, 0x40 + i, "") for i in range(2)]
        segment = self.start_lab("--host-addr", "10.77.3.2/16", device_lines=planned + unplanned)
        rows = ["MAC,address,mask,gateway,name"]
        rows += ["02:AB:00:00:00:%02X,10.77.4.%d,255.255.0.0,10.77.0.254,cam %d" % (i, 10 + i, i)
                 for i in range(12)]
        plan = self.file("plan.csv", "\n".join(rows) + "\n")

        # A report that would overwrite the plan is refused before anything is sent.
        status, out, err, _ = self.ardvix(segment, "plan", "apply", plan, "--password-file",
                                          self.password_file, "--report", plan)
        self.assertEqual(status, 2, out + err)
        self.assertIn("is the plan itself", err)
        self.assertEqual(self.heard(segment, "pwconfirm"), [])

        report_csv = os.path.join(self.scratch, "report.csv")
        command = lab.in_namespace(segment.pc_namespace, ARDVIX, "plan", "apply", plan,
                                   "--password-file", self.password_file, "--report", report_csv)
        apply = subprocess.Popen(command, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                 text=True, cwd=self.scratch)
        try:
            deadline = time.monotonic() + 60
            while not self.heard(segment, "ipaddrset") and time.monotonic() < deadline:
                time.sleep(0.05)
            self.assertTrue(self.heard(segment, "ipaddrset"), "no change was sent")
            apply.send_signal(signal.SIGINT)
            out, err = apply.communicate(timeout=60)
        finally:
            if apply.poll() is None:
                apply.kill()
                apply.wait()
        self.assertEqual(apply.returncode, 130, out + err)
        self.assertIn("interrupted", out)
        with open(report_csv, newline="") as f:
            report = {row["MAC"]: row for row in csv.DictReader(f)}
        self.assertEqual(len(report), 14)
        results = [report["02:AB:00:00:00:%02X" % i]["result"] for i in range(12)]
        changed = [i for i, r in enumerate(results) if r == "changed"]
        cancelled = [i for i, r in enumerate(results) if r == "cancelled"]
        self.assertTrue(changed and cancelled, results)
        self.assertEqual(len(changed) + len(cancelled), 12, results)
        for i in changed:
            self.assertTrue(self.heard(segment, "ipaddrset", "02:AB:00:00:00:%02X" % i), i)
            self.assertRegex(report["02:AB:00:00:00:%02X" % i]["time"], r"^\d{4}-\d\d-\d\dT")
        for i in cancelled:
            self.assertEqual(self.heard(segment, "pwconfirm", "02:AB:00:00:00:%02X" % i), [], i)
        for i in range(2):
            row = report["02:AB:00:00:00:%02X" % (0x40 + i)]
            self.assertEqual(row["result"], "not in the plan")
            self.assertIn("10.77.3.%d" % (40 + i), row["old settings"])

    def test_as_a_normal_user_and_with_only_the_installed_capability(self):
        account = lab_account.lab_account()
        users = [("without capability", lab_account.as_account(account), ARDVIX)]
        setcap = shutil.which("setcap")
        if setcap:
            # The package's capability on a copy of the program, started as the window lab
            # starts an installed program: user id 0 gives no capability (securebits
            # noroot), so the program has exactly what its file grants.
            copy = os.path.join(self.scratch, "ardvix")
            shutil.copy(ARDVIX, copy)
            os.chmod(copy, 0o755)
            subprocess.run([setcap, "cap_net_raw+ep", copy], check=True, timeout=30)
            users.append(("with cap_net_raw", ["setpriv", "--securebits=+noroot,+noroot_locked",
                                               "--inh-caps=-all", "--ambient-caps=-all"], copy))
        for n, (name, prefix, program) in enumerate(users):
            with self.subTest(name):
                segment = self.start_lab("--host-addr", "10.77.0.50/16")
                status, out, err, _ = self.ardvix(segment, "find", prefix=prefix, program=program)
                self.assertEqual(status, 0, err)
                self.assertEqual(len(out.splitlines()), 4)
                args = ["set", DEMO_STATIC, "--mask", "255.255.0.0", "--gateway", "10.77.0.254",
                        "--password-file", self.password_file, "--address"]
                status, out, err, _ = self.ardvix(segment, *args, "10.77.0.50", prefix=prefix,
                                                  program=program)
                self.assertEqual(status, 4, out + err)
                status, out, err, _ = self.ardvix(segment, *args, "10.77.1.%d" % (90 + n),
                                                  prefix=prefix, program=program)
                self.assertEqual(status, 0, out + err)


def main():
    global ARDVIX
    if len(sys.argv) < 3:
        sys.exit("usage: %s <ardvix> <camsim> [unittest names...]" % sys.argv[0])
    ARDVIX = os.path.abspath(sys.argv[1])
    lab.CAMSIM = os.path.abspath(sys.argv[2])
    unittest.main(argv=[sys.argv[0]] + sys.argv[3:], verbosity=2)


if __name__ == "__main__":
    main()
