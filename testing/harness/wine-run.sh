#!/bin/bash
# Runs one Windows test program in the build tree's wine session.
# Usage: wine-run.sh <build-dir> <program.exe> [args...]
set -u
. "$(dirname "$0")/wine-env.sh" "$1"
shift
program=$(basename "$1")
started=$(date +%s.%N)
errors=$(mktemp)
results=""
args=("$@")
# A test program's own verdict, written by GoogleTest before the process ends.
case " $* " in
  *" --project_sources="*)
    results=$(mktemp --suffix=.xml)
    args+=("--gtest_output=xml:Z:$(echo "$results" | tr / '\\')")
    ;;
esac
trap 'rm -f "$errors" ${results:+"$results"}' EXIT
"$WINE" "${args[@]}" 2> >(tee "$errors" >&2)
status=$?
wait
# Whether the program wrote its whole verdict and it says every selected test
# ran and passed.
all_passed() {
  [ -n "$results" ] &&
    grep -Eq '<testsuites tests="[1-9][0-9]*" failures="0" disabled="[0-9]+" errors="0"' "$results" &&
    grep -q '</testsuites>' "$results"
}
# Two ends of a program that had ended (its tests all reported) are wine's
# process exit, not the program's. Such a run is judged by the verdict the
# program wrote, and only when it says every selected test ran and passed.
# Now and then the host's C library stops the wine process during its own
# exit with "Inconsistency detected by ld.so: dl-fini.c ... _dl_fini:
# Assertion ... failed!" and status 127.
if [ $status -eq 127 ] && grep -q "Inconsistency detected by ld.so: dl-fini.c" "$errors" && all_passed; then
  echo "wine-run: $program passed every test; the host loader's exit assertion after it is not counted" >&2
  exit 0
fi
# Once a process has closed its connection to the wineserver on its way out,
# the server gives it about half a second to be gone and then sends it
# SIGKILL (status 137, "Killed"); on a busy machine the rest of the exit (the
# host libraries' own clean-up) can take longer than that.
if [ $status -eq 137 ] && all_passed; then
  echo "wine-run: $program passed every test; the wineserver's kill of its ending process is not counted" >&2
  exit 0
fi
# A failure with no output of its own still says how and when it ended.
if [ $status -ne 0 ]; then
  echo "wine-run: $program ended with status $status after" \
       "$(echo "$(date +%s.%N) - $started" | bc) s" >&2
fi
exit $status
