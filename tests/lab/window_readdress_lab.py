"""Re-addressing many cameras through the real window: ten cameras selected, "Re-address
selected..." from the row menu, the first address 192.168.77.150. A host on the segment
holds 192.168.77.153 and ignores ping; one camera has another password. Nine cameras move
to 192.168.77.150 and on, none to .153, and are listed again there; the tenth is reported
"Password refused" and stays where it was. As root, as a normal user without any
capability, and as a normal user of a program file that carries cap_net_raw (what the
package's post-install step grants)."""

import os
import shutil
import time

import window_lab as lab

CAP_NET_RAW = 1 << 13

MUTE_HOLDER = "192.168.77.153"
NEW_GATEWAY = "192.168.77.1"
ODD_CAMERA = "00:1A:2B:3C:5D:16"  # the one whose password is not 1234
CAMERAS = [
    "ip=10.77.2.%d mac=00:1A:2B:3C:5D:%02d id=admin password=%s gateway=10.77.0.254 "
    "mask=255.255.0.0 bootproto=static webport=80 move-address"
    % (10 + i, 10 + i, "9999" if i == 6 else "1234") for i in range(10)]
# The plan for ten cameras in list order; the refused camera's address stays unused.
PLAN = ["192.168.77.%d" % n for n in (150, 151, 152, 154, 155, 156, 157, 158, 159, 160)]
DIALOG = "Re-address cameras"
# The probe (two 5 s pauses and two 1 s waits) and ten cameras, on a loaded machine.
BATCH_WAIT = 90.0


def dialog_of(window):
    """The open "Re-address cameras" dialog of the program, or None."""
    return window.top_level(DIALOG)


def window_shown(window, title):
    """Whether a window with this title is on screen (xdotool fails when none is)."""
    try:
        return bool(window.desktop.xdotool("search", "--onlyvisible", "--name",
                                           "^%s$" % title).strip())
    except RuntimeError:
        return False


def type_in_dialog(window, dialog, name, text, role="text"):
    window.desktop.xdotool("search", "--onlyvisible", "--limit", "1", "--name",
                           "^%s$" % DIALOG, "windowfocus", "--sync")
    window.control(name, role, root=dialog).queryComponent().grabFocus()
    time.sleep(0.2)
    window.desktop.xdotool("key", "--clearmodifiers", "ctrl+a", "BackSpace")
    window.desktop.type_text(text)


def choose_file(window, dialog, button, title, path):
    """Presses the dialog's button and gives the desktop's file dialog titled `title` the
    path."""
    window.control(button, "push button", root=dialog).queryAction().doAction(0)
    lab.wait_until(lambda: window_shown(window, title), 10, what="the file dialog")
    window.desktop.xdotool("search", "--onlyvisible", "--limit", "1", "--name",
                           "^%s$" % title, "windowfocus", "--sync")
    window.desktop.xdotool("key", "--clearmodifiers", "ctrl+a", "BackSpace")
    window.desktop.xdotool("type", "--delay", "20", path)
    window.desktop.xdotool("key", "Return")


def results_of(window, dialog):
    """The results table: MAC, old address, new address, result per camera."""
    table = window.control("ctl_1107", "table", root=dialog)
    table.clear_cache()
    t = table.queryTable()
    return [[t.getAccessibleAt(r, c).name for c in range(t.nColumns)] for r in range(t.nRows)]


def open_dialog_on_all_rows(window):
    """Selects every row (a click, then Ctrl+A in the list) and chooses "Re-address
    selected..." (its access key R) from the menu of a selected row."""
    x, y = window.row_centre(0)
    window.desktop.xdotool("mousemove", x, y, "click", "1")
    time.sleep(0.3)
    window.desktop.xdotool("key", "ctrl+a")
    time.sleep(0.3)
    window.desktop.xdotool("mousemove", x, y, "click", "3")
    time.sleep(0.8)
    window.desktop.xdotool("key", "r")
    return lab.wait_until(lambda: dialog_of(window), 10, what="the re-address dialog")


