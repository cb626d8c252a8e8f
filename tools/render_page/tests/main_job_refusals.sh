#!/bin/bash
# The main job refuses a wrong command line, image or output path at once,
# in its own words, before it converts the image or starts wine: the build
# tree given does not even exist, so a job that went on would fail later and
# say something else. Each row: the arguments, the words expected. What is
# at a refused output path (a FIFO, a socket, a device, a link to nothing,
# the image itself by another name) stays as it was. A command line that
# passes the checks gets as far as the missing build, and an output folder
# the job made for it is gone again after the failure.
# Usage: main_job_refusals.sh <source root> <work folder>
set -u
root=$1 work=$2
build=$work/no-build-tree
. "$(dirname "$0")/main_job_helpers.sh"
rm -rf "$work" && mkdir -p "$work/a folder"
cd "$work" || exit 1
convert-im6.q16 rose: rose.jpg 2>/dev/null || printf 'P6\n1 1\n255\nabc' >rose.jpg
printf 'P6\n1 1\n255\nabc' >rose.ppm
# Things that are no regular file, made here (the system's own are never
# the test's to risk): a FIFO, a socket, a link to nothing, and a character
# device where the test may make one.
mkfifo fifo.stream
python3 -c 'import socket, sys; socket.socket(socket.AF_UNIX).bind(sys.argv[1])' socket.stream
ln -s nowhere dangling.stream
ln -s loop.stream loop.stream
# Links where the page picture would go, to a file and to nothing: one
# rule for both (neither followed nor replaced).
ln -s rose.jpg live.stream.page1.png
ln -s nowhere gone.stream.page1.png
mknod device.stream c 1 3 2>/dev/null || echo "(not allowed to make a device here: its row is left out)"
# The image under other names: a hard link, a symbolic link, and a hard
# link where the page picture of an output would go.
ln rose.ppm hard.ppm
ln -s rose.ppm soft.ppm
ln rose.ppm picture.stream.page1.png
ln rose.ppm part.stream.part
listed="fifo.stream socket.stream dangling.stream loop.stream device.stream rose.ppm rose.jpg live.stream.page1.png
  gone.stream.page1.png"
before=$(ls -li --time-style=+ $listed 2>/dev/null)
rose_sum=$(sha1sum <rose.ppm)

usage_line='^usage: bash tools/main-job.sh \[--one-bit\] \[--mode plain-band\|interleave-2\|split-2\|plane-offsets\|grey-8\|grey-8-1440\|grey-8-2880\] \[--\] \[image\] \[out.stream\]$'
rows=(
  "--mode bogus rose.jpg|main-job: bogus: no such print mode|usage"
  "--mode Grey-8 rose.jpg|main-job: Grey-8: no such print mode|usage"
  "--mode|main-job: --mode needs a mode's name|usage"
  "--mode=|main-job: --mode needs a mode's name|usage"
  "--mode=weave rose.jpg|main-job: weave: no such print mode|usage"
  "--colour rose.jpg|main-job: --colour: no such option|usage"
  "rose.jpg a.stream extra|main-job: too many arguments (3): an image and an output at most|usage"
  "-- rose.jpg a.stream extra|main-job: too many arguments (3): an image and an output at most|usage"
  "''|main-job: the image's name is empty: name an image, or none for the built-in test chart|"
  "rose.ppm ''|main-job: the output's name is empty: name the stream file to write|"
  "rose.ppm fifo.stream|main-job: fifo.stream: is a FIFO (named pipe), not a file: the job writes its stream only to a new or regular file|"
  "rose.ppm socket.stream|main-job: socket.stream: is a socket, not a file|"
  "rose.ppm dangling.stream|main-job: dangling.stream: is a symbolic link to nothing (nowhere), not a file|"
  "rose.ppm loop.stream|main-job: loop.stream: is a symbolic link in a loop (Too many levels of symbolic links), not a file|"
  "rose.ppm live.stream|main-job: live.stream.page1.png: is a symbolic link (to rose.jpg): the job's page picture would take its place, and the job follows no link beside the stream; remove it, or name another output|"
  "rose.ppm gone.stream|main-job: gone.stream.page1.png: is a symbolic link (to nowhere): the job's page picture would take its place|"
  "rose.ppm device.stream|main-job: device.stream: is a character device, not a file|"
  "rose.ppm rose.ppm|main-job: rose.ppm: is the image itself (rose.ppm); name another file for the stream|"
  "rose.ppm hard.ppm|main-job: hard.ppm: is the image itself (rose.ppm)|"
  "soft.ppm ./rose.ppm|main-job: ./rose.ppm: is the image itself (soft.ppm)|"
  "rose.ppm picture.stream|main-job: picture.stream.page1.png: is the image itself (rose.ppm): the job's page picture would replace it|"
  "rose.ppm part.stream|main-job: part.stream.part: is the image itself (rose.ppm): the part of a stream that does not read back would replace it|"
  "--one-bit --mode grey-8-2880 rose.jpg|main-job: grey-8-2880 prints two-bit dots only: leave out --one-bit, or take grey-8 or grey-8-1440|"
  "missing.jpg|main-job: missing.jpg: no such file|"
  "a folder|main-job: a folder: is a folder, not an image|"
  "rose.ppm a folder|main-job: a folder: is a folder; name the stream file to write|"
  "rose.ppm /sys/page.stream|main-job: /sys/page.stream: cannot write in the folder /sys: |"
)
for row in "${rows[@]}"; do
  IFS='|' read -r line words usage <<<"$row"
  # "a folder" is one argument.
  args=()
  case "$line" in
    "a folder") args=("a folder") ;;
    "rose.ppm a folder") args=(rose.ppm "a folder") ;;
    "''") args=("") ;;
    "rose.ppm ''") args=(rose.ppm "") ;;
    *device*) [ -c device.stream ] || continue; read -r -a args <<<"$line" ;;
    *) read -r -a args <<<"$line" ;;
  esac
  run_job "$work" "${args[@]}"
  echo "--- $line"
  echo "$output"
  [ $status -eq 2 ] || fail "$line: status $status, not 2"
  grep -qF -- "$words" <<<"$output" || fail "$line: not refused with: $words"
  if [ -n "$usage" ]; then
    grep -qE -- "$usage_line" <<<"$output" || fail "$line: not the script's usage line"
  fi
  grep -q "render_page.exe\|== image\|== render\|is not built" <<<"$output" && fail "$line: went on past the checks"
done
[ "$(ls -li --time-style=+ $listed 2>/dev/null)" = "$before" ] ||
  fail "what was at a refused output path changed"
[ "$(sha1sum <rose.ppm)" = "$rose_sum" ] || fail "the image changed"

# Accepted: --mode=NAME, and -- before the paths; the job stops only at the
# missing build, and takes away the output folders it made.
for line in "--mode=grey-8 rose.ppm new/folder/page.stream" "-- rose.ppm new/folder/page.stream"; do
  read -r -a args <<<"$line"
  run_job "$work" "${args[@]}"
  echo "--- $line"
  echo "$output"
  grep -q "render_page.exe is not built" <<<"$output" || fail "$line: did not pass the checks"
  [ ! -e new ] || fail "$line: the output folder the job made stays after it failed"
done
[ -z "$(job_leftovers "$work")" ] || fail "left beside the output: $(job_leftovers "$work")"
finish "main job refusals"
