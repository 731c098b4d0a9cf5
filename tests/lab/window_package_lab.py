"""The installed package's program as a normal user runs it: the program file carries the
capability the package's post-install step gives it, and nothing else gives it any. On a
field laptop's segment (no default route) it finds the cameras, refuses addresses that
hosts of another subnet hold, and moves a camera there to a free one.

Run as: python3 window_package_lab.py <installed ardvix> <camsim>"""

import window_ip_change_other_subnet_lab as field
import window_lab as lab

CAP_NET_RAW = 1 << 13


class InstalledProgramTest(lab.WindowLabCase):

    def test_normal_user_re_addresses_a_camera_with_the_installed_program(self):
        field.IpChangeOtherSubnetTest.run_field_session(
            self, unprivileged=False, file_caps_only=True, expected_capabilities=CAP_NET_RAW)


if __name__ == "__main__":
    lab.main()
