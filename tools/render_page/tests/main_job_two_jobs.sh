#!/bin/bash
# Main jobs at once share the job's wine session and all run to their end:
# while one renders a larger page, a second renders to another path and a
# third, to the first one's path, waits for it and then replaces its
# stream; a stop of the session asked for meanwhile is refused, and the
# session that served them is the one still running. The first is held in
# its render (its program stopped, which its watchdog does not count
# against it) until the third waits and the stop was refused: however slow
# their start, the first still holds its output and the session then.
# Usage: main_job_two_jobs.sh <source root> <build dir> <work folder>
set -u
root=$1 build=$2 work=$3
. "$(dirname "$0")/main_job_helpers.sh"
need_tool convert-im6.q16
rm -rf "$work" && mkdir -p "$work/tmp"
cd "$work" || exit 1
convert-im6.q16 rose: -depth 8 rose.ppm
ramp_ppm larger.ppm 2000 3000
trap 'rm -f "$work/larger.ppm"' EXIT

job() {  # image, output, log (in the background: the job in its place)
  TMPDIR="$work/tmp" MAIN_JOB_BUILD="$build" MAIN_JOB_PREBUILT=1 \
    exec bash "$root/tools/main-job.sh" "$1" "$2" >"$3" 2>&1
}
job larger.ppm first.stream first.log &
first=$!
first_job=$(identity_of "$first")
rendering() { [ -n "$(ls .main-job.*/page.stream.part 2>/dev/null)" ] && running "$first_job"; }
wait_for "$long_wait" rendering || fail "the first job did not come to its render"
program=$(identity_of "$(pgrep -P "$first" -f render_page.exe)")
signal_process STOP "$program"
# The first job runs: the session's server is up.
server_before=$(tree_server "$build")
job rose.ppm second.stream second.log &
second=$!
job rose.ppm first.stream third.log &
third=$!
wait_for "$long_wait" grep -q "== waiting for the other job writing first.stream" third.log ||
  fail "the third job did not wait"
stop_output=$(MAIN_JOB_BUILD="$build" bash "$root/tools/main-job.sh" --stop 2>&1)
stop_status=$?
signal_process CONT "$program"
for name in first second third; do
  wait "${!name}"
  status=$?
  echo "--- $name"
  cat "$name.log"
  [ $status -eq 0 ] || fail "$name: status $status"
  grep -q "check:    the stream reads back cleanly" "$name.log" || fail "$name: no clean stream"
done
echo "--- stop: $stop_output"
[ $stop_status -eq 1 ] || fail "the stop during the jobs: status $stop_status, not 1"
grep -q "main-job: a job is running in the wine session: not stopped" <<<"$stop_output" ||
  fail "the stop during the jobs is not refused"
grep -q "image:    rose.ppm" first.log && fail "the first job's summary names the third's image"
[ -f second.stream ] || fail "no second stream"
# The third job ran after the first: the stream at the path is its own.
third_bytes=$(sed -n 's/^bytes:    \([0-9]*\) .*/\1/p' third.log)
[ "$(stat -c %s first.stream)" = "$third_bytes" ] || fail "first.stream is not the third job's stream"
[ -z "$(job_leftovers .)" ] || fail "left beside the outputs: $(job_leftovers .)"
server_after=$(tree_server "$build")
[ -n "$server_after" ] && [ "$server_after" = "$server_before" ] ||
  fail "the session's server changed under the jobs: '$server_before' then '$server_after'"
finish "main jobs at once"
