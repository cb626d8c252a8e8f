#!/bin/bash
# One keeper for the main job's wine session whatever becomes of its files.
# Its lock files removed while it is idle (a user clearing "stale" locks),
# and its keeper killed as a job comes: the next job starts a session of
# its own, never taking that keeper's server for a user's, and no keeper
# ends a server under a job it does not serve.
#
# The checkout here is a build tree of its own beside the real one (its
# programs are the real tree's, through a link), so its session is its own.
# Usage: main_job_session_keepers.sh <source root> <build dir> <work folder>
set -u
root=$1 build=$2 work=$3
. "$(dirname "$0")/main_job_helpers.sh"
rose_work
session_in_own_tree
ramp_ppm "$work/out/large.ppm" 2000 6000
# Its lock files removed while it is idle (a user clearing "stale" locks):
# the next job finds no keeper and starts a session of its own, never
# taking the running keeper's server for a user's; the keeper whose files
# went ends its session without cutting off a later job's render.
MAIN_JOB_IDLE=600 job before-locks.stream
# Its server by number and start time, as its keeper noted them.
server=$(awk '{print $3, $4}' "$tree/main-job-session/keeper")
rm "$tree"/main-job-session/*.lock
MAIN_JOB_IDLE=2 job after-locks.stream
echo "$output"
[ $status -eq 0 ] || fail "the job after the session's lock files went: status $status"
grep -q "a wine server the session did not start" <<<"$output" &&
  fail "the job after the lock files went took the keeper's server for a user's"
build=$tree run_job "$work/out" large.ppm large-after-locks.stream
[ $status -eq 0 ] || fail "the render after the lock files went: status $status ($(tail -n 1 <<<"$output"))"
ends "$server" || fail "the server of the keeper whose lock files went runs on"

# Its keeper killed as a job comes: the job waits for the dying server to
# end and starts a session of its own, never taking it for a user's. The
# server is held stopped, its end (the signal its keeper's death sent it)
# pending, until the job waits for it.
MAIN_JOB_IDLE=600 job before-killed.stream
[ $status -eq 0 ] || fail "the job before the keeper was killed: status $status"
read -r keeper keeper_started server server_started _ <"$tree/main-job-session/keeper"
server="$server $server_started"
signal_process STOP "$server"
signal_process KILL "$keeper $keeper_started"
(cd "$work/out" && MAIN_JOB_BUILD="$tree" MAIN_JOB_PREBUILT=1 exec bash "$root/tools/main-job.sh" rose.ppm \
   after-killed.stream >"$work/after-killed.log" 2>&1) &
after_killed=$!
wait_for "$long_wait" grep -q -e "== waiting: the server of the wine session's keeper that ended" \
  -e "== waiting: the wine session's earlier keeper" -e "a wine server the session did not start" \
  "$work/after-killed.log" ||
  fail "the job after the keeper was killed neither waited for its server nor took it up"
! running "$server" || signal_process CONT "$server"
wait "$after_killed"
status=$?
cat "$work/after-killed.log"
[ $status -eq 0 ] || fail "the job just after the keeper was killed: status $status"
grep -q "a wine server the session did not start" "$work/after-killed.log" &&
  fail "the job just after the keeper was killed took its dying server for a user's"
stop
[ -z "$(processes)" ] || fail "processes left after the last --stop: $(processes)"
finish "main job session keepers"
