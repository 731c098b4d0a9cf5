"""The commands whose buttons the window keeps hidden, from the real window's menus: a right
click on the window's background opens its own menu, where "Video settings..." (V), "Find
by MAC..." (F), "Save list" (L) and "Help" (H) open the boxes their buttons open and save
the list to cam.lst; the row menu offers them too. "Video settings..." is for the selected
device only."""

import os
import time

import window_lab as lab

VIDEO_DIALOG = "CAM VIDEO SET EDIT CHANGE"
FIND_DIALOG = "Find IP"
HELP_DIALOG = "Help"
SAVED_LINE = 96 + 2  # a cam.lst line: 96 bytes and CR LF


class MenuTest(lab.WindowLabCase):

    def open_window_menu(self, window):
        import pyatspi
        box = window._main_window().queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        # The top right corner of the window holds no control.
        window.open_menu_at(box.x + box.width - 5, box.y + 5, what="the window menu")

    def choose_and_close(self, window, key, caption):
        """Presses an item's access key in the open menu, waits for the box it opens, and
        closes the box."""
        window.desktop.xdotool("key", key)
        box = lab.wait_until(lambda: window.top_level(caption), 10, what=caption)
        window.desktop.xdotool("key", "Escape")
        lab.wait_until(lambda: window.top_level(caption) is None, 10,
                       what=caption + " to close")
        self.assertIsNotNone(box)

    def saved_size(self, window):
        try:
            return os.path.getsize(os.path.join(window.workdir, "cam.lst"))
        except FileNotFoundError:
            return 0

    def test_menu_items_reach_the_hidden_commands(self):
        segment = self.start_lab()
        window = self.start_window(segment.pc_namespace)
        rows = self.find_devices(window, 3)

        # No device selected: "Video settings..." is greyed out and its key opens nothing.
        self.open_window_menu(window)
        window.desktop.xdotool("key", "v")
        time.sleep(1.5)
        self.assertIsNone(window.top_level(VIDEO_DIALOG))
        if window.windows_on_screen() >= 2:
            window.desktop.xdotool("key", "Escape")

        for key, caption in (("f", FIND_DIALOG), ("h", HELP_DIALOG)):
            self.open_window_menu(window)
            self.choose_and_close(window, key, caption)

        self.open_window_menu(window)
        window.desktop.xdotool("key", "l")
        lab.wait_until(lambda: self.saved_size(window) == 3 * SAVED_LINE, 10,
                       what="cam.lst with the three rows")

        window.select_device(rows[0][1])
        self.open_window_menu(window)
        self.choose_and_close(window, "v", VIDEO_DIALOG)
        # The same from a row's menu.
        window.open_row_menu(0)
        self.choose_and_close(window, "v", VIDEO_DIALOG)
        window.open_row_menu(1)
        window.desktop.xdotool("key", "l")
        lab.wait_until(lambda: self.saved_size(window) == 6 * SAVED_LINE, 10,
                       what="cam.lst with the rows appended again")

        # The buttons themselves stay hidden.
        for name in ("Video Set", "Find CAM", "Save", "Help"):
            self.assertFalse(window.state(name, "push button")["showing"], name)
        window.assert_no_message()


if __name__ == "__main__":
    lab.main()
