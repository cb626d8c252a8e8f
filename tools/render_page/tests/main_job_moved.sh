#!/bin/bash
# A checkout moved (`mv`) while a job renders in its session: the job
# finishes and writes its stream and page picture where the user asked,
# the page picture too, which the program opens only at the render's end:
# in an output folder outside the checkout, and in one inside it (as the
# job's default output is), which moved with it.
#
# The checkout is a build tree of its own beside the real one (its
# programs are the real tree's, through a link).
# Usage: main_job_moved.sh <source root> <build dir> <work folder>
set -u
root=$1 build=$2 work=$3
. "$(dirname "$0")/main_job_helpers.sh"

rm -rf "$work" && mkdir -p "$work/before" "$work/out"
own_tree "$work/before/build"
trap 'bash "$root/tools/main-job-session.sh" stop "$work/after/build" >/dev/null 2>&1
      bash "$root/tools/main-job-session.sh" stop "$work/before/build" >/dev/null 2>&1' EXIT
ramp_ppm "$work/out/small.ppm" 16 16
ramp_ppm "$work/out/large.ppm" 3000 4000
# The session started first, so that the job below renders at once.
build="$work/before/build" run_job "$work/out" small.ppm small.stream
[ $status -eq 0 ] || { echo "$output"; fail "the job that starts the session: status $status"; }

# row <output as given, in the checkout before the move> <where it is
# after the move>
row() {
  local given=$1 after=$2 job status
  local tmp="$work/tmp.job"
  rm -rf "$tmp" "$work/job.log" && mkdir -p "$tmp" "$(dirname "$given")"
  (cd "$work/out" && exec env TMPDIR="$tmp" MAIN_JOB_BUILD="$work/before/build" MAIN_JOB_PREBUILT=1 \
     bash "$root/tools/main-job.sh" large.ppm "$given" >"$work/job.log" 2>&1) &
  job=$!
  wait_for "$long_wait" under_way "$(dirname "$given")" || fail "$given: the render was not seen under way"
  mv "$work/before" "$work/after"
  wait $job
  status=$?
  cat "$work/job.log"
  [ $status -eq 0 ] || fail "$given: the job whose checkout was moved during the render: status $status"
  [ -s "$after" ] || fail "$given: no stream where the job was asked to write it ($after)"
  [ -s "$after.page1.png" ] || fail "$given: no page picture where the job was asked to write it ($after)"
  [ -z "$(ls -A "$tmp")" ] || fail "$given: the job left $(ls -A "$tmp")"
  # Back, for the next row.
  mv "$work/after" "$work/before"
}
row "$work/out/large.stream" "$work/out/large.stream"
row "$work/before/out/large.stream" "$work/after/out/large.stream"
finish "main job moved"
