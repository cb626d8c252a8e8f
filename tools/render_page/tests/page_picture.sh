#!/bin/bash
# The program's page picture and summary on small images it reads itself:
# the whole page the image covers (a 200 x 300 white image with a black
# square in its middle gives a 400 x 600 picture with the square in its
# middle), a white page and its preview line for an all-white image, a
# 1 x 1 image's size, and 16-bit PGM and PPM files printed exactly as
# ImageMagick's 8-bit conversion of them prints.
# Usage: page_picture.sh <source root> <build dir> <work folder> <ImageMagick convert>
set -u
root=$1 build=$2 work=$3 convert=$4
rm -rf "$work" && mkdir -p "$work"
failed=0
fail() { echo "FAIL: $*"; failed=1; }

# The images, written here so that nothing but this script makes them.
python3 - "$work" <<'PY'
import struct, sys
work = sys.argv[1]
def pnm(name, kind, width, height, maxval, samples):
    with open(f"{work}/{name}", "wb") as out:
        out.write(b"%s\n%d %d\n%d\n" % (kind, width, height, maxval))
        out.write(b"".join(struct.pack(">H" if maxval > 255 else "B", s) for s in samples))
square = [0 if 50 <= x < 150 and 100 <= y < 200 else 255 for y in range(300) for x in range(200)]
pnm("square.pgm", b"P5", 200, 300, 255, square)
pnm("square16.pgm", b"P5", 200, 300, 65535, [s * 257 for s in square])
pnm("white.pgm", b"P5", 200, 300, 255, [255] * 60000)
pnm("one.ppm", b"P6", 1, 1, 255, [200, 30, 30])
# Colour ramps whose 16-bit values fall between two 8-bit ones.
pnm("ramp16.ppm", b"P6", 64, 40, 65535,
    [(x * 1031 + y * 37 + c * 20011) % 65536 for y in range(40) for x in range(64) for c in range(3)])
PY
"$convert" "$work/ramp16.ppm" -depth 8 "ppm:$work/ramp8.ppm" || fail "ImageMagick did not convert the ramp"

# run <name> <image>: the program's summary in $work/<name>.out, its status in $status.
run() {
  (cd "$build/bin" && "$root/testing/harness/wine-run.sh" "$build" render_page.exe \
     "Z:${work//\//\\}\\$1.stream" "Z:${work//\//\\}\\$2") >"$work/$1.out" 2>&1
  status=$?
  [ $status -eq 0 ] || fail "$1: status $status: $(tail -n 3 "$work/$1.out")"
}

# picture <name> <x> <y>...: the picture's size, then the red of each pixel asked for.
picture() {
  python3 - "$work/$1.stream.page1.ppm" "${@:2}" <<'PY'
import sys
data = open(sys.argv[1], "rb").read()
fields = data.split(maxsplit=4)
width, height = int(fields[1]), int(fields[2])
pixels = data[len(data) - width * height * 3:]
print(width, height, *(pixels[(int(y) * width + int(x)) * 3] for x, y in zip(sys.argv[2::2], sys.argv[3::2])))
PY
}

run square square.pgm
# Above, in, below, right of and left of the square; the page's corners.
got=$(picture square 200 150 200 300 200 450 350 300 50 300 0 0 399 599)
[ "$got" = "400 600 255 26 255 255 255 255 255" ] ||
  fail "square: picture (size, then red above/in/below/right/left of the square, corners) is '$got'"

run white white.pgm
got=$(picture white 0 0 200 300 399 599)
[ "$got" = "400 600 255 255 255" ] || fail "white: picture is '$got', not a white 400 x 600 page"
grep -q "^preview:  .*white.stream.page1.ppm, scale 1:1$" "$work/white.out" || fail "white: no preview line"
[ "$(tail -c 1 "$work/white.out" | od -An -c | tr -d ' ')" = '\n' ] || fail "white: the last line has no line end"

run one one.ppm
grep -q "^size:     0.003 x 0.003 inches (0.1 x 0.1 mm), 360 pixels an inch, each 2 x 2 dots$" "$work/one.out" ||
  fail "one: size line: $(grep '^size:' "$work/one.out")"
grep -q "^time:     1 pixel in .* (the job through chromel: " "$work/one.out" ||
  fail "one: time line: $(grep '^time:' "$work/one.out")"

# 16-bit files: the same stream as their 8-bit forms.
run square16 square16.pgm
cmp -s "$work/square.stream" "$work/square16.stream" || fail "square16: its stream differs from the 8-bit file's"
grep -q "square16.pgm, 200 x 300 grey pixels" "$work/square16.out" || fail "square16: not read as 200 x 300 grey"
run ramp16 ramp16.ppm
run ramp8 ramp8.ppm
cmp -s "$work/ramp8.stream" "$work/ramp16.stream" ||
  fail "ramp16: its stream differs from that of ImageMagick's 8-bit conversion"

[ $failed -eq 0 ] && echo "page picture: all passed"
