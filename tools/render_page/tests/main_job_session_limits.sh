#!/bin/bash
# The main job's wine session and the limits of the job that starts it: no
# limit of that job ends the session under a later job. Its log stays
# bounded: one past its bound starts afresh, the part before kept beside
# it. A job under a processor time limit (ulimit -t) that the session may
# not lift is served alone by the session it starts, which ends after it;
# the next job starts a session of its own, with no such limit. A job
# under a file size limit (ulimit -f) below the size of the session's log
# starts the session and is served, as is the job after it.
#
# The checkout here is a build tree of its own beside the real one (its
# programs are the real tree's, through a link), so its session is its own.
# Usage: main_job_session_limits.sh <source root> <build dir> <work folder>
set -u
root=$1 build=$2 work=$3
. "$(dirname "$0")/main_job_helpers.sh"
rose_work
tree="$work/checkout/build"
own_tree "$tree"
mkdir -p "$tree/main-job-session"
log="$tree/main-job-session/session.log"
trap 'bash "$root/tools/main-job-session.sh" stop "$tree" >/dev/null 2>&1' EXIT

job() { build=$tree run_job "$work/out" rose.ppm "$@"; }
stop() { bash "$root/tools/main-job-session.sh" stop "$tree" >/dev/null || fail "the session did not stop"; }
# pad_log <bytes>: the session's log grown to <bytes> with lines of an
# earlier session's, as a session used for long leaves it.
pad_log() {
  python3 -c 'import sys
with open(sys.argv[1], "a") as log:
    while log.tell() < int(sys.argv[2]):
        log.write("an earlier session: a line of its log\n")' "$log" "$1"
}
# cpu_limit <pid>: the processor time limit of process <pid> (seconds, or
# "unlimited").
cpu_limit() { awk '/^Max cpu time/ {print $4}' "/proc/$1/limits"; }

# A log past its bound (a mebibyte) starts afresh; the part before stays
# as session.log.old.
pad_log 1500000
job first.stream
echo "$output"
[ $status -eq 0 ] || fail "the first job: status $status"
[ "$(stat -c %s "$log")" -lt 1048576 ] || fail "the session's log grew past its bound: $(stat -c %s "$log") bytes"
head -n 1 "$log.old" | grep -q "an earlier session" || fail "the log's part before its fresh start was not kept"

# Under a processor time limit of 60 s: a session whose keeper may not lift
# it serves that job alone, and the next job starts its own; one that may
# lift it has its server run without it.
stop
(ulimit -t 60 && job limited.stream && echo "$output" && echo "$status" >"$work/limited-status")
[ "$(cat "$work/limited-status")" = 0 ] || fail "the job under a processor time limit did not end well"
job after-limited.stream
echo "$output"
[ $status -eq 0 ] || fail "the job after the one under a processor time limit: status $status"
if ! grep -q "== wine: starting" <<<"$output"; then
  server=$(awk '{print $3}' "$tree/main-job-session/keeper")
  [ "$(cpu_limit "$server")" = unlimited ] ||
    fail "a later job is served by a session under the processor time limit of the job that started it"
fi

# Under a file size limit below the size of the session's log (which
# would end the keeper at its first line): the job starts the session and
# is served, and so is the job after it.
stop
pad_log 600000
(ulimit -f 300 && job small-files.stream && echo "$output" >"$work/small-files.out" &&
   echo "$status" >"$work/small-files-status")
cat "$work/small-files.out"
[ "$(cat "$work/small-files-status")" = 0 ] || fail "the job under a file size limit below the log's size did not end well"
grep -q "== wine: starting" "$work/small-files.out" || fail "the job under a file size limit started no session"
job after-small-files.stream
[ $status -eq 0 ] || fail "the job after the one under a file size limit: status $status"
finish "main job session limits"
