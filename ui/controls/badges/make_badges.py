#!/usr/bin/env python3
"""Draws the controls' badge bitmaps: a warning badge (a yellow triangle
with a black exclamation mark) and an error badge (a red disc with a white
cross), each in four sizes, as 16-colour BMP files with a mask of the same
size (black where the badge is, white around it). The shapes are sampled at
4x4 points per pixel and a pixel belongs to the shape when most of its
points do, so every size comes from one description.

Ids: warning 15000, 15004, 15008, 15012 (30, 24, 15, 8 pixels), error
15001, 15005, 15009, 15013 (28, 22, 14, 7 pixels); each mask at id + 2.
Usage: make_badges.py <output folder>
"""
import os
import struct
import sys

# The 16-colour palette in the usual order; indices used below.
PALETTE = [
    (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0), (0, 0, 128), (128, 0, 128), (0, 128, 128),
    (192, 192, 192), (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0), (0, 0, 255),
    (255, 0, 255), (0, 255, 255), (255, 255, 255),
]
BLACK, RED, YELLOW, WHITE = 0, 9, 11, 15


def write_bmp(path, rows):
    """rows: top-down lists of palette indices; 4 bits per pixel."""
    height = len(rows)
    width = len(rows[0])
    stride = ((width + 1) // 2 + 3) // 4 * 4
    pixels = bytearray()
    for row in reversed(rows):  # bottom-up
        line = bytearray()
        for x in range(0, width, 2):
            high = row[x]
            low = row[x + 1] if x + 1 < width else 0
            line.append((high << 4) | low)
        line.extend(b"\0" * (stride - len(line)))
        pixels.extend(line)
    palette = b"".join(struct.pack("<BBBB", b, g, r, 0) for (r, g, b) in PALETTE)
    offset = 14 + 40 + len(palette)
    header = struct.pack("<2sIHHI", b"BM", offset + len(pixels), 0, 0, offset)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 4, 0, len(pixels), 2835, 2835, 16, 16)
    with open(path, "wb") as f:
        f.write(header + info + palette + bytes(pixels))


def sample(size, inside):
    """For each pixel, True when at least half of its 16 sample points are inside."""
    grid = []
    for y in range(size):
        row = []
        for x in range(size):
            hits = sum(inside((x + (i + 0.5) / 4) / size, (y + (j + 0.5) / 4) / size)
                       for i in range(4) for j in range(4))
            row.append(hits >= 8)
        grid.append(row)
    return grid


def in_triangle(x, y):
    # Apex at the top centre, base along the bottom; coordinates 0..1.
    return 0.0 <= y <= 1.0 and abs(x - 0.5) <= y / 2


def in_triangle_inner(x, y, margin):
    return margin * 2 <= y <= 1.0 - margin and abs(x - 0.5) <= (y - margin * 2) / 2 - margin / 2


def in_mark(x, y):
    # The exclamation mark: a bar and a dot.
    return abs(x - 0.5) <= 0.07 and (0.35 <= y <= 0.70 or 0.78 <= y <= 0.90)


def in_disc(x, y, radius=0.5):
    return (x - 0.5) ** 2 + (y - 0.5) ** 2 <= radius ** 2


def in_cross(x, y):
    u, v = x - 0.5, y - 0.5
    return max(abs(u), abs(v)) <= 0.25 and (abs(u - v) <= 0.09 or abs(u + v) <= 0.09)


def warning(size):
    shape = sample(size, in_triangle)
    margin = max(1.0 / size, 0.06)
    inner = sample(size, lambda x, y: in_triangle_inner(x, y, margin))
    mark = sample(size, in_mark) if size >= 15 else [[False] * size for _ in range(size)]
    image = [[WHITE if not shape[y][x] else (BLACK if mark[y][x] or not inner[y][x] else YELLOW)
              for x in range(size)] for y in range(size)]
    return image, shape


def error(size):
    shape = sample(size, in_disc)
    cross = sample(size, in_cross) if size >= 14 else [[False] * size for _ in range(size)]
    image = [[WHITE if not shape[y][x] else (WHITE if cross[y][x] else RED) for x in range(size)]
             for y in range(size)]
    return image, shape


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    for base, sizes, draw in ((15000, (30, 24, 15, 8), warning), (15001, (28, 22, 14, 7), error)):
        for step, size in enumerate(sizes):
            image, shape = draw(size)
            mask = [[BLACK if shape[y][x] else WHITE for x in range(size)] for y in range(size)]
            write_bmp(os.path.join(out, "badge_%d.bmp" % (base + 4 * step)), image)
            write_bmp(os.path.join(out, "badge_%d.bmp" % (base + 4 * step + 2)), mask)


if __name__ == "__main__":
    main()
