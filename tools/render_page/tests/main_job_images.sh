#!/bin/bash
# The main job on images ImageMagick reads that are not binary PPM or PGM:
# a colour JPEG, a colour PNG and a grey PNG run through tools/main-job.sh
# (on the build tree and wine session the tests run in), each converted
# once; a file ImageMagick cannot read is refused with a clear message.
# No temporary file may be left behind in any case.
# Usage: main_job_images.sh <source root> <build dir> <folder with rose.jpg, rose.png, rose_grey.png>
set -u
root=$1 build=$2 images=$3
failed=0
fail() { echo "FAIL: $*"; failed=1; }

run_job() {  # image, stream -> output in $output, status in $status
  local tmp="$images/tmp.$1"
  rm -rf "$tmp" && mkdir -p "$tmp"
  output=$(cd "$images" && TMPDIR="$tmp" MAIN_JOB_BUILD="$build" MAIN_JOB_PREBUILT=1 \
           bash "$root/tools/main-job.sh" "$1" "$2" 2>&1)
  status=$?
  # The job's own temporary files (wine keeps a folder of its own there).
  local left
  left=$(cd "$tmp" && ls -d main-job.* 2>/dev/null)
  [ -z "$left" ] || fail "$1: left behind: $left"
  rm -rf "$tmp"
}

for row in "rose.jpg PPM RGB" "rose.png PPM RGB" "rose_grey.png PGM grey"; do
  set -- $row
  run_job "$1" "$1.stream"
  echo "$output"
  [ $status -eq 0 ] || fail "$1: status $status"
  grep -q "== image $1, converted by ImageMagick to a binary $2" <<<"$output" || fail "$1: not converted to $2"
  grep -q "image: .*$1.*, 70 x 46 $3 pixels" <<<"$output" || fail "$1: not read as 70 x 46 $3 pixels"
  grep -q "reads back cleanly" <<<"$output" || fail "$1: the stream does not read back"
done

printf 'not an image at all\n' >"$images/not_an_image.png"
run_job not_an_image.png bad.stream
echo "$output"
[ $status -eq 2 ] || fail "not_an_image.png: status $status, not 2"
grep -q "main-job: not_an_image.png: ImageMagick cannot read this image" <<<"$output" || fail "no clear refusal"

[ $failed -eq 0 ] && echo "main job images: all passed"
exit $failed
