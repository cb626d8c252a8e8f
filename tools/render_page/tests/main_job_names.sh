#!/bin/bash
# Any name the Linux file system holds works for the main job's image and
# output, whatever the caller's locale: Cyrillic names (which a C locale
# turned into "????" on the Windows side), a backslash, a colon, ImageMagick's
# own syntax ("[0]"), and a byte that is no UTF-8, each as a binary PPM, as
# a JPEG and as the output's folder and name. The summary names the files
# as the caller gave them (a byte that is no UTF-8 shows as U+FFFD there),
# shows the page picture being drawn, and says when the output's folder was
# made (each row's is new, some nested).
# Usage: main_job_names.sh <source root> <build dir> <work folder>
set -u
root=$1 build=$2 work=$3
. "$(dirname "$0")/main_job_helpers.sh"
need_tool convert-im6.q16
rm -rf "$work" && mkdir -p "$work"
cd "$work" || exit 1
convert-im6.q16 rose: -depth 8 rose.ppm
convert-im6.q16 rose: rose.jpg
export LC_ALL=C
bad_byte=$'\xff'
rows=(
  "роза.ppm|вывод/страница.stream"
  "роза.jpg|вывод/ещё/страница.stream"
  "back\\slash.ppm|with:colon/page.stream"
  "frame[0].jpg|out/café.stream"
  "byte${bad_byte}.jpg|byte${bad_byte}/page.stream"
)
for row in "${rows[@]}"; do
  IFS='|' read -r image stream <<<"$row"
  cp "rose.${image##*.}" "$image"
  run_job "$work" "$image" "$stream"
  echo "--- $image -> $stream"
  echo "$output"
  [ $status -eq 0 ] || fail "$image -> $stream: status $status"
  [ -s "$stream" ] || fail "$image -> $stream: no stream at the output path"
  [ -s "$stream.page1.png" ] || fail "$image -> $stream: no page picture beside it"
  shown_image=${image//$bad_byte/$'\xef\xbf\xbd'} shown_stream=${stream//$bad_byte/$'\xef\xbf\xbd'}
  grep -aqF "image:    $shown_image, 70 x 46 RGB pixels" <<<"$output" || fail "$image: not named as given"
  grep -aqF "stream:   $shown_stream" <<<"$output" || fail "$stream: not named as given"
  grep -aqF "preview:  $shown_stream.page1.png, scale 1:1" <<<"$output" || fail "$stream: its picture not named"
  # (The script's own lines give the names byte for byte.)
  grep -aqF "== page picture: drawing $stream.page1.png (140 x 92 pixels)" <<<"$output" ||
    fail "$stream: the picture's drawing not shown"
  grep -aqF "folder:   $(dirname -- "$stream") was made for the stream (it did not exist)" <<<"$output" ||
    fail "$stream: the folder made for it not said"
  [ -z "$(job_leftovers "$(dirname "$stream")")" ] || fail "$stream: left beside it: $(job_leftovers "$(dirname "$stream")")"
done
finish "main job names"
