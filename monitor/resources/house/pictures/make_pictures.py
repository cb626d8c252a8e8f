#!/usr/bin/env python3
"""Draws the house bitmap library's pictures and icons: flat shapes in the
16-colour palette of the controls' badges (and with the same BMP writer and
shape sampling), so that every picture comes from a short description here.

Bitmaps (16 colours):
  595        the views' header band, 120 x 42: a blue band with a white printer
  510..512   status pictures, 111 x 88: the printer with a lamp, amber
             (attention, 510), green (ready, 511), red (error, 512)
  589..591   the printing job's three frames, 111 x 88: a sheet leaving the
             printer, one third further in each frame
  460        the maintenance tank, 73 x 42: a grey box with a level window
  1909..1911 media pictures, 32 x 32: no media (an empty tray), a roll, a sheet
  30500      double-sided printing, 418 x 102: the printer, a sheet turned
             over beside it (printed side up, then down) and an arrow
  31199..31210, 31221..31223  ink packages of the package popup, 96 x 120: a
             carton with a band in the ink's colour (light inks striped with
             white, the two dark ones with a black stripe) and label bars
Icons (32 x 32, 32-bit with an AND mask):
  621        status window: an amber square with a black bar
  631        help: a blue disc with a white "i"
  640        paused: a grey disc with two white bars
  770, 772, 810, 826  blinking status overlays in the top-right corner: an
             amber triangle, a red disc, an amber square, a blue triangle
  15112      tank near full: an amber triangle with a black bar
  15113      tank error: a red disc with a white cross
  32124      cartridge warning: an amber triangle with a black bar
  779..791   ink drops of the ink-information dialog, one colour per ink
             code group: for the inks the status window's ink meters know,
             the colour the meter fills that ink with (black, grey, cyan,
             magenta, light cyan, light magenta, yellow; 790 light light
             black), else light grey, red, green, blue and olive
Usage: make_pictures.py <output folder>
"""
import os
import struct
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "..",
                                "ui", "controls", "badges"))
from make_badges import PALETTE, in_cross, in_disc, in_triangle, sample, write_bmp  # noqa: E402

BLACK, DARK_BLUE, GREY, LIGHT_GREY, RED, GREEN, AMBER, BLUE, WHITE = 0, 4, 8, 7, 9, 10, 11, 12, 15


def canvas(width, height, colour):
    return [[colour] * width for _ in range(height)]


def box(image, left, top, right, bottom, colour):
    """Fills the half-open rectangle [left, right) x [top, bottom)."""
    for y in range(max(top, 0), min(bottom, len(image))):
        for x in range(max(left, 0), min(right, len(image[0]))):
            image[y][x] = colour


def frame(image, left, top, right, bottom, colour):
    box(image, left, top, right, top + 1, colour)
    box(image, left, bottom - 1, right, bottom, colour)
    box(image, left, top, left + 1, bottom, colour)
    box(image, right - 1, top, right, bottom, colour)


def printer(image, x, y, scale, lamp):
    """A printer glyph whose top-left corner is (x, y); 24 x 16 units."""
    s = scale
    box(image, x + 4 * s, y, x + 20 * s, y + 4 * s, LIGHT_GREY)      # paper feed
    frame(image, x + 4 * s, y, x + 20 * s, y + 4 * s, GREY)
    box(image, x, y + 4 * s, x + 24 * s, y + 13 * s, GREY)           # body
    box(image, x + 3 * s, y + 9 * s, x + 21 * s, y + 11 * s, BLACK)  # output slot
    if lamp is not None:
        box(image, x + 18 * s, y + 5 * s, x + 22 * s, y + 7 * s, lamp)
    box(image, x + 2 * s, y + 13 * s, x + 6 * s, y + 16 * s, BLACK)  # feet
    box(image, x + 18 * s, y + 13 * s, x + 22 * s, y + 16 * s, BLACK)


def header():
    image = canvas(120, 42, DARK_BLUE)
    box(image, 0, 38, 120, 42, BLUE)
    printer(image, 8, 5, 2, None)
    for y in range(len(image)):
        for x in range(len(image[0])):
            if image[y][x] == GREY:
                image[y][x] = WHITE
    box(image, 64, 12, 112, 15, WHITE)  # two text-like bars
    box(image, 64, 20, 100, 23, LIGHT_GREY)
    return image


