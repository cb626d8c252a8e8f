#!/bin/bash
# Makes the pictures the top-level README shows, in docs/:
#   main-job-page.png   the main job's page as its stream reads back (the
#                       job's own page picture, drawn from the printer
#                       stream by the raster reader of testing/harness),
#                       halved and kept to 128 colours so the file stays small
#   main-job-dots.png   a 300 x 180 piece of the same picture, each pixel
#                       shown 2 x 2: the dots as the stream prints them
#   status-window.png   the status window whole, as its golden holds it
#                       (the same pixels, compressed)
# Usage: bash tools/docs-pictures.sh <photo> [x,y of the dots piece]
# The photo goes through tools/main-job.sh in its default mode (plain band,
# two-bit dots), with whatever that script's variables say (MAIN_JOB_BUILD,
# JOBS, MAIN_JOB_PREBUILT).
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
[ $# -ge 1 ] && [ $# -le 2 ] || { echo "usage: bash tools/docs-pictures.sh <photo> [x,y]" >&2; exit 2; }
photo=$(realpath -- "$1")
at=${2:-1000,300}
magick=$(command -v convert-im6.q16 || command -v convert)

work=$(mktemp -d "${TMPDIR:-/tmp}/docs-pictures.XXXXXX")
trap 'rm -rf -- "$work"' EXIT

bash "$root/tools/main-job.sh" "$photo" "$work/page.stream"
page=$work/page.stream.page1.png
[ -f "$page" ] || { echo "docs-pictures: the main job drew no page picture" >&2; exit 1; }

docs=$root/docs
mkdir -p "$docs"
"$magick" "$page" -strip -scale 50% +dither -colors 128 "PNG8:$docs/main-job-page.png"
"$magick" "$page" -strip -crop "300x180+${at%,*}+${at#*,}" +repage -scale 200% \
  -define png:compression-level=9 "$docs/main-job-dots.png"
"$magick" "$root/monitor/ui/tests/golden/whole_status_detail_enu.png" -strip \
  -define png:compression-level=9 "$docs/status-window.png"
ls -l "$docs"/*.png
