# What the main job's script-level tests share (sourced, with `root` and
# `build` set): `fail`, `need_tool`, `run_job`, which runs tools/main-job.sh
# on the build tree the tests run in (render_page as built, the job's own
# wine session) and checks that it left no temporary file behind, and
# `finish`.
failed=0
fail() { echo "FAIL: $*"; failed=1; }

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
# job's wine session, as a job holds it (session_locks.py), in a child of
# this shell ($holder) until `kill $holder`.
hold_session_lock() {
  local held
  held=$(mktemp -u)
  python3 -c 'import fcntl, os, struct, sys, time
fd = os.open(sys.argv[1], os.O_RDWR | os.O_CREAT, 0o644)
fcntl.fcntl(fd, fcntl.F_OFD_SETLKW, struct.pack("hhqqi4x", fcntl.F_RDLCK, 0, 0, 0, 0))
open(sys.argv[2], "w").close()
time.sleep(600)' "$1" "$held" &
  holder=$!
  local i
  for i in $(seq 1 200); do [ -e "$held" ] && break; sleep 0.05; done
  rm -f "$held"
}

# keeper_of <build tree>: the number of the session's keeper, as it noted
# itself, empty when it noted none.
keeper_of() { awk '{print $1}' "$1/main-job-session/keeper" 2>/dev/null; }

# running <pid>: whether the process runs (one that ended and waits to be
# reaped does not; an empty number, a keeper that had ended before it was
# read, names none: /proc//stat would read the kernel's /proc/stat).
running() {
  # No number is no process (not /proc/stat, which "/proc//stat" names).
  [[ $1 =~ ^[0-9]+$ ]] || { fail "no process number to look for"; return 1; }
  local state
  state=$(awk '{sub(/.*\) /, ""); print $1}' "/proc/$1/stat" 2>/dev/null)
  [ -n "$state" ] && [ "$state" != Z ]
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

# tree_processes <tree> [--server]: the processes of the session of build
# tree <tree>, asked through that path (its servers with --server).
tree_processes() { (. "$root/tools/main-job-session.sh" && job_session_env "$1" && session_pids "${@:2}"); }

# wait_for <seconds> <command...>: runs the command every tenth of a second
# until it succeeds or <seconds> have passed; whether it succeeded.
wait_for() {
  local tenths=$(($1 * 10)) i
  shift
  for ((i = 0; i < tenths; i++)); do "$@" && return 0; sleep 0.1; done
  "$@"
}

# none <command...> / some <command...>: whether the command prints nothing,
# or something.
none() { [ -z "$("$@")" ]; }
some() { [ -n "$("$@")" ]; }

# ends <pid> [seconds]: waits up to 10 s (or <seconds>) for the process to
# end; whether it did.
ends() { wait_for "${2:-10}" gone "$1"; }
gone() { ! running "$1"; }

# under_way <folder>: whether a job writing its stream beside <folder>'s
# outputs has written more than a megabyte of it (a render well under way).
under_way() {
  local part
  part=$(ls "$1"/.main-job.*/page.stream.part 2>/dev/null)
  [ -n "$part" ] && [ "$(stat -c %s "$part" 2>/dev/null || echo 0)" -gt 1000000 ]
}

# keeper_noted <build tree>: the session's keeper as it noted itself, its
# number and start time ("<pid> <clock ticks since boot>"); empty when it
# noted none (no keeper runs, or it is ending: it removes its note as it
# ends).
keeper_noted() { awk '{print $1, $2}' "$1/main-job-session/keeper" 2>/dev/null; }

# noted_ended [<pid> <start time>]: whether the process noted so has ended
# (its number gone, a zombie, or another process's now); nothing noted
# counts as ended.
noted_ended() {
  [ $# -eq 2 ] || return 0
  local now
  now=$(awk '{sub(/.*\) /, ""); if ($1 != "Z") print $20}' "/proc/$1/stat" 2>/dev/null)
  [ "$now" != "$2" ]
}
