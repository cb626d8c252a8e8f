#!/bin/bash
# The main job on images ImageMagick reads that are not binary PPM or PGM:
# a colour JPEG, a colour PNG and a grey PNG run through tools/main-job.sh
# (on the build tree the tests run in), each converted once; a photo tagged
# to be turned is turned, a transparent part prints as the paper, and of an
# animation or a TIFF of several pages the summary says that only the first
# frame or page printed. A file ImageMagick cannot read is refused saying
# why: damaged only when its decoder reports damage (in its words), not
# known as an image at all (a text file), too large for ImageMagick's limits
# (set low for the row through ImageMagick's own environment, so that no
# machine's policy changes its outcome), empty; and the size limit of
# Debian's ImageMagick policy is named only for an image over it. A PDF and
# an SVG depend on the machine's ImageMagick (its policy, its coders, the
# helper programs installed): ImageMagick is tried on each first, and the
# job must print what it reads and otherwise say why as it does (refused by
# the policy; a helper program missing, naming none of ImageMagick's
# temporary files). No temporary file may be left behind in any case.
# Usage: main_job_images.sh <source root> <build dir> <folder with rose.jpg, rose.png, rose_grey.png>
#        <work folder, outside the build tree>
set -u
root=$1 build=$2 work=$4
. "$(dirname "$0")/main_job_helpers.sh"
rm -rf "$work" && mkdir -p "$work" && cp "$3"/rose.jpg "$3"/rose.png "$3"/rose_grey.png "$work"/ || exit 1
images=$work
need_tool convert-im6.q16
magick=convert-im6.q16

for row in "rose.jpg PPM RGB" "rose.png PPM RGB" "rose_grey.png PGM grey"; do
  set -- $row
  run_job "$images" "$1" "$1.stream"
  echo "$output"
  [ $status -eq 0 ] || fail "$1: status $status"
  grep -q "== image $1, converted by ImageMagick to a binary $2" <<<"$output" || fail "$1: not converted to $2"
  grep -q "image:    $1, 70 x 46 $3 pixels" <<<"$output" || fail "$1: not read as 70 x 46 $3 pixels"
  grep -q "reads back cleanly" <<<"$output" || fail "$1: the stream does not read back"
done

# Made here: a rose tagged "turn 90 degrees clockwise" (an EXIF block with
# orientation 6 after the JPEG's start), a 40 x 20 PNG whose left half is
# transparent black and right half opaque black, PNGs cut, with a bad
# checksum, of width 0 and over the policy's 16384 pixels across.
cd "$images" || exit 1
$magick rose: -scale 400x300! -quality 95 large_rose.jpg
head -c 5000 large_rose.jpg >cut.jpg
$magick -size 40x20 xc:black -alpha set -region 20x20+0+0 -alpha transparent +region half_clear.png
python3 - <<'PY'
import struct, zlib
def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
def png(width, height, ihdr_crc_ok=True):
    rows = b"".join(b"\0" + b"\x80" * (width * 3) for _ in range(height))
    ihdr = chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
    if not ihdr_crc_ok:
        ihdr = ihdr[:-1] + bytes([ihdr[-1] ^ 0xFF])
    return b"\x89PNG\r\n\x1a\n" + ihdr + chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b"")
open("bad_crc.png", "wb").write(png(70, 46, ihdr_crc_ok=False))
open("width_0.png", "wb").write(png(0, 46))
open("too_wide.png", "wb").write(png(17000, 4))
jpeg = open("rose.jpg", "rb").read()
# A whole JPEG whose frame header says 12000 x 12000: more than
# ImageMagick may hold under the limits its row sets, whatever its data.
sof = jpeg.index(b"\xff\xc0") + 5
open("huge.jpg", "wb").write(jpeg[:sof] + struct.pack(">HH", 12000, 12000) + jpeg[sof + 4:])
tiff = b"MM\0\x2a" + struct.pack(">IH", 8, 1) + struct.pack(">HHIHH", 0x0112, 3, 1, 6, 0) + struct.pack(">I", 0)
exif = b"Exif\0\0" + tiff
open("turned.jpg", "wb").write(jpeg[:2] + b"\xff\xe1" + struct.pack(">H", len(exif) + 2) + exif + jpeg[2:])
PY
printf 'not an image at all\n' >not_an_image.png
: >empty.png
printf '%%PDF-1.4\n1 0 obj<<>>endobj\ntrailer<<>>\n%%%%EOF\n' >document.pdf
printf '<svg xmlns="http://www.w3.org/2000/svg" width="40" height="30"><rect width="40" height="30"/></svg>\n' \
  >drawing.svg
$magick rose: rose: rose: three.gif
$magick rose: rose: rose: three.tif

for row in "three.gif|frames" "three.tif|pages"; do
  IFS='|' read -r image unit <<<"$row"
  run_job "$images" "$image" "$image.stream"
  echo "$output"
  [ $status -eq 0 ] || fail "$image: status $status"
  grep -q "image:    $image (the first of its 3 $unit only), 70 x 46 RGB pixels" <<<"$output" ||
    fail "$image: the summary does not say that only the first of its $unit printed"
