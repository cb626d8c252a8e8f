#!/bin/bash
# The main job's wine session: a wine prefix of its own in the build tree
# (<build>/main-job-session/prefix), with no screen (the job opens no
# window), and one wineserver that outlives the jobs: it stays up
# MAIN_JOB_IDLE seconds (600 unless set) after the last job ended, so that
# a run after the first starts its program in well under a second instead
# of starting wine again. The tests' session (testing/harness/wine-session.sh)
# is another prefix: neither starts or stops the other.
#
# A session is its prefix folder, as wine keys its server: the same folder
# by any path (a link, a bind mount, a trailing slash, a checkout moved
# while its session runs) is the same session, and its processes are found
# by that folder (testing/harness/wine_processes.py), never by how a path is
# spelled.
#
# Jobs share the session: each holds a shared lock on it while it runs, so
# `stop` refuses while one does, and two jobs at once both run to their end.
# The server has no idle time of its own: the session's idle end
# (tools/main_job/idle_end.py, started with the server) ends it under the
# start lock a job's start takes, and only while no job holds the session,
# so a job is served whenever it starts.
#
# A session whose server ended (killed) leaves its other wine processes
# waiting on it for good: `stop` asks a running server to end its
# programs and then ends every wine process left on the prefix, and the
# start of a new session, or `clear` (a job that saw its server end runs
# it), ends them while no server runs on the prefix. A session's
# processes are wine's own programs on the session's prefix folder, never a
# program that only inherited the variable.
#
# The session's processes start with the open-files limit raised to the
# hard one, whatever the starting job's soft limit is (job_session_ready).
# Every wait of the start is bounded and says what did not come.
#
# Usage: main-job-session.sh start|stop|stop-held|env|start-held|clear <build-dir>
# `start` starts the session (the tests' set-up) and `stop` stops it. The
# session's idle end runs `stop-held` while it holds the start lock. The
# job (tools/main_job) runs `env`, which prints the session's environment
# (NAME=value, each ended by a NUL byte), and `start-held` while it holds
# the session's start lock (<session>/start.lock): the prefix and the server
# are made ready, and the job then takes its shared locks on
# <session>/jobs.lock and <session>/serving.lock itself before it lets the
# start lock go.

# The environment of the session of build tree $1; the session's folder in
# $job_session.
job_session_env() {
  . "$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/testing/harness/wine-env.sh" "$1"
  job_session="$build_dir/main-job-session"
  export WINEPREFIX="$job_session/prefix"
  # The program draws nothing on a screen: no X display, whatever the
  # tests' session has.
  unset DISPLAY
  # Wine finds its running server through a folder under TMPDIR: every wine
  # process of the session takes the same one, whatever the caller's.
  export TMPDIR=/tmp
  job_session_log="$job_session/session.log"
  job_session_idle_end="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/main_job/idle_end.py"
  [ -d "$job_session" ] || mkdir -p "$job_session"
}

# Whether the session's server runs: the one whose process id the start
# kept, still a server of this prefix.
job_session_running() {
  local pid
  read -r pid 2>/dev/null <"$job_session/server.pid" || return 1
  [ -n "$pid" ] && session_pids --server | grep -qxF -- "$pid"
}

# A wineserver running on the session's prefix that the start did not note
# (wine starts one by itself when a program starts just after the idle
# server ended): noted as the session's, and said, so that a job uses it
# instead of failing to start a second one.
job_session_adopt() {
  local running
  running=$(session_pids --server | head -n 1)
  [ -n "$running" ] || return 1
  echo "== wine: a wine server the session did not start runs on its prefix (process $running): the job uses it"
  echo "$running" >"$job_session/server.pid"
}

# Ends the processes of sessions whose server ended: every one of the
# prefix while no server runs on it (none while one does: a user's wine
# program that started that server is older than it). They wait on their
# server for good, so nothing short of SIGKILL ends them. Only wine's own
# programs of this prefix are the session's (session_pids): never the job,
# its shells or a user's program that inherited the prefix.
job_session_end_orphans() {
  local left
  left=$("${wine_processes[@]}" end-stale "$WINEPREFIX") && return 0
  echo "main-job: processes of a stopped wine session did not end:" $left >&2
  return 1
}