def status_picture(lamp):
    image = canvas(111, 88, WHITE)
    printer(image, 7, 12, 4, lamp)
    return image


def job_frame(step):
    image = canvas(111, 88, WHITE)
    printer(image, 7, 4, 4, GREEN)
    length = 8 + 8 * step  # the sheet leaving the output slot
    box(image, 27, 44, 85, 44 + length, WHITE)
    frame(image, 27, 44, 85, 44 + length, BLACK)
    for line in range(48, 44 + length - 2, 4):
        box(image, 33, line, 79, line + 1, BLUE)
    return image


def tank():
    image = canvas(73, 42, WHITE)
    box(image, 20, 4, 53, 40, LIGHT_GREY)
    frame(image, 20, 4, 53, 40, BLACK)
    box(image, 30, 10, 43, 34, WHITE)
    frame(image, 30, 10, 43, 34, GREY)
    box(image, 31, 24, 42, 33, GREY)
    return image


def media(kind):
    image = canvas(32, 32, WHITE)
    if kind == "none":
        box(image, 3, 20, 29, 27, LIGHT_GREY)
        frame(image, 3, 20, 29, 27, GREY)
    elif kind == "roll":
        disc = sample(16, in_disc)
        for y in range(16):
            for x in range(16):
                if disc[y][x]:
                    image[8 + y][2 + x] = LIGHT_GREY
        box(image, 10, 8, 30, 24, LIGHT_GREY)
        frame(image, 10, 8, 30, 24, GREY)
        box(image, 8, 14, 12, 18, GREY)
    else:
        box(image, 8, 3, 24, 29, WHITE)
        frame(image, 8, 3, 24, 29, BLACK)
        for line in range(7, 26, 4):
            box(image, 11, line, 21, line + 1, BLUE)
    return image


def in_bar(x, y):  # a vertical bar with a dot, the "i" and the "!" alike
    return abs(x - 0.5) <= 0.07 and (0.40 <= y <= 0.74 or 0.22 <= y <= 0.32)


def in_pause(x, y):
    return 0.30 <= y <= 0.70 and (0.33 <= x <= 0.44 or 0.56 <= x <= 0.67)


def in_square(x, y):
    return 0.12 <= x <= 0.88 and 0.12 <= y <= 0.88


def in_low_bar(x, y):  # an exclamation bar that sits in a triangle
    return abs(x - 0.5) <= 0.06 and (0.40 <= y <= 0.68 or 0.76 <= y <= 0.86)


def corner(shape):
    """The shape shrunk into the top-right corner: the status picture draws
    its overlay stretched over the whole picture, and the picture must stay
    visible beneath it."""
    return lambda x, y: 0.55 <= x <= 0.95 and 0.05 <= y <= 0.45 and shape((x - 0.55) / 0.4, (y - 0.05) / 0.4)


def in_drop(x, y):  # a round belly with a point at the top
    if (x - 0.5) ** 2 + (y - 0.62) ** 2 <= 0.3 ** 2:
        return True
    return 0.08 <= y <= 0.62 and abs(x - 0.5) <= 0.3 * (y - 0.08) / 0.54


ICONS = {
    621: (in_square, AMBER, in_low_bar, BLACK),
    631: (in_disc, BLUE, in_bar, WHITE),
    640: (in_disc, GREY, in_pause, WHITE),
    770: (corner(in_triangle), AMBER, None, None),
    772: (corner(in_disc), RED, None, None),
    810: (corner(in_square), AMBER, None, None),
    826: (corner(in_triangle), BLUE, None, None),
    15112: (in_triangle, AMBER, in_low_bar, BLACK),
    15113: (in_disc, RED, in_cross, WHITE),
    32124: (in_triangle, AMBER, in_low_bar, BLACK),
}
# A drop and the ink meter of the same ink show one colour: where the meters
# know the ink, the drop takes the meter's fill (an RGB triple, as the icons
# hold 32-bit pixels); the other groups keep palette colours.
DROPS = {
    779: (0, 0, 0),        # black, matte black
    780: (128, 128, 128),  # light black
    781: (0, 255, 255),    # cyan
    782: (255, 0, 255),    # magenta
    783: (128, 255, 255),  # light cyan
    784: (255, 128, 255),  # light magenta
    785: (255, 255, 0),    # yellow
    786: LIGHT_GREY,
    787: RED,
    788: GREEN,
    789: BLUE,
    790: (196, 196, 196),  # light light black
    791: 3,                # olive
}
for number, colour in DROPS.items():
    ICONS[number] = (in_drop, colour, None, None)


