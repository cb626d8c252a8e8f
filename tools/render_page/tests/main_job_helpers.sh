# What the main job's script-level tests share (sourced, with `root` and
# `build` set): `fail`, `need_tool`, `run_job`, which runs tools/main-job.sh
# on the build tree the tests run in (render_page as built, the job's own
# wine session) and checks that it left no temporary file behind, and
# `finish`.
failed=0
fail() { echo "FAIL: $*"; failed=1; }
# How long a wait for what a job or the session does may take: far longer
# than any of them takes on a busy machine, as a fault never comes.
long_wait=120
# The system's interpreter where there is one, for what must act at once:
# a version manager's python3 on PATH takes seconds to start on a busy
# machine.
python=/usr/bin/python3
[ -x "$python" ] || python=python3

# need_tool <program>: a test that cannot run without it fails at once,
# saying so.
need_tool() {
  command -v "$1" >/dev/null && return 0
  echo "FAIL: $1 is not installed (tools/setup.sh installs it)"
  exit 1
}

# run_job <folder> <arguments...>: the job run from <folder>; its output
# (standard output and error) in $output, its exit status in $status.
run_job() {
  local folder=$1
  shift
  local tmp="$folder/tmp.job"
  rm -rf "$tmp" && mkdir -p "$tmp"
  output=$(cd "$folder" && TMPDIR="$tmp" MAIN_JOB_BUILD="$build" MAIN_JOB_PREBUILT=1 \
           bash "$root/tools/main-job.sh" "$@" 2>&1)
  status=$?
  local left
  left=$(cd "$tmp" && ls -d main-job.* 2>/dev/null)
  [ -z "$left" ] || fail "$*: left behind: $left"
  rm -rf "$tmp"
}

# ramp_ppm <file> <width> <height>: a binary PPM of colour ramps shifted
# down the page, a page that takes the job a while.
ramp_ppm() {
  python3 - "$@" <<'PY'
import sys
path, width, height = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
line = bytes((x * 7 + c * 50) % 256 for x in range(width + 256) for c in range(3))
with open(path, "wb") as out:
    out.write(b"P6\n%d %d\n255\n" % (width, height))
    for y in range(height):
        out.write(line[(y % 256) * 3:(y % 256) * 3 + width * 3])
PY
}

# Files the job keeps beside its output while it runs (none may stay).
job_leftovers() { (cd "$1" && ls -A | grep '^\.main-job\.' || true); }

finish() {
  [ $failed -eq 0 ] && echo "$1: all passed"
  exit $failed
}

# hold_session_lock <lock file>: holds a read lock on a lock file of the
# job's wine session, as a job holds it (through session_locks.py), in a
# child of this shell, from before it returns until release_session_lock.
# The child ends when its input closes: no signal, no number to know it by.
hold_session_lock() {
  coproc lock_holder {
    "$python" -B -c 'import sys
sys.path.insert(0, sys.argv[1])
import session_locks
session_locks.hold_read(session_locks.open_lock("", sys.argv[2]))
print("held", flush=True)
sys.stdin.read()' "$root/tools/main_job" "$1"
  }
  # (bash forgets a coprocess's variables once it ended.)
  holder=$lock_holder_PID holder_input=${lock_holder[1]}
  local said=""
  read -r -t "$long_wait" said <&"${lock_holder[0]}"
  [ "$said" = held ] || fail "the lock on $1 was not held within $long_wait s"
}
release_session_lock() {
  exec {holder_input}>&-
  wait "$holder"
}

