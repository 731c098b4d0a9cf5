"""Device texts that are hostile bytes, through the real window: an ID whose last pair names
no CP949 character, an ID of terminal commands and line breaks that starts a formula, and an
ONVIF name scope that percent-encodes ESC, LF, a byte that is no UTF-8, a bidi override and
a leading "@". IP Find lists every device once, the program lives on, and no cell of the
list holds a control character: each shows its controls as visible escapes."""

import time

import window_lab as lab

UNNAMED_PAIR = "00:1A:2B:3C:4D:30"
CONTROLS = "00:1A:2B:3C:4D:31"
ONVIF = "02:00:00:00:00:32"
DEVICES = [
    "ip=10.77.1.30 mac=%s id=adm\\xA2\\xE8 gateway=10.77.0.254 mask=255.255.0.0 "
    "bootproto=static webport=80" % UNNAMED_PAIR,
    "ip=10.77.1.31 mac=%s id==\\x1b\\x07\\r\\nX gateway==1+1\\r\\n mask=@\\x1b]52;c;eA==\\x07 "
    "bootproto=static webport=80" % CONTROLS,
    "ip=10.77.1.32 mac=%s onvif-only name=%%40cam%%1B%%5D0%%3Bx%%07%%0A%%FF%%E2%%80%%AE "
    "hardware=NV-9" % ONVIF,
]
ID_COLUMN = 5
# What a cell must never hold: C0 controls, DEL, C1 controls, bidi controls and the line
# and paragraph separators.
COMMANDS = set(map(chr, list(range(0x20)) + list(range(0x7F, 0xA0)) + [0x061C, 0x200E, 0x200F]
                   + list(range(0x202A, 0x202F)) + list(range(0x2066, 0x206A))
                   + [0x2028, 0x2029]))


class HostileTextsTest(lab.WindowLabCase):

    def test_hostile_device_texts_are_listed_once_with_controls_visible(self):
        segment = self.start_lab(device_lines=DEVICES)
        window = self.start_window(segment.pc_namespace)
        window.press("IP Find")
        macs = {UNNAMED_PAIR, CONTROLS, ONVIF}
        lab.wait_until(lambda: {row[1] for row in window.rows()} >= macs,
                       lab.FIRST_ANNOUNCEMENT_WAIT, what="the three devices in the list")
        time.sleep(4)  # the answers to the other copies of the request, and ONVIF's

        self.assertIsNone(window.process.poll())
        self.assertTrue(window.state("IP Find", "push button")["enabled"])
        rows = window.rows(all_columns=True)
        self.assertCountEqual([row[1] for row in rows], macs)
        for row in rows:
            for cell in row:
                self.assertFalse(COMMANDS & set(cell), repr(row))
        ids = {row[1]: row[ID_COLUMN] for row in rows}
        self.assertEqual(ids[CONTROLS], "=\\x1b\\x07\\x0d\\x0aX")
        self.assertEqual(ids[UNNAMED_PAIR], "adm\ufffd")
        for escape in ("\\x1b", "\\x07", "\\x0a"):
            self.assertIn(escape, ids[ONVIF])
        self.assertTrue(ids[ONVIF].startswith("@cam"), ids[ONVIF])
        window.assert_no_message()


if __name__ == "__main__":
    lab.main()