# A running session whose server may open fewer files than this caller's
# hard limit allows starts again while it serves no job: a job
# under a lower `ulimit -n` started it, and nothing but a new server raises
# that limit. A job holds <session>/serving.lock from its session's start
# until it ends; the caller holds the start lock, so none joins meanwhile.
job_session_renew() {
  local pid files own
  job_session_running || return 0
  read -r pid <"$job_session/server.pid"
  files=$(awk '/^Max open files/ {print $5}' "/proc/$pid/limits" 2>/dev/null || true)
  own=$(ulimit -H -n)
  case $files in ''|unlimited) return 0 ;; esac
  [ "$own" = unlimited ] || [ "$own" -gt "$files" ] || return 0
  ( flock -n 9 ) 9>"$job_session/serving.lock" || return 0
  echo "== wine: the session's server may open only $files files, fewer than this job may: the session starts again"
  job_session_end
}

# How long the start waits for each step before it says which did not come.
job_session_prefix_seconds=600
job_session_step_seconds=120
job_session_end_seconds=30

# Runs a step of the start within $1 seconds; a step that does not end in
# time is ended and named ($2), status 1. The step stays in the caller's
# process group, so a job's signals reach it.
job_session_step() {
  local seconds=$1 what=$2 status
  shift 2
  timeout --foreground -k 5 "$seconds" "$@" >>"$job_session_log" 2>&1 </dev/null 5>&- 6>&- 7>&- 8>&- 9>&-
  status=$?
  if [ $status -eq 124 ] || [ $status -eq 137 ]; then
    echo "main-job: $what did not end within $seconds s; see $job_session_log" >&2
    return 1
  fi
  return $status
}

# Whether the session's idle end watches the server that runs: the process
# whose number and start time it noted (<session>/idle-end.pid) still runs
# and was started for that server.
job_session_watched() {
  local pid start server
  read -r pid start server 2>/dev/null <"$job_session/idle-end.pid" || return 1
  [ -n "$pid" ] && [ -n "$start" ] && [ "$server" = "$(cat "$job_session/server.pid" 2>/dev/null)" ] || return 1
  [ "$(job_session_started "$pid")" = "$start" ]
}

# When process $1 started (clock ticks since the machine's start).
job_session_started() {
  awk '{sub(/.*\) /, ""); print $20}' "/proc/$1/stat" 2>/dev/null
}

# Starts the session's idle end for the server that runs, unless it runs.
job_session_watch() {
  local idle=${MAIN_JOB_IDLE:-600} pid server
  job_session_watched && return 0
  server=$(cat "$job_session/server.pid")
  # In a session of its own, as the server: it outlives the job that
  # started it and takes none of its signals.
  setsid "${wine_processes[0]}" "$job_session_idle_end" "$job_session" "$idle" "$server" \
    >>"$job_session_log" 2>&1 </dev/null 5>&- 6>&- 7>&- 8>&- 9>&- &
  pid=$!
  echo "$pid $(job_session_started "$pid") $server" >"$job_session/idle-end.pid"
}

# Why the server did not start: what it said this time (the log from byte
# $1 on), or else whether its prefix can be written.
job_session_why() {
  local size=$1 said
  said=$(tail -c "+$((size + 1))" "$job_session_log" 2>/dev/null | grep -i -m 3 -E 'wineserver|error|denied|cannot|fail')
  if [ -n "$said" ]; then
    echo "$said" | paste -sd ' '
  elif [ ! -w "$WINEPREFIX" ]; then
    echo "its prefix $WINEPREFIX cannot be written"
  else
    echo "it gave no reason (its log: $job_session_log)"
  fi
}

