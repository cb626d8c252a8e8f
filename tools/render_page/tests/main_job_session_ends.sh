#!/bin/bash
# What ends the main job's wine session when its folders go. Its session
# folder removed while it runs: its keeper ends its server at once, --stop
# finds no session, and the next job starts a fresh one that nothing of
# the old ends. The build tree removed under a rendering job: the job says
# that is what stopped it, and the session's server ends.
#
# The checkout here is a build tree of its own beside the real one (its
# programs are the real tree's, through a link), so its session is its own.
# Usage: main_job_session_ends.sh <source root> <build dir> <work folder>
set -u
root=$1 build=$2 work=$3
. "$(dirname "$0")/main_job_helpers.sh"
rose_work
session_in_own_tree

# The session folder removed while the session runs.
job first.stream
[ $status -eq 0 ] || fail "the first job: status $status"
server=$(server_of)
keeper=$(keeper_of "$tree")
running "$server" && running "$keeper" || fail "no session after the first job"
remove_all "$tree/main-job-session" || fail "the session folder could not be removed"
ends "$server" || fail "the server of a removed session folder runs on"
ends "$keeper" || fail "the keeper of a removed session folder runs on"
stop
echo "$output"
[ $status -eq 0 ] && grep -q "main-job: no wine session is running" <<<"$output" ||
  fail "--stop after the session folder went: status $status, $output"
MAIN_JOB_IDLE=600 job fresh.stream
echo "$output"
[ $status -eq 0 ] || fail "the job after the session folder went: status $status"
grep -q "== wine: starting" <<<"$output" || fail "the job after the session folder went started no session"

# The build tree removed while a job renders.
ramp_ppm "$work/out/large.ppm" 2000 6000
(cd "$work/out" && MAIN_JOB_BUILD="$tree" MAIN_JOB_PREBUILT=1 exec bash "$root/tools/main-job.sh" large.ppm \
   large.stream >"$work/large.log" 2>&1) &
large=$!
wait_for "$long_wait" under_way "$work/out" || fail "the job's render was not seen under way"
# Its program held stopped (which its watchdog does not count) until the
# job has ended: a busy machine's render could end before the removal, or
# before the session's end that the removal brings.
large_job=$(identity_of "$large")
program=$(identity_of "$(pgrep -P "$large" -f render_page.exe)")
signal_process STOP "$program"
server=$(server_of)
remove_all "$tree" || fail "the build tree could not be removed"
ends "$large_job" || fail "the job whose build tree went runs on"
! running "$program" || signal_process CONT "$program"
wait "$large"
status=$?
cat "$work/large.log"
[ $status -eq 1 ] || fail "the job whose build tree went: status $status"
grep -q "main-job: the build tree $(cd "$work/checkout" && pwd -P)/build was removed during the job: the job did \
not finish; nothing at large.stream changed" "$work/large.log" || fail "the job does not say its build tree went"
ends "$server" || fail "the server of a removed build tree runs on"
finish "main job session ends"
