"""A camera whose login ID is Korean in CP949, through the real window: the list and the ID
box show readable Hangul, the password is confirmed, and the camera moves to a new address.
The simulator's traffic log shows what went over the wire: the requests carry the ID's own
CP949 bytes, and a Korean password typed by the operator goes out in CP949 too."""

import window_lab as lab

CAMERA = "00:1A:2B:3C:4D:20"
ID_HANGUL = "관리자"
ID_CP949 = ID_HANGUL.encode("cp949")
FREE_ADDRESS = "10.77.1.78"


def camera_line(password):
    """The device file line: camsim takes the CP949 bytes as \\xHH escapes."""
    escape = lambda data: "".join("\\x%02X" % b for b in data)
    return ("ip=10.77.1.20 mac=%s id=%s password=%s gateway=10.77.0.254 mask=255.255.0.0 "
            "bootproto=static webport=80 move-address" % (CAMERA, escape(ID_CP949),
                                                          escape(password.encode("cp949"))))


def request_bytes(words):
    """The hex field of a traffic log line, as bytes."""
    return bytes.fromhex(words[-1][len("hex="):])


class DeviceTextsTest(lab.WindowLabCase):

    def open_camera(self, password):
        segment = self.start_lab(device_lines=[camera_line(password)])
        window = self.start_window(segment.pc_namespace)
        rows = self.find_devices(window, 1)
        self.assertEqual(rows, [["10.77.1.20", CAMERA, "10.77.0.254", "255.255.0.0", "static",
                                 ID_HANGUL, "80"]])
        window.select_device(CAMERA)
        self.assertEqual(window.text("ID"), ID_HANGUL)
        return segment, window

    def test_korean_id_is_shown_confirmed_and_sent_as_the_devices_bytes(self):
        segment, window = self.open_camera("1234")
        window.type_into("Password", "1234", role="password text")
        window.type_address("IP Address", FREE_ADDRESS)

        window.press("IP Change")

        self.assertEqual(window.wait_message(timeout=lab.PROBE_WAIT), "Camera changed IP Address")
        rows = window.wait_rows(1)
        self.assertEqual([row[0] for row in rows if row[1] == CAMERA], [FREE_ADDRESS])
        self.assertEqual([row[5] for row in rows], [ID_HANGUL])
        self.assertIn(FREE_ADDRESS, segment.device_addresses())

        confirm = segment.requests("pwconfirm")
        self.assertEqual(len(confirm), 1)
        self.assertEqual(request_bytes(confirm[0]),
                         (b"pwconfirmMAC" + CAMERA.encode() + ID_CP949 + b"=1234=").ljust(60, b"\0"))
        address_set = segment.requests("ipaddrset")
        self.assertEqual(len(address_set), 1)
        self.assertTrue(request_bytes(address_set[0]).startswith(
            b"ipaddrsetMAC" + CAMERA.encode() + ("address %s\n" % FREE_ADDRESS).encode()))

    def test_korean_password_goes_out_in_cp949(self):
        segment, window = self.open_camera("암호")
        window.type_into("Password", "암호", role="password text")

        window.press("IP Change")

        # Confirmed: the form still holds the camera's own settings, which go out unprobed
        # (the camera itself would answer a probe of its own address).
        self.assertEqual(window.wait_message(timeout=lab.PROBE_WAIT), "Camera changed IP Address")
        confirm = segment.requests("pwconfirm")
        self.assertEqual(len(confirm), 1)
        self.assertEqual(request_bytes(confirm[0]),
                         (b"pwconfirmMAC" + CAMERA.encode() + ID_CP949 + b"=" +
                          "암호".encode("cp949") + b"=").ljust(60, b"\0"))


if __name__ == "__main__":
    lab.main()