done

run_job "$images" turned.jpg turned.stream
echo "$output"
[ $status -eq 0 ] || fail "turned.jpg: status $status"
grep -q "image:    turned.jpg (turned 90 degrees clockwise as its EXIF orientation says), 46 x 70 RGB pixels" \
  <<<"$output" || fail "turned.jpg: not turned, or the turn not named"

run_job "$images" half_clear.png half_clear.stream
echo "$output"
[ $status -eq 0 ] || fail "half_clear.png: status $status"
# The page picture (two dots a pixel): the transparent half is paper.
clear_half=$($magick half_clear.stream.page1.png -crop 40x40+0+0 +repage -format '%[fx:minima]' info:)
inked_half=$($magick half_clear.stream.page1.png -crop 40x40+40+0 +repage -format '%[fx:maxima]' info:)
echo "picture: transparent half from $clear_half, opaque half up to $inked_half"
[ "$clear_half" = 1 ] || fail "half_clear.png: the transparent half prints ($clear_half)"
awk "BEGIN { exit !($inked_half < 0.5) }" || fail "half_clear.png: the black half does not print ($inked_half)"

# Refusals: the image, what the message must say, what it must not.
# What this machine's ImageMagick makes of a file: the job's words for it,
# or "prints" when it reads it.
machine_says() {
  local said
  if said=$($magick "$1" -depth 8 ppm:/dev/null 2>&1); then
    echo prints
  elif grep -q "not allowed by the security policy" <<<"$said"; then
    echo "main-job: $1: ImageMagick cannot read this image: the system's ImageMagick policy does not allow reading"
  elif grep -q "unable to open \(image\|file\) \`[^']*magick-" <<<"$said"; then
    echo "main-job: $1: ImageMagick cannot read this image: ImageMagick reads ${1##*.} files through a helper program"
  else
    echo "main-job: $1: ImageMagick cannot read this image"
  fi
}
for image in document.pdf drawing.svg; do
  words=$(machine_says "$image")
  echo "--- $image: this machine's ImageMagick: $words"
  run_job "$images" "$image" "$image.stream"
  echo "$output"
  if [ "$words" = prints ]; then
    [ $status -eq 0 ] || fail "$image: ImageMagick reads it here, but the job's status is $status"
    grep -q "reads back cleanly" <<<"$output" || fail "$image: ImageMagick reads it here, but it did not print"
  else
    [ $status -eq 2 ] || fail "$image: status $status, not 2"
    grep -qF -- "$words" <<<"$output" || fail "$image: not refused with: $words"
    grep -qE "magick-|damaged" <<<"$output" && fail "$image: the message names a temporary file or damage"
  fi
  rm -f "$image.stream" "$image.stream.page1.png"
done

refusals=(
  "not_an_image.png|main-job: not_an_image.png: ImageMagick does not know it as an image: its first bytes are of no image format ImageMagick reads|damaged"
  "cut.jpg|main-job: cut.jpg: the image is damaged: Premature end of JPEG file|16384"
  "bad_crc.png|main-job: bad_crc.png: ImageMagick cannot read this image: it is damaged (IHDR: CRC error)|16384"
  "width_0.png|main-job: width_0.png: ImageMagick cannot read this image (Image width is zero in IHDR|damaged"
  "empty.png|main-job: empty.png: the file is empty|damaged"
  "huge.jpg|main-job: huge.jpg: ImageMagick cannot read this image: it is 12000 x 12000 pixels, too large for this machine's ImageMagick limits (its pixel cache cannot be had); give it as a binary PPM or PGM, which the job reads directly|damaged"
  "too_wide.png|main-job: too_wide.png: ImageMagick cannot read this image: it is 17000 x 4 pixels, over the 16384 pixels either way Debian's ImageMagick policy allows; give it as a binary PPM or PGM|damaged"
)
for row in "${refusals[@]}"; do
  IFS='|' read -r image words unsaid <<<"$row"
  echo "an earlier stream" >refused.stream
  # ImageMagick's limits low enough for huge.jpg on any machine (they
  # lower the policy's, never raise them).
  MAGICK_AREA_LIMIT=1MP MAGICK_DISK_LIMIT=1MiB MAGICK_MEMORY_LIMIT=16MiB MAGICK_MAP_LIMIT=16MiB \
    run_job "$images" "$image" refused.stream
  echo "$output"
  [ $status -eq 2 ] || fail "$image: status $status, not 2"
  grep -qF -- "$words" <<<"$output" || fail "$image: not refused with: $words"
  grep -qF -- "$unsaid" <<<"$output" && fail "$image: the message says $unsaid"
  grep -q "== render" <<<"$output" && fail "$image: rendered"
done
rm -f large_rose.jpg three.gif.stream* three.tif.stream*
finish "main job images"
