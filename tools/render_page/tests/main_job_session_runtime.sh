#!/bin/bash
# The main job's wine session on a machine with a login's runtime folder
# (/run/user/UID, where wine then keeps its server's folder whatever TMPDIR
# says): the session serves a second job without starting again, --stop
# ends it and its idle time ends it, for root and for another user
# (nobody) whose runtime folder is their own; that user's --stop on root's
# session is refused, saying whose it is. The runtime folders are a tmpfs
# in a mount namespace of the test's own (root only).
#
# The checkout here is a build tree of its own beside the real one (its
# programs are the real tree's, through a link).
# Usage: main_job_session_runtime.sh <source root> <build dir> <work folder> <root|nobody>
set -u
root=$1 build=$2 work=$3 user=$4
. "$(dirname "$0")/main_job_helpers.sh"
need_tool convert-im6.q16

if [ "${IN_RUNTIME_NAMESPACE:-}" != 1 ]; then
  if [ "$(id -u)" != 0 ] || ! unshare -m --propagation private true 2>/dev/null; then
    echo "FAIL: the runtime folder rows need root and a mount namespace"
    exit 1
  fi
  rm -rf "$work" && mkdir -p "$work"
  chmod 0755 "$work"
  IN_RUNTIME_NAMESPACE=1 exec unshare -m --propagation private bash "$0" "$@"
fi

# In the namespace: a runtime folder for root and for nobody, as a login
# makes them.
mount -t tmpfs -o mode=0755 runtime /run/user || { echo "FAIL: no tmpfs on /run/user"; exit 1; }
mkdir -m 0700 /run/user/0 /run/user/65534
chown nobody:nogroup /run/user/65534
tree="$work/$user/build" out="$work/$user-out"
mkdir -p "$work/$user" "$out"
convert-im6.q16 rose: -depth 8 "$out/rose.ppm"
chown -R "$user:$(id -gn "$user")" "$work/$user" "$out"
as() {
  if [ "$user" = root ]; then "$@"; else setpriv --reuid="$user" --regid="$(id -gn "$user")" --clear-groups -- "$@"; fi
}
as mkdir "$tree"
own_tree "$tree"
trap 'bash "$root/tools/main-job-session.sh" stop "$tree" >/dev/null 2>&1' EXIT

uid=$(id -u "$user")
session() { tree_processes "$tree" "$@"; }
job() {
  output=$(cd "$out" && as env TMPDIR=/tmp MAIN_JOB_BUILD="$tree" MAIN_JOB_PREBUILT=1 "$@" \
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

if [ "$user" = root ]; then
  # Another user's --stop on root's session: refused, naming whose it is.
  output=$(setpriv --reuid=nobody --regid=nogroup --clear-groups -- env MAIN_JOB_BUILD="$tree" \
           bash "$root/tools/main-job.sh" --stop 2>&1)
  status=$?
  echo "$output"
  [ $status -eq 1 ] || fail "nobody's --stop on root's session: status $status"
  root_session="$(cd "$tree" && pwd -P)/main-job-session"
  grep -qx "main-job: the wine session in $root_session is root's: only root can stop it" <<<"$output" ||
    fail "nobody's --stop on root's session does not say whose it is"
fi

output=$(as env MAIN_JOB_BUILD="$tree" bash "$root/tools/main-job.sh" --stop 2>&1)
echo "$output"
grep -q "main-job: the wine session stopped" <<<"$output" || fail "$user: --stop with a runtime folder: $output"
[ -z "$(session)" ] || fail "$user: processes left after --stop: $(session)"
job MAIN_JOB_IDLE=2
[ $status -eq 0 ] || fail "$user: the job with an idle time of 2 s: status $status"
sleep 2
wait_for "$long_wait" none session
[ -z "$(session)" ] || fail "$user: the session did not end at its idle time: $(session)"
finish "main job session runtime ($user)"
