#!/bin/bash
# An older checkout's session (a server that stays up for good,
# `wineserver -p`, with wine's services, and no keeper) running on the
# job's prefix when a job comes: the job ends it and starts its own, which
# ends at its idle time leaving nothing; --stop ends such a server and its
# programs, saying which.
#
# The checkout here is a build tree of its own beside the real one (its
# programs are the real tree's, through a link), so its session is its own.
# Usage: main_job_session_older.sh <source root> <build dir> <work folder>
set -u
root=$1 build=$2 work=$3
. "$(dirname "$0")/main_job_helpers.sh"
rose_work
session_in_own_tree

# The prefix, as the older checkout left it.
job first.stream
[ $status -eq 0 ] || fail "the job that makes the prefix: status $status ($(tail -n 1 <<<"$output"))"

# An older checkout's session, as it was started before the session had a
# keeper: a server that stays up for good (`wineserver -p`, in a session of
# its own), its number in server.pid, and wine's services started by a
# first program. A job ends it (the prefix is the session's own, and
# nothing else would ever end it) and starts its own; --stop then ends
# whatever runs on the prefix.
older_session() {
  (. "$root/tools/main-job-session.sh" && job_session_env "$tree" &&
     setsid "$WINESERVER" -p >>"$job_session/session.log" 2>&1 </dev/null &&
     session_pids --server | head -n 1 >"$job_session/server.pid" &&
     "$WINE" cmd /c exit >>"$job_session/session.log" 2>&1 </dev/null &&
     cp "$job_session/server.pid" "$job_session/services")
}
for idle in 600 2; do
  stop
  [ $status -eq 0 ] && [ -z "$(processes)" ] || fail "before the older session: --stop: $output; left: $(processes)"
  older_session || fail "the older checkout's session did not start"
  older=$(cat "$tree/main-job-session/server.pid")
  older_server=$(identity_of "$older")
  [ "$(processes --server)" = "$older" ] || fail "the older session's server is not the prefix's: $(processes --server)"
  MAIN_JOB_IDLE=$idle job "older-$idle.stream"
  echo "$output"
  [ $status -eq 0 ] || fail "the job after an older session (idle $idle): status $status"
  grep -q "== wine: a wine server that cannot serve the session runs on its prefix (process $older, started with -p" \
    <<<"$output" ||
    fail "the job after an older session (idle $idle) did not say it ends its server"
  running "$older_server" && fail "the older session's server $older runs on after the job (idle $idle)"
  if [ $idle -eq 2 ]; then
    # Nothing outlives the session's idle end.
    wait_for 60 none processes || fail "processes left after the session's idle end: $(processes)"
  fi
done
# A server that stays up for good, with no keeper: --stop ends it, and
# its programs, saying which.
stop
older_session || fail "the second older session did not start"
older=$(cat "$tree/main-job-session/server.pid")
stop
echo "$output"
ended_older="main-job: no wine session is running (it ended the wine server on its prefix"
ended_older+=" that the session did not start"
grep -qF "$ended_older, process $older," <<<"$output" ||
  fail "--stop did not say it ended the older session's server: $output"
[ -z "$(processes)" ] || fail "processes left after --stop of an older session: $(processes)"
finish "main job session older"
