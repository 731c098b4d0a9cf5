"""The Windows program's icon file, packed from the desktop's pictures by
packaging/windows/make_ico.py: its directory names every picture at its size and points at
exactly that picture's bytes, an independent reader (ImageMagick, when present) decodes every
picture of it, and a file that is no icon picture is refused with a message.

  python3 tests/package/windows_icon_test.py
"""

import os
import shutil
import struct
import subprocess
import sys
import tempfile
import unittest

REPO = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
SCRIPT = os.path.join(REPO, "packaging", "windows", "make_ico.py")
SIZES = [16, 24, 32, 48, 64, 128, 256]
PICTURES = [os.path.join(REPO, "packaging", "icons", "ardvix-%d.png" % s) for s in SIZES]


def pack(out, pictures):
    return subprocess.run([sys.executable, SCRIPT, out] + pictures, capture_output=True,
                          text=True, timeout=60)


class IconFile(unittest.TestCase):

    def setUp(self):
        self.dir = tempfile.mkdtemp()
        self.addCleanup(shutil.rmtree, self.dir)
        self.ico = os.path.join(self.dir, "ardvix.ico")

    def test_directory_points_at_each_picture_at_its_size(self):
        # Given out of order: the file lists them smallest first.
        done = pack(self.ico, list(reversed(PICTURES)))
        self.assertEqual(done.returncode, 0, done.stderr)
        with open(self.ico, "rb") as f:
            data = f.read()
        reserved, kind, count = struct.unpack_from("<HHH", data, 0)
        self.assertEqual((reserved, kind, count), (0, 1, len(SIZES)))
        end = 6 + 16 * count
        for i, (size, path) in enumerate(zip(SIZES, PICTURES)):
            width, height, colours, _, planes, bits, length, offset = struct.unpack_from(
                "<BBBBHHII", data, 6 + 16 * i)
            side = 0 if size == 256 else size
            self.assertEqual((width, height, colours, planes, bits), (side, side, 0, 1, 32))
            with open(path, "rb") as f:
                picture = f.read()
            self.assertEqual(offset, end, "pictures follow each other without a gap")
            self.assertEqual(data[offset:offset + length], picture)
            end = offset + length
        self.assertEqual(end, len(data))

    @unittest.skipUnless(shutil.which("identify"), "needs ImageMagick")
    def test_another_reader_decodes_every_picture(self):
        self.assertEqual(pack(self.ico, PICTURES).returncode, 0)
        out = subprocess.run(["identify", "-format", "%w %h\n", self.ico], capture_output=True,
                             text=True, timeout=60, check=True).stdout
        self.assertEqual(out.split("\n")[:-1], ["%d %d" % (s, s) for s in SIZES])

    def test_a_file_that_is_no_icon_picture_is_refused(self):
        not_png = os.path.join(self.dir, "text.png")
        with open(not_png, "w") as f:
            f.write("not a picture")
        with open(PICTURES[0], "rb") as f:
            header = bytearray(f.read())
        wide = os.path.join(self.dir, "wide.png")
        struct.pack_into(">I", header, 16, 32)  # 32 wide, 16 high
        with open(wide, "wb") as f:
            f.write(header)
        for bad, words in ((not_png, "is not a PNG"), (wide, "is 32x16")):
            with self.subTest(bad):
                done = pack(self.ico, [PICTURES[0], bad])
                self.assertEqual(done.returncode, 1)
                self.assertIn(words, done.stderr)
                self.assertFalse(os.path.exists(self.ico), "nothing written")


if __name__ == "__main__":
    unittest.main()
