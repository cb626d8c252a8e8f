#!/usr/bin/env python3
"""Checks the tagged jobs that chromel_tagged_dll_tests left under wine.

For each job folder: every image is decoded by Debian's independent decoder
of the extended JPEG process (/usr/bin/jpeg, 16-bit PNM of 12-bit samples),
pasted at its place (columns X..X+W-1, drawn lines Y..Y+H-1, image line Y-J
first) onto a white page, and the page compared with the one the caller
sent: every sample within the coding's loss (2 for grey, 4 for colour).
"""
import os
import subprocess
import sys
import tempfile

DECODER = "/usr/bin/jpeg"


def read_pnm(path):
    with open(path, "rb") as f:
        data = f.read()
    tokens, pos = [], 0
    while len(tokens) < 4:
        while data[pos:pos + 1].isspace():
            pos += 1
        start = pos
        while not data[pos:pos + 1].isspace():
            pos += 1
        tokens.append(data[start:pos])
    pos += 1
    magic, width, height, maxval = tokens[0], int(tokens[1]), int(tokens[2]), int(tokens[3])
    channels = 3 if magic == b"P6" else 1
    count = width * height * channels
    if maxval > 255:
        raw = data[pos:pos + 2 * count]
        samples = [min(255, ((raw[2 * i] << 8 | raw[2 * i + 1]) + 8) // 16) for i in range(count)]
    else:
        samples = list(data[pos:pos + count])
    return width, height, channels, samples


def check(folder):
    lines = [l.split() for l in open(os.path.join(folder, "manifest.txt"))]
    _, width, height, channels = lines[0]
    width, height, channels = int(width), int(height), int(channels)
    page = [255] * (width * height * channels)
    with tempfile.TemporaryDirectory() as tmp:
        for line in lines[1:]:
            name, x, y, w, h, j = line[1], *map(int, line[2:])
            out = os.path.join(tmp, name + (".ppm" if channels == 3 else ".pgm"))
            subprocess.run([DECODER, os.path.join(folder, name), out], check=True,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            dw, dh, dc, samples = read_pnm(out)
            if dc != channels or dw < w or dh < y - j + h:
                return "%s: decoded %dx%dx%d does not hold its place" % (name, dw, dh, dc)
            for row in range(h):
                if y + row >= height:
                    break
                for col in range(min(w, width - x)):
                    for c in range(channels):
                        page[((y + row) * width + x + col) * channels + c] = \
                            samples[((y - j + row) * dw + col) * dc + c]
    ext = "expected.ppm" if channels == 3 else "expected.pgm"
    ew, eh, ec, expected = read_pnm(os.path.join(folder, ext))
    if (ew, eh, ec) != (width, height, channels):
        return "expected page has another size"
    tolerance = 4 if channels == 3 else 2
    worst = max(abs(a - b) for a, b in zip(page, expected))
    if worst > tolerance:
        at = next(i for i, (a, b) in enumerate(zip(page, expected)) if abs(a - b) == worst)
        pixel = at // channels
        return "sample off by %d at %d,%d" % (worst, pixel % width, pixel // width)
    return None


def main():
    root = sys.argv[1]
    if not os.access(DECODER, os.X_OK):
        print("no", DECODER)
        return 1
    jobs = sorted(d for d in os.listdir(root) if os.path.isdir(os.path.join(root, d)))
    failed = 0
    for job in jobs:
        problem = check(os.path.join(root, job))
        print(job, "ok" if problem is None else "FAILED: " + problem)
        failed += problem is not None
    if not jobs:
        print("no jobs under", root)
        return 1
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
