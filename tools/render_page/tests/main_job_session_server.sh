#!/bin/bash
# What the main job's wine session holds and which server serves its jobs:
# the files its processes keep open once it serves (wine's services keep
# the output of the program that started them for the whole session); a
# job is served only by a server its own wine reaches: a session started
# where no login's runtime folder was, then a job where one is (root only:
# a mount namespace of the test's own with /run/user/0), and the reverse;
# the server's socket folder removed while a job renders; an older
# checkout's session (a server that stays up for good, `wineserver -p`,
# with wine's services) running on the prefix when a job comes.
#
# The checkout here is a build tree of its own beside the real one (its
# programs are the real tree's, through a link), so its session is its own.
# Usage: main_job_session_server.sh <source root> <build dir> <work folder>
set -u
root=$1 build=$2 work=$3
. "$(dirname "$0")/main_job_helpers.sh"
rose_work
session_in_own_tree

# Once the session serves, none of its processes holds a file that was
# removed (but the server's shared memory, files it removes as it makes
# them in its own folder), and wine's services write to the session's log.
MAIN_JOB_IDLE=600 job first.stream
[ $status -eq 0 ] || fail "the job that starts the session: status $status ($(tail -n 1 <<<"$output"))"
log_key=$(stat -L -c %d:%i "$tree/main-job-session/session.log")
server_folder=$(readlink "/proc/$(processes --server | head -n 1)/cwd")
services=0
for pid in $(processes); do
  command=$(tr '\0' ' ' 2>/dev/null <"/proc/$pid/cmdline") || continue
  for fd in /proc/"$pid"/fd/*; do
    target=$(readlink "$fd") || continue
    case $target in
      "$server_folder"/*) ;;
      *" (deleted)") fail "process $pid ($command) holds a removed file: $fd -> $target" ;;
    esac
  done
  if [[ $command == *'services.exe'* ]]; then
    services=$pid
    [ "$(stat -L -c %d:%i "/proc/$pid/fd/2")" = "$log_key" ] ||
      fail "services.exe's error output is $(readlink "/proc/$pid/fd/2"), not the session's log"
  fi
done
[ "$services" -ne 0 ] || fail "no services.exe among the session's processes: $(processes)"

# The server the session's keeper noted, and the folder it works in.
noted_server() { awk '{print $3, $4}' "$tree/main-job-session/keeper" 2>/dev/null; }
server_folder() { readlink "/proc/$(awk '{print $3}' "$tree/main-job-session/keeper" 2>/dev/null)/cwd"; }
# The job run in a mount namespace of its own that has a login's runtime
# folder for root (/run/user/0, 0700, XDG_RUNTIME_DIR naming it), as a job
# after a login has it; the session's keeper and server it starts stay in
# that namespace.
login_job() {
  output=$(cd "$work/out" && MAIN_JOB_BUILD="$tree" MAIN_JOB_PREBUILT=1 XDG_RUNTIME_DIR=/run/user/0 \
           unshare -m --propagation private sh -c 'mount -t tmpfs -o mode=0755 login /run/user &&
             mkdir -m 0700 /run/user/0 && exec bash "$0" "$@"' "$root/tools/main-job.sh" rose.ppm "$@" 2>&1)
  status=$?
}
# A job whose wine would not reach the session's server waits until no job
# is served by it, says so, and is served by a session started again; no
# second server ever runs on the prefix beside the session's.
reached() {
  local what=$1 before=$2 said=$3 after
  echo "$output"
  [ $status -eq 0 ] || fail "$what: status $status ($(tail -n 1 <<<"$output"))"
  grep -q "$said.*: the session starts again" <<<"$output" ||
    fail "$what: the job did not say that the session starts again ($said)"
  after=$(noted_server)
  [ -n "$after" ] && [ "$after" != "$before" ] || fail "$what: the session's server is still process ${before% *}"
}
if [ "$(id -u)" -eq 0 ]; then
  # Started without a runtime folder (from cron, su, a service), then a
  # job after a login.
  before=$(noted_server)
  MAIN_JOB_IDLE=600 login_job login.stream
  reached "a job with a runtime folder after a session without" "$before" \
    "== wine: this job's wine would not reach the session's server .*, in /tmp/wine-.*/run/user/0/wine/server-"
  [[ $(server_folder) == /run/user/0/wine/* ]] ||
    fail "the session after the login's job works in $(server_folder), not in the runtime folder"
  # The reverse: the session the login's job started, then a job without.
  before=$(noted_server)
  MAIN_JOB_IDLE=600 job no-login.stream
  reached "a job without a runtime folder after a session with one" "$before" \
    "== wine: this job's wine would not reach the session's server .*, in /run/user/0/wine/.*/tmp/wine-"
  [[ $(server_folder) == /tmp/wine-* ]] ||
    fail "the session after the job without a runtime folder works in $(server_folder), not under /tmp"
  # A user's wine server on the prefix (no session runs) where the login's
  # wine does not look: the job ends it and starts the session.
  stop
  (. "$root/tools/main-job-session.sh" && job_session_env "$tree" && setsid "$WINESERVER" -p60 </dev/null)
  user_server=$(processes --server)
  MAIN_JOB_IDLE=600 login_job user-server.stream
  echo "$output"
  [ $status -eq 0 ] || fail "the login's job beside a user's server: status $status"
  unreached="in a folder the session's wine does not look in): it is ended"
  grep -qF "== wine: a wine server that cannot serve the session runs on its prefix (process $user_server, $unreached" \
    <<<"$output" ||
    fail "the login's job did not say it ends the user's server it does not reach"
  [ "$(processes --server)" = "$(awk '{print $3}' "$tree/main-job-session/keeper")" ] ||
    fail "servers on the prefix after the login's job beside a user's server: $(processes --server)"
else
  echo "not root: the rows with a login's runtime folder are left out"
fi

# The server's socket folder removed while a job renders: a second job
# waits for that render's end and the session's new start.
ramp_ppm "$work/out/large.ppm" 2000 6000
(cd "$work/out" && MAIN_JOB_BUILD="$tree" MAIN_JOB_PREBUILT=1 MAIN_JOB_IDLE=600 exec bash "$root/tools/main-job.sh" \
   large.ppm large.stream >"$work/large.log" 2>&1) &
large=$!
wait_for 120 under_way "$work/out" || fail "the large render did not get under way"
before=$(noted_server)
rm -rf "$(server_folder)"
job after-removal.stream
wait "$large" || fail "the render under which the socket folder went: status $? ($(tail -n 1 "$work/large.log"))"
reached "a job after the socket folder went" "$before" \
  "== waiting: wine cannot find the session's server any more (its socket folder was removed)"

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
finish "main job session server"
