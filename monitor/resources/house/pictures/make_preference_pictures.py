#!/usr/bin/env python3
"""Draws the pictures of the monitoring preferences for the house bitmap
library, with the shapes and writers of make_pictures.py:

  400        the notification list's two state pictures, 16 x 16 each side by
             side on the list's mask colour (dark blue): an empty box (off)
             and a box with a green mark (on)
  500..503   the tray preview, 64 x 24: a grey task bar with the clock's
             corner; 501..503 add the tray picture 0..2 (a blue, a green or an
             amber disc with a white printer slot), 500 leaves the bar empty
  611, 612   16 x 16 icons beside the tray and sound settings: a blue square
             with a white bar (the tray), an amber disc with a black bar (sound)
Usage: make_preference_pictures.py <output folder>
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_pictures import (AMBER, BLACK, BLUE, DARK_BLUE, GREEN, GREY, LIGHT_GREY, WHITE, box, canvas,  # noqa: E402
                           frame, in_bar, in_disc, in_square, write_bmp, write_icon)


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


def preview(colour):
    image = canvas(64, 24, LIGHT_GREY)
    box(image, 0, 0, 64, 1, WHITE)
    frame(image, 30, 3, 62, 21, GREY)
    if colour is not None:
        for y in range(16):
            for x in range(16):
                if in_disc((x + 0.5) / 16, (y + 0.5) / 16):
                    image[4 + y][33 + x] = colour
        box(image, 37, 11, 45, 13, WHITE)
    box(image, 52, 10, 60, 14, BLACK)  # the clock
    return image


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    write_bmp(os.path.join(out, "picture_400.bmp"), states())
    for number, colour in ((500, None), (501, BLUE), (502, GREEN), (503, AMBER)):
        write_bmp(os.path.join(out, "picture_%d.bmp" % number), preview(colour))
    write_icon(os.path.join(out, "icon_611.ico"), in_square, BLUE, in_bar, WHITE, size=16)
    write_icon(os.path.join(out, "icon_612.ico"), in_disc, AMBER, in_bar, BLACK, size=16)


if __name__ == "__main__":
    main()
