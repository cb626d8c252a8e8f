#!/bin/bash
# What the main job's wine session holds and which server serves its jobs:
# the files its processes keep open once it serves (wine's services keep
# the output of the program that started them for the whole session); a
# job is served only by a server its own wine reaches: a session started
# where no login's runtime folder was, then a job where one is (root only:
# a mount namespace of the test's own with /run/user/0), and the reverse;
# the server's socket folder removed while a job renders.
#
# The checkout here is a build tree of its own beside the real one (its
# programs are the real tree's, through a link), so its session is its own.
# Usage: main_job_session_server.sh <source root> <build dir> <work folder>
set -u
root=$1 build=$2 work=$3
. "$(dirname "$0")/main_job_helpers.sh"
# The session starts here where no login's runtime folder is, as from
# cron, su or a service (the rows below make one where they need it): as
# root, in a mount namespace of the test's own with an empty /run/user,
# whatever the machine has there.
if [ "$(id -u)" -eq 0 ] && [ -z "${SERVER_NO_RUNTIME_FOLDER:-}" ]; then
  SERVER_NO_RUNTIME_FOLDER=1 exec env -u XDG_RUNTIME_DIR unshare -m --propagation private \
    sh -c 'mount -t tmpfs -o mode=0755 none /run/user && exec bash "$0" "$@"' "$0" "$@"
fi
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
wait_for "$long_wait" under_way "$work/out" || fail "the large render did not get under way"
# Its program held stopped (which its watchdog does not count) until the
# second job says it waits: a busy machine's render could end before that
# job looks, and the job then finds no render to wait for.
program=$(identity_of "$(pgrep -P "$large" -f render_page.exe)")
signal_process STOP "$program"
before=$(noted_server)
rm -rf "$(server_folder)"
waiting="== waiting: wine cannot find the session's server any more (its socket folder was removed)"
mkdir "$work/tmp.second"
(cd "$work/out" && TMPDIR="$work/tmp.second" MAIN_JOB_BUILD="$tree" MAIN_JOB_PREBUILT=1 \
   exec bash "$root/tools/main-job.sh" rose.ppm after-removal.stream >"$work/after-removal.log" 2>&1) &
second=$!
wait_for "$long_wait" grep -qF "$waiting" "$work/after-removal.log" ||
  fail "the job after the socket folder went does not say it waits"
signal_process CONT "$program"
wait "$large" || fail "the render under which the socket folder went: status $? ($(tail -n 1 "$work/large.log"))"
wait "$second"
status=$?
output=$(cat "$work/after-removal.log")
[ -z "$(ls -A "$work/tmp.second")" ] || fail "the job after the socket folder went left: $(ls -A "$work/tmp.second")"
reached "a job after the socket folder went" "$before" "$waiting"
finish "main job session server"
