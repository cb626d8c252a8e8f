#!/bin/bash
# A checkout moved (`mv`) while a job renders in its session: the job
# finishes and writes its stream and page picture where the user asked
# (an output folder outside the checkout), the page picture too, which the
# program opens only at the render's end.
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

tmp="$work/tmp.job"
mkdir -p "$tmp"
(cd "$work/out" && exec env TMPDIR="$tmp" MAIN_JOB_BUILD="$work/before/build" MAIN_JOB_PREBUILT=1 \
   bash "$root/tools/main-job.sh" large.ppm large.stream >"$work/job.log" 2>&1) &
job=$!
wait_for 120 under_way "$work/out" || fail "the render was not seen under way"
mv "$work/before" "$work/after"
wait $job
status=$?
cat "$work/job.log"
[ $status -eq 0 ] || fail "the job whose checkout was moved during the render: status $status"
[ -s "$work/out/large.stream" ] || fail "no stream where the job was asked to write it"
[ -s "$work/out/large.stream.page1.png" ] || fail "no page picture where the job was asked to write it"
finish "main job moved"
