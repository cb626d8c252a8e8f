#!/bin/bash
# A tall page through the main job under a memory limit: a synthetic
# 2880 x 20000 picture (58 Mpx, 173 MB of pixels; its stream and dots would
# take gigabytes if the job kept them) must render, read back cleanly and
# draw its scaled-down picture inside an address-space limit that leaves the
# job a few hundred megabytes above what wine itself reserves.
# Usage: tall_page.sh <source root> <build dir> <work folder> <limit in MB>
set -u
root=$1 build=$2 work=$3 limit=$4
mkdir -p "$work"
image="$work/tall.ppm"
stream="$work/tall.stream"
trap 'rm -f "$image" "$stream" "$stream".page*.ppm' EXIT
# Lines of four kinds (a colour ramp, its inverse, grey noise-like steps,
# white) in blocks of 250, so that every band differs from its neighbours.
python3 - "$image" <<'PY'
import sys
width, height = 2880, 20000
ramp = bytes(v for x in range(width) for v in (x * 255 // width, 128, 255 - x * 255 // width))
inverse = bytes(255 - b for b in ramp)
steps = bytes((x * 37 + c * 91) % 256 for x in range(width) for c in range(3))
white = b"\xff" * (width * 3)
kinds = [ramp, inverse, steps, white]
with open(sys.argv[1], "wb") as out:
    out.write(b"P6\n%d %d\n255\n" % (width, height))
    for block in range(height // 250):
        out.write(kinds[block % 4] * 250)
PY
ulimit -v $((limit * 1024))
cd "$build/bin" || exit 1
output=$("$root/testing/harness/wine-run.sh" "$build" render_page.exe \
           "Z:${stream//\//\\}" "Z:${image//\//\\}" 2>&1)
status=$?
echo "$output"
echo "limit: $limit MB of address space"
[ $status -eq 0 ] || { echo "FAIL: status $status"; exit 1; }
grep -q "2880 x 20000 RGB pixels" <<<"$output" || { echo "FAIL: not read whole"; exit 1; }
grep -q "reads back cleanly" <<<"$output" || { echo "FAIL: the stream does not read back"; exit 1; }
grep -q "preview: .*, scale 1:10" <<<"$output" || { echo "FAIL: no picture scaled down"; exit 1; }
echo "tall page: passed"
