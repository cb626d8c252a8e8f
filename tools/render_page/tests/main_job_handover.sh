#!/bin/bash
# A checkout handed over to another user: a session made and stopped as
# root, then the checkout given to nobody (`chown -R`). Its prefix still
# names root's server folder under /tmp, which wine refuses to nobody;
# nobody's job mends the prefix, says so, and renders. Root only (it runs
# nobody's job through setpriv).
#
# The checkout is a build tree of its own beside the real one (its
# programs are the real tree's, through a link).
# Usage: main_job_handover.sh <source root> <build dir> <work folder>
set -u
root=$1 build=$2 work=$3
. "$(dirname "$0")/main_job_helpers.sh"
need_tool convert-im6.q16
if [ "$(id -u)" != 0 ]; then
  echo "FAIL: the handed-over checkout needs root (it gives the checkout to nobody)"
  exit 1
fi

# Neither user has a login's runtime folder here, as for a session started
# from cron, su or a service: wine keeps its server's folder in a runtime
# folder wherever one exists (and the prefix then names none under /tmp),
# so the test runs in a mount namespace of its own with an empty /run/user.
if [ -z "${HANDOVER_NO_RUNTIME_FOLDER:-}" ]; then
  HANDOVER_NO_RUNTIME_FOLDER=1 exec env -u XDG_RUNTIME_DIR unshare -m --propagation private \
    sh -c 'mount -t tmpfs -o mode=0755 none /run/user && exec bash "$0" "$@"' "$0" "$@"
fi

rm -rf "$work" && mkdir -p "$work/clone" && chmod 0755 "$work"
tree="$work/clone/build"
own_tree "$tree"
convert-im6.q16 rose: -depth 8 "$work/clone/rose.ppm"
# The server folders the sessions made under /tmp (wine leaves them).
server_folders=()
pointer() { cat "$tree/main-job-session/prefix/wineserver" 2>/dev/null; }
clean_up() {
  bash "$root/tools/main-job-session.sh" stop "$tree" >/dev/null 2>&1
  local name
  for name in "${server_folders[@]}" "$(pointer)"; do
    case "$name" in wine-??????) rm -rf "/tmp/$name" ;; esac
  done
}
trap clean_up EXIT

job() {
  output=$(cd "$work/clone" && "$@" env TMPDIR=/tmp MAIN_JOB_BUILD="$tree" MAIN_JOB_PREBUILT=1 \
           bash "$root/tools/main-job.sh" rose.ppm out.stream 2>&1)
  status=$?
  echo "$output"
}
job
[ $status -eq 0 ] || fail "root's job in the clone: status $status"
output=$(MAIN_JOB_BUILD="$tree" bash "$root/tools/main-job.sh" --stop 2>&1)
grep -q "main-job: the wine session stopped" <<<"$output" || fail "root's --stop: $output"
before=$(pointer)
server_folders+=("$before")
case "$before" in
  wine-??????) ;;
  *) fail "the prefix names no server folder under /tmp: '$before' (a runtime folder of root's?)" ;;
esac

chown -R -h nobody:nogroup "$work/clone"
job setpriv --reuid=nobody --regid=nogroup --clear-groups --
[ $status -eq 0 ] || fail "nobody's job in the clone handed over: status $status"
tmp_folder="/tmp/$before"
mended="== wine: the job's prefix named the server folder of its former user ($tmp_folder, root's): wine makes"
grep -qxF "$mended one of this user's" <<<"$output" ||
  fail "nobody's job does not say it mended the prefix"
grep -q "check:    the stream reads back cleanly" <<<"$output" || fail "no clean stream from nobody's job"
after=$(pointer)
[ -n "$after" ] && [ "$after" != "$before" ] || fail "the prefix still names root's folder: '$after'"
[ "$(stat -c %U "/tmp/$after" 2>/dev/null)" = nobody ] || fail "the new server folder /tmp/$after is not nobody's"
output=$(setpriv --reuid=nobody --regid=nogroup --clear-groups -- env MAIN_JOB_BUILD="$tree" \
         bash "$root/tools/main-job.sh" --stop 2>&1)
grep -q "main-job: the wine session stopped" <<<"$output" || fail "nobody's --stop: $output"
[ -z "$(tree_processes "$tree")" ] || fail "processes left after nobody's --stop: $(tree_processes "$tree")"
finish "main job handover"
