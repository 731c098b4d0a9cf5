"""Packs PNG pictures of the program's icon into one Windows icon file (.ico), each picture
kept as PNG (Windows Vista and later read such icons at every size):

  python3 make_ico.py <out.ico> <picture.png>...

The pictures are the ones the Linux desktop gets (packaging/icons, rendered from the same
drawing as the window's own icon); their sizes are read from their PNG headers. Exits 1 with
a message on a file that is not a PNG or a picture that is not square or larger than 256.
"""

import struct
import sys

PNG_SIGNATURE = b"\x89PNG\r\n\x1a\n"


def png_size(data, name):
    if data[:8] != PNG_SIGNATURE or data[12:16] != b"IHDR":
        raise ValueError("%s is not a PNG picture" % name)
    width, height = struct.unpack(">II", data[16:24])
    if width != height or not 1 <= width <= 256:
        raise ValueError("%s is %dx%d: an icon picture is square, at most 256" %
                         (name, width, height))
    return width


def ico_bytes(pictures):
    """pictures: [(name, png bytes)]; smallest first in the file."""
    entries = sorted(((png_size(data, name), data) for name, data in pictures),
                     key=lambda entry: entry[0])
    header = struct.pack("<HHH", 0, 1, len(entries))  # reserved, type 1 = icon, count
    offset = len(header) + 16 * len(entries)
    directory = b""
    for size, data in entries:
        side = 0 if size == 256 else size  # 0 stands for 256
        # width, height, colours (0: not paletted), reserved, planes, bits per pixel,
        # bytes of the picture, where it starts
        directory += struct.pack("<BBBBHHII", side, side, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    return header + directory + b"".join(data for _, data in entries)


def main(argv):
    if len(argv) < 3:
        print("usage: make_ico.py <out.ico> <picture.png>...", file=sys.stderr)
        return 2
    pictures = []
    for name in argv[2:]:
        with open(name, "rb") as f:
            pictures.append((name, f.read()))
    try:
        data = ico_bytes(pictures)
    except ValueError as error:
        print("make_ico.py: %s" % error, file=sys.stderr)
        return 1
    with open(argv[1], "wb") as f:
        f.write(data)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