def rgb(colour):
    """A palette index or an RGB triple as an RGB triple."""
    return colour if isinstance(colour, tuple) else PALETTE[colour]


def write_icon(path, shape, colour, mark, mark_colour, size=32):
    """One 32-bit image with its AND mask (1 = transparent)."""
    inside = sample(size, shape)
    marked = sample(size, mark) if mark else [[False] * size for _ in range(size)]
    pixels = bytearray()
    for y in reversed(range(size)):  # bottom-up
        for x in range(size):
            if not inside[y][x]:
                pixels += b"\0\0\0\0"
                continue
            r, g, b = rgb(mark_colour if marked[y][x] else colour)
            pixels += bytes((b, g, r, 255))
    mask_stride = (size + 31) // 32 * 4
    mask = bytearray()
    for y in reversed(range(size)):
        row = bytearray(mask_stride)
        for x in range(size):
            if not inside[y][x]:
                row[x // 8] |= 0x80 >> (x % 8)
        mask += row
    info = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, len(pixels) + len(mask), 0, 0, 0, 0)
    image = info + bytes(pixels) + bytes(mask)
    directory = struct.pack("<HHH", 0, 1, 1) + struct.pack("<BBBBHHII", size, size, 0, 0, 1, 32, len(image), 6 + 16)
    with open(path, "wb") as f:
        f.write(directory + image)


# Ink package pictures by bitmap id: band colour and its stripe (None: plain).
PACKAGES = {
    31199: (LIGHT_GREY, WHITE), 31200: (BLACK, None), 31201: (14, None), 31202: (13, None),
    31203: (11, None), 31204: (14, WHITE), 31205: (13, WHITE), 31206: (3, None), 31207: (GREY, None),
    31208: (BLACK, WHITE), 31209: (BLACK, GREY), 31210: (RED, None), 31221: (BLUE, None),
    31222: (LIGHT_GREY, None), 31223: (LIGHT_GREY, BLACK),
}


def turn_over():
    image = canvas(418, 102, WHITE)
    printer(image, 10, 14, 4, GREEN)
    for left, printed in ((150, True), (300, False)):  # the sheet before and after turning
        box(image, left, 10, left + 70, 92, WHITE)
        frame(image, left, 10, left + 70, 92, BLACK)
        if printed:
            for line in range(20, 84, 8):
                box(image, left + 8, line, left + 62, line + 2, BLUE)
    box(image, 232, 49, 284, 53, BLACK)  # the arrow between them
    for i in range(10):
        box(image, 284 - i, 51 - i, 285 - i, 52 + i, BLACK)
    return image


def package(colour, stripe):
    image = canvas(96, 120, WHITE)
    box(image, 16, 8, 80, 112, LIGHT_GREY)  # the carton
    frame(image, 16, 8, 80, 112, BLACK)
    box(image, 17, 40, 79, 80, colour)      # the ink's band
    if stripe is not None:
        for x in range(17, 79, 8):
            box(image, x, 40, x + 3, 80, stripe)
    box(image, 24, 16, 72, 20, BLACK)       # label bars
    box(image, 24, 26, 56, 29, GREY)
    box(image, 24, 90, 72, 93, GREY)
    box(image, 24, 98, 48, 101, GREY)
    return image


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    bitmaps = {
        595: header(),
        510: status_picture(AMBER),
        511: status_picture(GREEN),
        512: status_picture(RED),
        589: job_frame(0),
        590: job_frame(1),
        591: job_frame(2),
        460: tank(),
        1909: media("none"),
        1910: media("roll"),
        1911: media("sheet"),
        30500: turn_over(),
    }
    for number, (colour, stripe) in PACKAGES.items():
        bitmaps[number] = package(colour, stripe)
    for number, image in bitmaps.items():
        write_bmp(os.path.join(out, "picture_%d.bmp" % number), image)
    for number, (shape, colour, mark, mark_colour) in ICONS.items():
        write_icon(os.path.join(out, "icon_%d.ico" % number), shape, colour, mark, mark_colour)


if __name__ == "__main__":
    main()