# A process is known here by its number and the time it started, "PID
# START" (clock ticks since the machine's start, as /proc gives them): a
# number that came round to another process since is never taken for it.
# state_of <pid>: "STATE START" of the process that has that number now (its
# state letter, R, S, Z..., and when it started), empty when none has.
state_of() {
  local stat
  [ -n "$1" ] && read -r stat 2>/dev/null <"/proc/$1/stat" || return 0
  stat=${stat##*) }
  set -- $stat
  echo "$1 ${20}"
}
# identity_of <pid>: the identity of the process that has that number now,
# empty when none has.
identity_of() {
  local state
  state=$(state_of "$1")
  [ -z "$state" ] || echo "$1 ${state#* }"
}

# keeper_of <build tree>: the identity of the session's keeper, as it noted
# itself, empty when it noted none.
keeper_of() { awk '{print $1, $2}' "$1/main-job-session/keeper" 2>/dev/null; }

# running <identity>: whether that process runs (one that ended and waits
# to be reaped does not).
running() {
  local state
  state=$(state_of "${1%% *}")
  [ -n "$state" ] && [ "${state%% *}" != Z ] && [ "${state#* }" = "${1#* }" ]
}

# signal_process [--group] <signal> <identity>: the signal (TERM, KILL...)
# to that process, or with --group to the process group it leads, through a
# handle on it (a pidfd), which never reaches a process that took its
# number since; fails, saying so, when the process is gone.
signal_process() {
  local group=0
  [ "$1" != --group ] || { group=1; shift; }
  "$python" - "$root/testing/harness" "$group" "$1" $2 <<'PY'
import signal, sys
sys.path.insert(0, sys.argv[1])
import wine_processes
group, name, pid, started = int(sys.argv[2]), sys.argv[3], int(sys.argv[4]), int(sys.argv[5])
handle = wine_processes.handle_of(pid, started)
if handle is None:
    sys.exit("process %d is gone: no SIG%s sent to it" % (pid, name))
PIDFD_SIGNAL_PROCESS_GROUP = 4
signal.pidfd_send_signal(handle, signal.Signals["SIG" + name], None, PIDFD_SIGNAL_PROCESS_GROUP if group else 0)
PY
}

# group_left <identity>: the processes left in the process group that
# process led, as `pgrep -a` lists them (none once its number leads
# another process: the kernel gives a number again only when no process
# of its group is left).
group_left() {
  local now
  [ -n "$1" ] || return 0
  now=$(identity_of "${1%% *}")
  [ -z "$now" ] || [ "$now" = "$1" ] || return 0
  pgrep -a -g "${1%% *}"
}

# rose_work: the test's work folder ($work) afresh, with ImageMagick's rose
# in it as $work/out/rose.ppm.
rose_work() {
  need_tool convert-im6.q16
  rm -rf "$work" && mkdir -p "$work/out"
  convert-im6.q16 rose: -depth 8 "$work/out/rose.ppm"
}

# own_tree <tree>: a build tree of its own at <tree>, whose programs are
# the real tree's ($build's, through a link), so that its session is its
# own.
own_tree() { mkdir -p "$1" && ln -sfn "$(cd "$build" && pwd -P)/bin" "$1/bin"; }

# session_in_own_tree: the test's session in a build tree of its own,
# $tree ($work/checkout/build), stopped as the test ends; job <output>
# renders the rose there, stop is its --stop ($output, $status),
# processes [session_pids options] its session's processes and server_of
# its server's identity.
session_in_own_tree() {
  tree="$work/checkout/build"
  own_tree "$tree"
  trap 'bash "$root/tools/main-job-session.sh" stop "$tree" >/dev/null 2>&1; rm -f "$work/out/large.ppm"' EXIT
  job() { build=$tree run_job "$work/out" rose.ppm "$@"; }
  stop() { output=$(MAIN_JOB_BUILD="$tree" bash "$root/tools/main-job.sh" --stop 2>&1); status=$?; }
  processes() { tree_processes "$tree" "$@"; }
  server_of() { tree_server "$tree"; }
}

# tree_processes <tree> [--server]: the processes of the session of build
# tree <tree>, asked through that path (its servers with --server).
tree_processes() { (. "$root/tools/main-job-session.sh" && job_session_env "$1" && session_pids "${@:2}"); }
# tree_server <tree>: the identity of the server of that session (taken as
# it is listed), empty when none runs.
tree_server() { identity_of "$(tree_processes "$1" --server)"; }

# wait_for <seconds> <command...>: runs the command every tenth of a second
# until it succeeds or <seconds> have passed (by the clock: a command slow
# to run on a busy machine does not draw the wait out); whether it
# succeeded.
wait_for() {
  local end=$((SECONDS + $1))
  shift
  until "$@"; do
    [ "$SECONDS" -lt "$end" ] || return 1
    sleep 0.1
  done
}

# none <command...> / some <command...>: whether the command prints nothing,
# or something.
none() { [ -z "$("$@")" ]; }
some() { [ -n "$("$@")" ]; }

# ends <identity> [seconds]: waits up to $long_wait s (or <seconds>) for
# the process to end; whether it did.
ends() { wait_for "${2:-$long_wait}" gone "$1"; }
gone() { ! running "$1"; }

# remove_all <folder>: removes the folder and all in it, also while a wine
# session writes in it (its server saves its registry there now and then,
# which can leave a folder rm found empty not empty any more): again until
# it is gone; whether it went.
remove_all() { wait_for "$long_wait" rm -rf "$1" 2>/dev/null; }

# under_way <folder>: whether a job writing its stream beside <folder>'s
# outputs has written more than a megabyte of it (a render well under way).
under_way() {
  local part
  part=$(ls "$1"/.main-job.*/page.stream.part 2>/dev/null)
  [ -n "$part" ] && [ "$(stat -c %s "$part" 2>/dev/null || echo 0)" -gt 1000000 ]
}