# Makes the prefix once and starts the session when it is not running
# (the caller holds the start lock). Processes of the session are started
# with fds 5 to 9 closed, or the session would hold a caller's locks.
job_session_ready() {
  local idle=${MAIN_JOB_IDLE:-600} size
  # The session serves every later job, whatever limits the job that
  # starts it has: its server holds a file for each file its programs have
  # open, and a server started under a low open-files limit (`ulimit -S -n
  # 64`) stalls or refuses later jobs. It starts with the most the system
  # allows it: the hard limit. (Wine's programs raise their own soft limit
  # to the hard one; its server does not.)
  ulimit -S -n "$(ulimit -H -n)"
  if [ ! -f "$WINEPREFIX/.ready" ]; then
    echo "== wine: making the main job's wine prefix (once, about a minute)"
    rm -rf "$WINEPREFIX"
    job_session_step "$job_session_prefix_seconds" "making the wine prefix (wineboot)" \
      "$WINE" wineboot --init || return 1
    job_session_step "$job_session_step_seconds" "the end of wine's programs after wineboot" \
      "$WINESERVER" -w || return 1
    touch "$WINEPREFIX/.ready"
  fi
  job_session_renew
  if ! job_session_running; then
    job_session_end_orphans || return 1
    if ! job_session_adopt; then
      echo "== wine: starting the main job's wine session (it stays up $idle s after the last job)"
      size=$(stat -c %s "$job_session_log" 2>/dev/null || echo 0)
      # No idle time of its own: the session's idle end ends it.
      if setsid "$WINESERVER" -p >>"$job_session_log" 2>&1 </dev/null 5>&- 6>&- 7>&- 8>&- 9>&-; then
        session_pids --server | head -n 1 >"$job_session/server.pid"
      elif ! job_session_adopt; then
        echo "main-job: the wine session's server did not start: $(job_session_why "$size")" >&2
        return 1
      fi
    fi
  fi
  # Watched from the moment it runs: a start cut short after this still
  # ends at its idle time.
  job_session_watch
  # The first program starts wine's own services (or finds them running),
  # each in a session of its own; let that happen here, with its output in
  # the log, so they never hold a job's output. Done once for each server,
  # also when the start that began it was cut short: <session>/services
  # names the server it was done for.
  if [ "$(cat "$job_session/services" 2>/dev/null)" != "$(cat "$job_session/server.pid")" ]; then
    job_session_step "$job_session_step_seconds" "the start of wine's services (wine cmd /c exit)" \
      "$WINE" cmd /c exit || return 1
    cp "$job_session/server.pid" "$job_session/services"
  fi
}

# Starts the session when it is not running, then holds a shared lock on
# fd 9 until the caller exits.
job_session_start() {
  exec 8>"$job_session/start.lock"
  flock 8
  job_session_ready || return 1
  exec 9>"$job_session/jobs.lock"
  flock -s 9
  exec 8>&-
}

# The session's environment for a program the caller starts in it.
job_session_print_env() {
  local name
  for name in WINE WINESERVER WINEPREFIX WINEARCH WINEDEBUG WINEDLLOVERRIDES TMPDIR job_session; do
    printf '%s=%s\0' "$name" "${!name}"
  done
}

job_session_stop() {
  exec 8>"$job_session/start.lock"
  flock 8
  exec 9>"$job_session/jobs.lock"
  if ! flock -n 9; then
    echo "main-job: a job is running in the wine session: not stopped (it stops by itself" \
         "${MAIN_JOB_IDLE:-600} s after the last job, or stop it when the job has ended)" >&2
    return 1
  fi
  if [ ! -d "$WINEPREFIX" ] || [ -z "$(session_pids)" ]; then
    echo "main-job: no wine session is running"
    return 0
  fi
  job_session_end || return 1
  echo "main-job: the wine session stopped"
}

# Ends the session (the caller holds the start lock, and no job holds the
# session): a running server is told to end its programs and waited for,
# then what is left belongs to sessions whose server ended. `stop`, a
# session started again for a higher open-files limit and the session's
# idle end (`stop-held`) all end it so.
job_session_end() {
  if [ -n "$(session_pids --server)" ]; then
    job_session_step "$job_session_end_seconds" "the end of the session's programs (wineserver -k)" \
      "$WINESERVER" -k || true
    job_session_step "$job_session_end_seconds" "the end of the session's server (wineserver -w)" \
      "$WINESERVER" -w || true
    if [ -n "$(session_pids --server)" ]; then
      echo "main-job: the wine session's server did not end (process $(session_pids --server | paste -sd ' '))" >&2
      return 1
    fi
  fi
  job_session_end_orphans
}

# A job saw its session's server end: what that session left goes, unless
# (under the start lock) it is a new session's.
job_session_clear() {
  exec 8>"$job_session/start.lock"
  flock 8
  job_session_end_orphans
}

if [ "${BASH_SOURCE[0]}" = "$0" ]; then
  set -eu
  [ $# -eq 2 ] || { echo "usage: $0 start|stop|stop-held|env|start-held|clear <build-dir>" >&2; exit 2; }
  job_session_env "$2"
  case "$1" in
    start) job_session_start ;;
    stop) job_session_stop ;;
    stop-held) job_session_end ;;
    env) job_session_print_env ;;
    start-held) job_session_ready ;;
    clear) job_session_clear ;;
    *) echo "usage: $0 start|stop|stop-held|env|start-held|clear <build-dir>" >&2; exit 2 ;;
  esac
fi
