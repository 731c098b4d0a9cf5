#!/usr/bin/env python3
"""The floors check on a small tree of its own: each case adds one file and says which
offence, if any, the check must report for it."""
import pathlib
import subprocess
import sys
import tempfile
import unittest

CHECK = pathlib.Path(__file__).with_name("check_floors.py")

CASES = [
    # (name, path under src/, text, expected offence or None)
    ("standard headers anywhere", "nettools/a.cpp",
     "#include <vector>\n#include <cstdint>\nnamespace ardvix::nettools {}\n", None),
    ("OS header in platform", "platform/posix/a.cpp",
     "#include <sys/socket.h>\nnamespace ardvix::platform {}\n", None),
    ("OS header outside platform", "nettools/a.cpp",
     "#include <sys/socket.h>\nnamespace ardvix::nettools {}\n",
     "an operating-system or library header outside src/platform"),
    ("Windows header outside platform", "app/a.cpp", "#include <windows.h>\n",
     "an operating-system or library header outside src/platform"),
    ("Qt outside its backend", "platform/posix/a.cpp", "#include <QWidget>\n",
     "Qt outside src/platform/qt"),
    ("nested namespace of the folder", "platform/qt/a.cpp",
     "namespace ardvix::platform::qt {}\n", None),
    ("another folder's namespace", "discovery/a.h",
     "#pragma once\nnamespace ardvix::window {}\n", "namespace ardvix::window in discovery/"),
    ("a namespace outside ardvix", "site/a.h", "namespace helpers {}\n",
     "namespace helpers in site/"),
    ("include from a floor above", "protocol/a.cpp", '#include "window/finder_dlg.h"\n',
     "protocol/ includes window/ from a floor above"),
    # The wire once told the window of a datagram by its message code and showed receive
    # errors in its boxes, while the window included the wire: a cycle.
    ("the wire reaching for the window's output", "protocol/a.h",
     '#include "window/operator_output.h"\n', "protocol/ includes window/ from a floor above"),
    ("the ping engine reaching for the window", "nettools/a.h",
     '#include "window/control_ids.h"\n', "nettools/ includes window/ from a floor above"),
    ("the window on the wire", "window/a.cpp", '#include "protocol/channel_socket.h"\n', None),
    ("a folder on no floor", "ui/a.h", "namespace ardvix::ui {}\n", "folder ui/ is on no floor"),
]


class FloorsCheckTest(unittest.TestCase):
    def test_each_case(self):
        for name, path, text, expected in CASES:
            with self.subTest(name), tempfile.TemporaryDirectory() as tmp:
                src = pathlib.Path(tmp, "src")
                (src / path).parent.mkdir(parents=True)
                (src / path).write_text(text, encoding="utf-8")
                run = subprocess.run([sys.executable, str(CHECK), str(src)],
                                     capture_output=True, text=True, check=False)
                if expected is None:
                    self.assertEqual((run.returncode, run.stdout), (0, ""))
                else:
                    self.assertEqual(run.returncode, 1)
                    self.assertIn(expected, run.stdout)


if __name__ == "__main__":
    unittest.main()
