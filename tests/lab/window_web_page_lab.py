"""A device's web page from the real window: a right click on a row and "Open web page"
(its access key W) run the desktop's opener with the device's address and web port. A
logging stand-in for xdg-open, first on the PATH, takes the opener's place."""

import os
import stat

import window_lab as lab

# The demo devices: 10.77.1.10 on port 80, 10.77.1.11 on port 8080.
DEVICES = [("00:1A:2B:3C:4D:01", "http://10.77.1.10/"),
           ("00:1A:2B:3C:4D:02", "http://10.77.1.11:8080/")]


class WebPageTest(lab.WindowLabCase):

    def stand_in_opener(self):
        """A folder holding an xdg-open that writes its arguments to a log; gives (folder,
        log)."""
        folder = os.path.join(self.scratch, "bin")
        os.mkdir(folder)
        log = os.path.join(self.scratch, "opened.log")
        opener = os.path.join(folder, "xdg-open")
        with open(opener, "w") as script:
            script.write('#!/bin/sh\nprintf "%%s\\n" "$*" >>"%s"\n' % log)
        os.chmod(opener, stat.S_IRWXU)
        return folder, log

    def opened(self, log):
        try:
            with open(log) as lines:
                return [line.strip() for line in lines]
        except FileNotFoundError:
            return []

    def test_open_web_page_runs_the_opener_with_the_address_and_port(self):
        folder, log = self.stand_in_opener()
        segment = self.start_lab()
        window = self.start_window(segment.pc_namespace, BROWSER="", DEFAULT_BROWSER="",
                                   PATH=folder + os.pathsep + os.environ.get("PATH", ""))
        rows = self.find_devices(window, 3)
        macs = [row[1] for row in rows]

        for count, (mac, url) in enumerate(DEVICES, start=1):
            window.open_row_menu(macs.index(mac))
            window.desktop.xdotool("key", "w")
            lab.wait_until(lambda: len(self.opened(log)) >= count, 10, what="the opener to run")
            self.assertEqual(self.opened(log)[-1], url)

        # Opening a page is not picking the device to work on.
        self.assertEqual(window.text("Mac Address"), "")
        self.assertFalse(window.state("IP Change", "push button")["enabled"])
        window.assert_no_message()


if __name__ == "__main__":
    lab.main()
