#!/bin/bash
# The main job's wine session wherever it lies: a checkout whose path is
# far past Windows' 260 characters serves its jobs; on a machine with a
# login's runtime folder (/run/user/UID, where wine then keeps its server's
# folder whatever TMPDIR says), the session serves a second job without
# starting again, --stop ends it and its idle time ends it, for root and
# for another user whose runtime folder is their own; that user's --stop
# on root's session is refused, saying whose it is. The runtime folder is a
# tmpfs in a mount namespace of the test's own (root only).
#
# The checkouts here are build trees of their own beside the real one
# (their programs are the real tree's, through a link).
# Usage: main_job_session_places.sh <source root> <build dir> <work folder>
set -u
root=$1 build=$2 work=$3
. "$(dirname "$0")/main_job_helpers.sh"
need_tool convert-im6.q16

if [ "${IN_RUNTIME_NAMESPACE:-}" != 1 ]; then
  rm -rf "$work" && mkdir -p "$work"
  chmod 0755 "$work"
  convert-im6.q16 rose: -depth 8 "$work/rose.ppm"
  # A checkout 600 bytes deep.
  long="$work/long"
  while [ ${#long} -lt 580 ]; do long="$long/$(printf 'd%.0s' $(seq 1 90))"; done
  own_tree "$long/build"
  trap 'bash "$root/tools/main-job-session.sh" stop "$long/build" >/dev/null 2>&1' EXIT
  mkdir -p "$work/long-out"
  cp "$work/rose.ppm" "$work/long-out/"
  build="$long/build" run_job "$work/long-out" rose.ppm long.stream
  echo "$output"
  [ $status -eq 0 ] || fail "the job in a checkout ${#long} bytes deep: status $status"
  grep -q "check:    the stream reads back cleanly" <<<"$output" || fail "no clean stream from the deep checkout"
  bash "$root/tools/main-job-session.sh" stop "$long/build" >/dev/null
  if [ "$(id -u)" != 0 ] || ! unshare -m --propagation private true 2>/dev/null; then
    echo "FAIL: the runtime folder rows need root and a mount namespace"
    exit 1
  fi
  IN_RUNTIME_NAMESPACE=1 exec unshare -m --propagation private bash "$0" "$@"
fi

# In the namespace: a runtime folder for root and for nobody, as a login
# makes them.
mount -t tmpfs -o mode=0755 runtime /run/user || { echo "FAIL: no tmpfs on /run/user"; exit 1; }
mkdir -m 0700 /run/user/0 /run/user/65534
chown nobody:nogroup /run/user/65534
trees=("$work/root/build" "$work/nobody/build")
own_tree "${trees[0]}"
mkdir -p "$work/nobody" "$work/nobody-out"
chown nobody:nogroup "$work/nobody" "$work/nobody-out"
setpriv --reuid=nobody --regid=nogroup --clear-groups mkdir "${trees[1]}"
own_tree "${trees[1]}"
cp "$work/rose.ppm" "$work/nobody-out/"
trap 'for t in "${trees[@]}"; do bash "$root/tools/main-job-session.sh" stop "$t" >/dev/null 2>&1; done' EXIT

# as <user> <command...>: the command as that user (root: as it is).
as() {
  local user=$1
  shift
  if [ "$user" = root ]; then "$@"; else setpriv --reuid=nobody --regid=nogroup --clear-groups -- "$@"; fi
}
# runtime_rows <user> <tree> <output folder>
runtime_rows() {
  local user=$1 tree=$2 out=$3 uid server
  uid=$(id -u "$user")
  session() { tree_processes "$tree" "$@"; }
  job() {
    output=$(cd "$out" && as "$user" env TMPDIR=/tmp MAIN_JOB_BUILD="$tree" MAIN_JOB_PREBUILT=1 "$@" \
             bash "$root/tools/main-job.sh" rose.ppm "$user.stream" 2>&1)
    status=$?
  }
  job
  echo "$output"
  [ $status -eq 0 ] || fail "$user: the first job with a runtime folder: status $status"
  server=$(session --server)
  case "$(readlink "/proc/$server/cwd")" in
    /run/user/$uid/wine/server-*) ;;
    *) fail "$user: the server's folder is not in the runtime folder: $(readlink "/proc/$server/cwd")" ;;
  esac
  job
  [ $status -eq 0 ] || fail "$user: the second job with a runtime folder: status $status"
  grep -q "== wine: starting" <<<"$output" && fail "$user: the second job started the session again"
  [ "$(session --server)" = "$server" ] || fail "$user: the second job ran on another server"
  output=$(as "$user" env MAIN_JOB_BUILD="$tree" bash "$root/tools/main-job.sh" --stop 2>&1)
  echo "$output"
  grep -q "main-job: the wine session stopped" <<<"$output" || fail "$user: --stop with a runtime folder: $output"
  [ -z "$(session)" ] || fail "$user: processes left after --stop: $(session)"
  job MAIN_JOB_IDLE=2
  [ $status -eq 0 ] || fail "$user: the job with an idle time of 2 s: status $status"
  sleep 2
  wait_for "$long_wait" none session
  [ -z "$(session)" ] || fail "$user: the session did not end at its idle time: $(session)"
}
runtime_rows root "${trees[0]}" "$work"
runtime_rows nobody "${trees[1]}" "$work/nobody-out"

# Another user's --stop on root's session: refused, naming whose it is.
(cd "$work" && MAIN_JOB_BUILD="${trees[0]}" MAIN_JOB_PREBUILT=1 bash "$root/tools/main-job.sh" rose.ppm held.stream \
   >/dev/null 2>&1) || fail "root's job before nobody's --stop failed"
output=$(as nobody env MAIN_JOB_BUILD="${trees[0]}" bash "$root/tools/main-job.sh" --stop 2>&1)
status=$?
echo "$output"
[ $status -eq 1 ] || fail "nobody's --stop on root's session: status $status"
root_session="$(cd "${trees[0]}" && pwd -P)/main-job-session"
grep -qx "main-job: the wine session in $root_session is root's: only root can stop it" <<<"$output" ||
  fail "nobody's --stop on root's session does not say whose it is"
finish "main job session places"