def run_dialog(window, dialog, first, gateway, password, timeout):
    """Types the first address, the gateway and the password, presses Start and waits for
    every result; gives the results and the seconds from Start to the last result."""
    type_in_dialog(window, dialog, "First IP Address 1", first)
    # Part by part: the field holds the first camera's gateway, which typing over from the
    # first part would not replace whole.
    for part, text in enumerate(gateway.split("."), 1):
        type_in_dialog(window, dialog, "Default GateWay %d" % part, text)
    type_in_dialog(window, dialog, "Password", password, role="password text")
    started = time.monotonic()
    window.control("Start", "push button", root=dialog).queryAction().doAction(0)

    def all_done():
        try:
            rows = results_of(window, dialog)
        except AssertionError:
            # The table was not found in the dialog's tree this time (seen once beside seven
            # other labs, in the sanitizer build, while results came in): look again, unless
            # the program has ended, which says so with its output.
            window._check_running()
            return None
        return rows if rows and all(row[3] for row in rows) else None

    results = lab.wait_until(all_done, timeout, interval=0.2, what="a result for every camera")
    return results, time.monotonic() - started


class ReaddressLabTest(lab.WindowLabCase):

    def run_batch(self, unprivileged, file_caps_only=False):
        segment = self.start_lab("--mute-addr", MUTE_HOLDER + "/24", device_lines=CAMERAS)
        window = self.start_window(segment.pc_namespace, unprivileged=unprivileged,
                                   file_caps_only=file_caps_only)
        if unprivileged:
            self.assertEqual(window.effective_capabilities(), 0)
            self.assertEqual(window.account_mismatch(), [])
        if file_caps_only:
            self.assertEqual(window.effective_capabilities(), CAP_NET_RAW)
        rows = self.find_devices(window, 10)
        old_address = {row[1]: row[0] for row in rows}

        dialog = open_dialog_on_all_rows(window)

        # Mask and gateway come from the first selected camera.
        mask = ".".join(window.control("SubNet Mask %d" % p, root=dialog).queryText().getText(0, -1)
                        for p in range(1, 5))
        self.assertEqual(mask, "255.255.0.0")
        self.assertEqual(len(results_of(window, dialog)), 10)
        # The cameras' gateway, 10.77.0.254, is outside the new subnet: one of it is given.
        results, seconds = run_dialog(window, dialog, "192.168.77.150", NEW_GATEWAY, "1234",
                                      BATCH_WAIT)
        print("batch of 10 took %.1f s" % seconds)
        by_mac = {row[0]: row for row in results}
        self.assertEqual(by_mac[ODD_CAMERA][3], "Password refused")
        changed = [row for row in results if row[0] != ODD_CAMERA]
        self.assertEqual([row[3] for row in changed], ["Changed"] * 9)
        odd_index = [row[0] for row in results].index(ODD_CAMERA)
        expected_new = PLAN[:odd_index] + PLAN[odd_index + 1:]
        self.assertEqual([row[2] for row in changed], expected_new)
        for row in results:
            self.assertEqual(row[1], old_address[row[0]])

        addresses = segment.device_addresses()
        for address in expected_new:
            self.assertIn(address, addresses)
        self.assertNotIn(MUTE_HOLDER, addresses)
        self.assertIn(old_address[ODD_CAMERA], addresses)
        # One change per camera: the exchange sends a request again, the same bytes, when its
        # answer is slow to come (once seen in the sanitizer build beside seven other labs),
        # so the distinct requests are counted, and none went to the refused camera.
        requests = {words[-1].lower() for words in segment.requests("ipaddrset")}
        self.assertEqual(len(requests), 9)
        refused = ("MAC" + ODD_CAMERA).encode().hex()
        self.assertEqual([r for r in requests if refused in r], [])

        # The results saved through the desktop's file dialog, into a folder the program's
        # user may write (the normal user's own).
        csv_path = os.path.join(window.workdir, "site.csv")
        choose_file(window, dialog, "Save CSV...", "Save results", csv_path)
        lab.wait_until(lambda: os.path.exists(csv_path), 10, what="the CSV file")
        with open(csv_path, newline="") as saved:
            lines = saved.read().split("\r\n")
        self.assertEqual(lines[0], "MAC Address,Old IP Address,New IP Address,Result")
        self.assertEqual(lines[1:11], [",".join(row) for row in results])

        window.control("Cancel", "push button", root=dialog).queryAction().doAction(0)
        lab.wait_until(lambda: dialog_of(window) is None, 10, what="the dialog to close")
        # Listed again, each at its new address.
        listed = lab.wait_until(
            lambda: (lambda r: r if len(r) >= 10 else None)(window.rows()), 30, interval=0.5,
            what="ten cameras listed again")
        listed_at = {row[1]: row[0] for row in listed}
        for row in changed:
            self.assertEqual(listed_at[row[0]], row[2])
        self.assertEqual(listed_at[ODD_CAMERA], old_address[ODD_CAMERA])
        window.assert_no_message()

    def test_an_imported_plan_confirms_the_password_before_dhcp_in_the_initial_state(self):
        # Two cameras in their initial state ("one"): the plan switches one to DHCP, which is
        # confirmed first, and gives the other a static address, which needs no password;
        # a third camera's row names an address another camera holds and is refused with the
        # words of `ardvix plan check`.
        initial = ["ip=10.77.3.%d mac=00:1A:2B:3C:6D:%02d id=admin password=1234 "
                   "gateway=10.77.0.254 mask=255.255.0.0 bootproto=static webport=one "
                   "move-address" % (10 + i, 10 + i) for i in range(2)]
        other = ("ip=10.77.3.12 mac=00:1A:2B:3C:6D:12 id=admin password=1234 gateway=10.77.0.254 "
                 "mask=255.255.0.0 bootproto=static webport=80")
        segment = self.start_lab(device_lines=initial + [other])
        window = self.start_window(segment.pc_namespace)
        self.find_devices(window, 3)
        plan = os.path.join(window.workdir, "plan.csv")
        with open(plan, "w") as out:
            out.write("MAC,address,mask,gateway\n"
                      "00:1A:2B:3C:6D:10,dhcp,,\n"
                      "00:1A:2B:3C:6D:11,10.77.4.11,255.255.0.0,10.77.0.254\n"
                      "00:1A:2B:3C:6D:12,10.77.3.10,255.255.0.0,10.77.0.254\n")
        os.chmod(plan, 0o644)

        dialog = open_dialog_on_all_rows(window)
        choose_file(window, dialog, "Import plan...", "Import plan", plan)
        lab.wait_until(lambda: any(row[2] == "dhcp" for row in results_of(window, dialog)), 10,
                       what="the plan in the results table")
        by_mac = {row[0]: row for row in results_of(window, dialog)}
        self.assertEqual(by_mac["00:1A:2B:3C:6D:12"][3], "Skipped: held by 00:1A:2B:3C:6D:10")

        type_in_dialog(window, dialog, "Password", "1234", role="password text")
        window.control("Start", "push button", root=dialog).queryAction().doAction(0)
        results = lab.wait_until(
            lambda: (lambda r: r if all(row[3] for row in r) else None)(
                results_of(window, dialog)), BATCH_WAIT, interval=0.2, what="every result")
        by_mac = {row[0]: row for row in results}
        self.assertEqual(by_mac["00:1A:2B:3C:6D:10"][3], "Changed")
        self.assertEqual(by_mac["00:1A:2B:3C:6D:11"][3], "Changed")

        def heard(command, mac):
            needle = ("MAC" + mac).encode().hex()
            return [w for w in segment.log_lines("rx") if "cmd=" + command in w
                    and needle in w[-1].lower()]

        # The switch to DHCP went out after the password check; the static change without one.
        log = segment.log_lines("rx")
        first_check = log.index(heard("pwconfirm", "00:1A:2B:3C:6D:10")[0])
        self.assertLess(first_check, log.index(heard("dynamcset", "00:1A:2B:3C:6D:10")[0]))
        self.assertEqual(heard("pwconfirm", "00:1A:2B:3C:6D:11"), [])
        self.assertTrue(heard("ipaddrset", "00:1A:2B:3C:6D:11"))
        for command in ("pwconfirm", "ipaddrset", "dynamcset"):
            self.assertEqual(heard(command, "00:1A:2B:3C:6D:12"), [], command)
        window.control("Cancel", "push button", root=dialog).queryAction().doAction(0)

    def test_as_root(self):
        self.run_batch(unprivileged=False)

    def test_as_a_normal_user(self):
        self.run_batch(unprivileged=True)

    def test_as_a_normal_user_with_the_installed_capability(self):
        # A copy of the program that carries the capability, as the package installs it.
        program = os.path.join(self.scratch, "ardvix")
        shutil.copy2(lab.ARDVIX, program)
        os.chmod(program, 0o755)
        lab.run(["setcap", "cap_net_raw+ep", program])
        original, lab.ARDVIX = lab.ARDVIX, program
        try:
            self.run_batch(unprivileged=False, file_caps_only=True)
        finally:
            lab.ARDVIX = original


if __name__ == "__main__":
    lab.main()
