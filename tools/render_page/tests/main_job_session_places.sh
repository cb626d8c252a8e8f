#!/bin/bash
# The main job's wine session wherever it lies: a checkout whose path is
# far past Windows' 260 characters serves its jobs.
#
# The checkout here is a build tree of its own beside the real one (its
# programs are the real tree's, through a link).
# Usage: main_job_session_places.sh <source root> <build dir> <work folder>
set -u
root=$1 build=$2 work=$3
. "$(dirname "$0")/main_job_helpers.sh"
need_tool convert-im6.q16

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
finish "main job session places"
