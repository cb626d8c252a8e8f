#!/usr/bin/env python3
"""Draws the pictures of the monitoring preferences for the house bitmap
library, with the shapes and writers of make_pictures.py:

  400        the notification list's two state pictures, 16 x 16 each side by
             side on the list's mask colour (dark blue): an empty box (off)
             and a box with a green mark (on)
  500..503   the tray preview, 64 x 24 (24-bit): a grey task bar with the
             clock's corner; 501..503 show in it the tray agent's icon of
             picture 0..2 as it is (icons 700..702 of the tray library's
             folder: a green, an amber and a red printer), 500 leaves the bar
             empty
  611, 612   16 x 16 icons beside the tray and sound settings: a blue square
             with a white bar (the tray), an amber disc with a black bar (sound)
Usage: make_preference_pictures.py <output folder>
"""
import os
import struct
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_pictures import (AMBER, BLACK, BLUE, DARK_BLUE, GREEN, GREY, LIGHT_GREY, PALETTE, WHITE, box,  # noqa: E402
                           canvas, frame, in_bar, in_disc, in_square, write_bmp, write_icon)

# The tray agent's icons, which the preferences offer as tray pictures 0..2.
TRAY_FOLDER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tray")
TRAY_ICONS = (700, 701, 702)
# Where the tray picture sits in the preview's task bar.
TRAY_LEFT, TRAY_TOP = 33, 4


def states():
    image = canvas(32, 16, DARK_BLUE)
    for left in (0, 16):
        box(image, left + 2, 2, left + 14, 14, WHITE)
        frame(image, left + 2, 2, left + 14, 14, GREY)
    for x in range(4):  # the "on" side's mark: a short and a long stroke
        box(image, 16 + 4 + x, 7 + x, 16 + 6 + x, 9 + x, GREEN)
    for x in range(6):
        box(image, 16 + 7 + x, 10 - x, 16 + 9 + x, 12 - x, GREEN)
    return image


def read_icon(path):
    """The 16 x 16 image of a one-image 32-bit icon file: top-down rows of
    (r, g, b) for the opaque pixels and None for the transparent ones."""
    data = open(path, "rb").read()
    count, = struct.unpack_from("<H", data, 4)
    width, height, _, _, _, bits, _, offset = struct.unpack_from("<BBBBHHII", data, 6)
    if count != 1 or (width, height, bits) != (16, 16, 32):
        raise SystemExit("%s: expected one 16 x 16 32-bit image" % path)
    header, = struct.unpack_from("<I", data, offset)
    pixels = data[offset + header:offset + header + 16 * 16 * 4]
    rows = []
    for y in reversed(range(16)):  # stored bottom-up
        row = []
        for x in range(16):
            b, g, r, a = pixels[(y * 16 + x) * 4:(y * 16 + x) * 4 + 4]
            row.append((r, g, b) if a >= 128 else None)
        rows.append(row)
    return rows


def preview(icon):
    """The task bar in colours, with `icon` (or nothing) in the tray."""
    ground = canvas(64, 24, LIGHT_GREY)
    box(ground, 0, 0, 64, 1, WHITE)
    frame(ground, 30, 3, 62, 21, GREY)
    box(ground, 52, 10, 60, 14, BLACK)  # the clock
    image = [[PALETTE[index] for index in row] for row in ground]
    if icon is not None:
        for y, row in enumerate(icon):
            for x, colour in enumerate(row):
                if colour is not None:
                    image[TRAY_TOP + y][TRAY_LEFT + x] = colour
    return image


def write_bmp24(path, rows):
    """rows: top-down lists of (r, g, b)."""
    height = len(rows)
    width = len(rows[0])
    stride = (width * 3 + 3) // 4 * 4
    pixels = bytearray()
    for row in reversed(rows):  # bottom-up
        line = bytearray()
        for r, g, b in row:
            line += bytes((b, g, r))
        line.extend(b"\0" * (stride - len(line)))
        pixels.extend(line)
    header = struct.pack("<2sIHHI", b"BM", 14 + 40 + len(pixels), 0, 0, 14 + 40)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    with open(path, "wb") as f:
        f.write(header + info + bytes(pixels))


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    write_bmp(os.path.join(out, "picture_400.bmp"), states())
    write_bmp24(os.path.join(out, "picture_500.bmp"), preview(None))
    for picture, icon in enumerate(TRAY_ICONS):
        image = preview(read_icon(os.path.join(TRAY_FOLDER, "tray_icon_%d.ico" % icon)))
        write_bmp24(os.path.join(out, "picture_%d.bmp" % (501 + picture)), image)
    write_icon(os.path.join(out, "icon_611.ico"), in_square, BLUE, in_bar, WHITE, size=16)
    write_icon(os.path.join(out, "icon_612.ico"), in_disc, AMBER, in_bar, BLACK, size=16)


if __name__ == "__main__":
    main()
