#!/bin/bash
# A large page through the main job under a memory limit: a synthetic
# picture far taller (2880 x 20000: 58 Mpx, 173 MB of pixels, whose stream
# and dots would take gigabytes if the job kept them) or far wider (a
# 48-inch line of 17280 pixels) than the built-in chart must render, read
# back cleanly and draw its scaled-down picture inside an address-space
# limit that leaves the job a few hundred megabytes above what wine itself
# reserves.
# Usage: large_page.sh <source root> <build dir> <work folder> <limit in MB> <width> <height> <preview scale>
set -u
root=$1 build=$2 work=$3 limit=$4 width=$5 height=$6 scale=$7
mkdir -p "$work"
image="$work/large.ppm"
stream="$work/large.stream"
trap 'rm -f "$image" "$stream" "$stream".page*.ppm' EXIT
# Lines of four kinds (a colour ramp, its inverse, grey noise-like steps,
# white) in blocks of 250, so that every band differs from its neighbours.
python3 - "$image" "$width" "$height" <<'PY'
import sys
width, height = int(sys.argv[2]), int(sys.argv[3])
ramp = bytes(v for x in range(width) for v in (x * 255 // width, 128, 255 - x * 255 // width))
inverse = bytes(255 - b for b in ramp)
steps = bytes((x * 37 + c * 91) % 256 for x in range(width) for c in range(3))
white = b"\xff" * (width * 3)
kinds = [ramp, inverse, steps, white]
with open(sys.argv[1], "wb") as out:
    out.write(b"P6\n%d %d\n255\n" % (width, height))
    for block in range((height + 249) // 250):
        out.write(kinds[block % 4] * min(250, height - block * 250))
PY
ulimit -v $((limit * 1024))
cd "$build/bin" || exit 1
output=$("$root/testing/harness/wine-run.sh" "$build" render_page.exe \
           "Z:${stream//\//\\}" "Z:${image//\//\\}" 2>&1)
status=$?
echo "$output"
echo "limit: $limit MB of address space"
[ $status -eq 0 ] || { echo "FAIL: status $status"; exit 1; }
grep -q "$width x $height RGB pixels" <<<"$output" || { echo "FAIL: not read whole"; exit 1; }
grep -q "reads back cleanly" <<<"$output" || { echo "FAIL: the stream does not read back"; exit 1; }
grep -qE "preview: .*, scale 1:$scale([^0-9]|$)" <<<"$output" || { echo "FAIL: no picture scaled down 1:$scale"; exit 1; }
echo "large page: passed"
