#!/bin/bash
# The main job's wine session starts once and ends at its idle time, and
# neither cuts a job off. A job killed outright while it starts the session
# (wine makes the prefix) leaves that start to finish, and the next job
# waits for it and is served by it. Its idle end and a job's start exclude
# each other: a job holds the session past its idle time, and jobs that
# start as the idle time comes are served.
#
# The checkout here is a build tree of its own beside the real one (its
# programs are the real tree's, through a link), so its session is its own.
# Usage: main_job_session_idle.sh <source root> <build dir> <work folder>
set -u
root=$1 build=$2 work=$3
. "$(dirname "$0")/main_job_helpers.sh"
rose_work
session_in_own_tree

# A job killed outright (SIGKILL, as the OOM killer ends one) while wine
# makes the session's prefix: the start goes on, holding the start lock,
# and the next job waits for it and is served by it; wine made the prefix
# once.
(cd "$work/out" && MAIN_JOB_BUILD="$tree" MAIN_JOB_PREBUILT=1 exec bash "$root/tools/main-job.sh" rose.ppm \
   killed.stream >"$work/killed.log" 2>&1) &
killed=$!
killed_job=$(identity_of "$killed")
wait_for "$long_wait" some processes || fail "the job's start ran no wine program to kill it in"
signal_process KILL "$killed_job"
wait "$killed"
job after.stream
echo "$output"
[ $status -eq 0 ] || fail "the job after the one killed during the start: status $status"
grep -q "== waiting: another job is starting the wine session" <<<"$output" ||
  fail "the job after the one killed during the start did not wait for that start"
[ "$(grep -c "making the main job's wine prefix" "$tree/main-job-session/session.log")" = 1 ] ||
  fail "wine made the prefix again under the start of the job that was killed"
[ -f "$tree/main-job-session/prefix/.ready" ] || fail "the prefix the start made is not marked ready"
stop
[ -z "$(processes)" ] || fail "processes left after --stop: $(processes)"

# Idle end: one second. A job's hold on the session (its lock, held here
# from before a job ends as another job would hold it) keeps the session up
# past its idle time.
export MAIN_JOB_IDLE=1
hold_session_lock "$tree/main-job-session/jobs.lock"
job held.stream
[ $status -eq 0 ] || fail "the job with a quiet time of 1 s: status $status"
server=$(tree_server "$tree")
sleep 3
running "$server" || fail "the session ended at its idle time while a job held it"
release_session_lock
ends "$server" || fail "the session did not end after its idle time"

# Jobs that start as the session's idle time comes are served.
for pause in 0.8 0.9 1.0 1.1 1.2 1.3 1.5 1.7; do
  sleep "$pause"
  job "idle-$pause.stream"
  [ $status -eq 0 ] || fail "the job $pause s after the last: status $status ($(tail -n 1 <<<"$output"))"
done
stop
[ -z "$(processes)" ] || fail "processes left after the last --stop: $(processes)"
finish "main job session idle"
