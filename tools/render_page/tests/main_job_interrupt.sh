#!/bin/bash
# A main job that does not finish says so and leaves nothing at its output
# path: a large page interrupted part-way, once by SIGINT to the job's whole
# process group (as Ctrl-C on its terminal sends it) and once by SIGINT to
# its wine program alone (which wine ends with status 0 mid-page). Each time
# the job exits non-zero, says what stopped it, and leaves neither the
# stream, nor an earlier job's stream at that path, nor its temporary files,
# nor a process.
# Usage: main_job_interrupt.sh <source root> <build dir> <work folder>
set -u
root=$1 build=$2 work=$3
. "$(dirname "$0")/main_job_helpers.sh"
rm -rf "$work" && mkdir -p "$work/tmp"
cd "$work" || exit 1
# 3000 x 8000 pixels, lines of a ramp shifted down the page: long enough
# that the job is still rendering when the signal comes.
ramp_ppm large.ppm 3000 8000
trap 'rm -f "$work/large.ppm"' EXIT

# interrupt <who>: starts the job in a process group of its own, waits until
# its stream is part-written, sends SIGINT to <who> (group | program).
interrupt() {
  echo "an earlier job's stream" >large.stream
  # (A job started in the background ignores SIGINT unless told not to.)
  TMPDIR="$work/tmp" MAIN_JOB_BUILD="$build" MAIN_JOB_PREBUILT=1 \
    setsid env --default-signal=INT bash "$root/tools/main-job.sh" large.ppm large.stream >job.log 2>&1 &
  local job=$! i part
  for i in $(seq 1 600); do
    part=$(ls .main-job.*.stream.part 2>/dev/null | head -n 1)
    [ -n "$part" ] && [ "$(stat -c %s "$part" 2>/dev/null || echo 0)" -gt 2000000 ] && break
    sleep 0.2
  done
  [ -n "$part" ] || fail "$1: the job wrote no stream to interrupt"
  if [ "$1" = group ]; then
    kill -INT -- "-$job"
  else
    kill -INT "$(pgrep -g "$job" -f render_page.exe)"
  fi
  wait "$job"
  status=$?
  output=$(cat job.log)
  echo "--- SIGINT to the $1"
  echo "$output"
  [ $status -ne 0 ] || fail "$1: the job exited 0"
  [ ! -e large.stream ] || fail "$1: a file stays at the output path"
  [ -z "$(job_leftovers .)" ] || fail "$1: left beside the output: $(job_leftovers .)"
  [ -z "$(ls -A tmp)" ] || fail "$1: left in TMPDIR: $(ls -A tmp)"
  [ -z "$(pgrep -g "$job")" ] || fail "$1: processes of the job remain: $(pgrep -g "$job" -a)"
  grep -q "passes:\|stream:  " <<<"$output" && fail "$1: the job's summary went on"
}

interrupt group
[ $status -eq 130 ] || fail "group: status $status, not 130"
grep -q "main-job: stopped by SIGINT during the render: the job did not finish; no stream written to large.stream" \
  <<<"$output" || fail "group: does not say what stopped it"

interrupt program
grep -q "main-job: render_page.exe ended before its stream was complete\|main-job: the job failed" <<<"$output" ||
  fail "program: does not say the job did not finish"
finish "main job interrupted"
