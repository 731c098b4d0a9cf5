"""The real window grown on a segment of many devices: more rows and the whole MAC column
in view, and the size kept for the next run."""

import window_lab as lab

DEVICES = 60
GROWN = (1200, 900)


def extents(accessible):
    import pyatspi
    accessible.clear_cache()
    return accessible.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)


def rows_in_view(window):
    """The rows whose cells lie wholly inside the list, and whether the MAC column of the
    first row does."""
    table_accessible = window.control("ctl_1005", "table")
    table = window._table()
    box = extents(table_accessible)
    inside = 0
    for row in range(table.nRows):
        cell = extents(table.getAccessibleAt(row, 1))
        if cell.y >= box.y and cell.y + cell.height <= box.y + box.height:
            inside += 1
    mac = extents(table.getAccessibleAt(0, 1))
    return inside, mac.x >= box.x and mac.x + mac.width <= box.x + box.width


class WindowSizeTest(lab.WindowLabCase):

    def window_size(self, window):
        box = extents(window.window)
        return box.width, box.height

    def test_grown_window_shows_more_and_opens_at_that_size_next_time(self):
        segment = self.start_lab("--generate", str(DEVICES), devices="")
        window = self.start_window(segment.pc_namespace)
        default_size = self.window_size(window)
        self.find_devices(window, DEVICES)
        rows_before, _ = rows_in_view(window)

        wid = window.desktop.window_id("Ardvix")
        window.desktop.xdotool("windowsize", "--sync", wid, str(GROWN[0]), str(GROWN[1]))
        lab.wait_until(lambda: self.window_size(window) == GROWN, 10, what="the grown window")
        rows_after, mac_whole = lab.wait_until(
            lambda: (lambda seen: seen if seen[0] > rows_before else None)(rows_in_view(window)),
            10, what="more rows in view")
        self.assertGreater(rows_after, rows_before)
        self.assertTrue(mac_whole, "the MAC column is cut off by the list's edge")
        # The controls below the list stay by the bottom edge.
        status = extents(window.control("ctl_1033"))
        frame = extents(window.window)
        self.assertLess(frame.y + frame.height - (status.y + status.height), 40)

        window.press("Exit")
        window.wait_exit()
        again = self.start_window(segment.pc_namespace)
        self.assertEqual(self.window_size(again), GROWN)
        self.assertNotEqual(default_size, GROWN)


if __name__ == "__main__":
    lab.main()
