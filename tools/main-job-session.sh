#!/bin/bash
# The main job's wine session: a wine prefix of its own in the build tree
# (<build>/main-job-session/prefix), with no screen (the job opens no
# window), and one wineserver that outlives the jobs: it stays up
# MAIN_JOB_IDLE seconds (600 unless set) after the last job ended, so that
# a run after the first starts its program in well under a second instead
# of starting wine again. The tests' session (testing/harness/wine-session.sh)
# is another prefix: neither starts or stops the other.
#
# The session's keeper (tools/main_job/keeper.py) starts, keeps and ends it;
# tools/README.md says when it ends.
#
# Usage: main-job-session.sh start|stop|env <build-dir>
# `start` starts the session (the tests' set-up) and `stop` stops it, as
# the job's --stop does. `env` prints the session's environment (NAME=value,
# each ended by a NUL byte), which the job and the keeper run wine with.

# The environment of the session of build tree $1; the session's folder in
# $job_session.
job_session_env() {
  . "$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/testing/harness/wine-env.sh" "$1"
  job_session="$build_dir/main-job-session"
  export WINEPREFIX="$job_session/prefix"
  # The program draws nothing on a screen: no X display, whatever the
  # tests' session has.
  unset DISPLAY
  # Where no runtime folder is, wine keeps its server's folder under
  # TMPDIR: every wine process of the session takes the same one, whatever
  # the caller's.
  export TMPDIR=/tmp
  [ -d "$job_session" ] || mkdir -p "$job_session"
}

# The session's environment for a program the caller starts in it.
job_session_print_env() {
  local name
  for name in WINE WINESERVER WINEPREFIX WINEARCH WINEDEBUG WINEDLLOVERRIDES TMPDIR job_session; do
    printf '%s=%s\0' "$name" "${!name}"
  done
}

if [ "${BASH_SOURCE[0]}" = "$0" ]; then
  set -eu
  usage="usage: $0 start|stop|env <build-dir>"
  [ $# -eq 2 ] || { echo "$usage" >&2; exit 2; }
  python=/usr/bin/python3
  [ -x "$python" ] || python=python3
  command="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/main_job/session_command.py"
  case "$1" in
    start|stop) exec "$python" "$command" "$1" "$2" ;;
    env) job_session_env "$2" && job_session_print_env ;;
    *) echo "$usage" >&2; exit 2 ;;
  esac
fi
