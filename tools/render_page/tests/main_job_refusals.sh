#!/bin/bash
# The main job refuses a wrong command line, image or output path at once,
# in its own words, before it converts the image or starts wine: the build
# tree given does not even exist, so a job that went on would fail later and
# say something else. Each row: the arguments, the words expected.
# Usage: main_job_refusals.sh <source root> <work folder>
set -u
root=$1 work=$2
build=$work/no-build-tree
. "$(dirname "$0")/main_job_helpers.sh"
rm -rf "$work" && mkdir -p "$work/a folder"
cd "$work" || exit 1
convert-im6.q16 rose: rose.jpg 2>/dev/null || printf 'P6\n1 1\n255\nabc' >rose.jpg
printf 'P6\n1 1\n255\nabc' >rose.ppm

usage_line='^usage: bash tools/main-job.sh \[--one-bit\] \[--mode plain-band\|interleave-2\|split-2\|plane-offsets\|grey-8\|grey-8-1440\|grey-8-2880\] \[image\] \[out.stream\]$'
rows=(
  "--mode bogus rose.jpg|main-job: bogus: no such print mode|usage"
  "--mode Grey-8 rose.jpg|main-job: Grey-8: no such print mode|usage"
  "--mode|main-job: --mode needs a mode's name|usage"
  "--colour rose.jpg|main-job: --colour: no such option|usage"
  "rose.jpg a.stream extra|usage: bash tools/main-job.sh|usage"
  "--one-bit --mode grey-8-2880 rose.jpg|main-job: grey-8-2880 prints two-bit dots only: leave out --one-bit, or take grey-8 or grey-8-1440|"
  "missing.jpg|main-job: missing.jpg: no such file|"
  "a folder|main-job: a folder: is a folder, not an image|"
  "rose.ppm a folder|main-job: a folder: is a folder; name the stream file to write|"
  "rose.ppm /sys/page.stream|main-job: /sys/page.stream: cannot write in the folder /sys: Permission denied|"
)
for row in "${rows[@]}"; do
  IFS='|' read -r line words usage <<<"$row"
  # "a folder" is one argument.
  args=()
  case "$line" in
    "a folder") args=("a folder") ;;
    "rose.ppm a folder") args=(rose.ppm "a folder") ;;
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
[ -z "$(job_leftovers "$work")" ] || fail "left beside the output: $(job_leftovers "$work")"
finish "main job refusals"
