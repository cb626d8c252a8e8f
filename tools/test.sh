#!/bin/bash
# The test command: installs what is missing, builds every configuration
# (win64, win32, host, bench) and runs every test (host under the sanitizers
# with the fuzz targets sharing PROJECT_FUZZ_SECONDS, win64 under wine).
#   bash tools/test.sh           everything, as CI runs it
#   bash tools/test.sh --quick   while working: host and win64 only, no fuzzing
set -eu
cd "$(dirname "$0")/.."
jobs=$(nproc)
presets=(win64 win32 host bench)
quick=0
if [ "${1:-}" = "--quick" ]; then
  quick=1
  presets=(host win64)
fi

bash tools/setup.sh

# Include arrows run one way: checked before anything is built.
echo "== check layering"
python3 tools/check-layering.py

# Cache hits across clones in other folders: paths below the parent folder
# are hashed relative to it.
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$(cd .. && pwd)}"
export CCACHE_MAXSIZE="${CCACHE_MAXSIZE:-20G}"
export CCACHE_NOHASHDIR=1

# Each test run starts as soon as its build tree is built, beside the
# builds that follow: the wine tests wait more than they compute (on the
# session's server, on timers, on their windows), and the compilers fill
# the cores in those waits. The builds that follow a started test run yield
# to it (nice), so that the tests keep the times they have on their own.
wine_tests=""
host_tests=""
# Whatever happens (a failure, Ctrl-C), nothing started here runs on: each
# test run, told to stop, ends its whole process group and runs its
# fixtures' clean-up (tools/test_run.py); the status stays that of the
# failure. The runs are found in the shell's own list of its jobs that
# run: a run that ended minutes before is not there (its number may be
# another process's by now), and `kill %N` signals only what of the job
# the shell has not reaped.
leave_nothing() {
  local job
  for job in $(jobs -r | sed -n 's/^\[\([0-9]*\)\].*/%\1/p'); do
    kill "$job" 2>/dev/null || true
  done
  wait
  testing/harness/wine-session.sh stop build/win64 >/dev/null 2>&1 || true
}
trap leave_nothing EXIT

# start_tests <preset> <ctest arguments...>: the preset's test run in the
# background (its pid in $!), its report in build/<preset>/test-run.log.
start_tests() {
  local preset=$1
  shift
  echo "== test $preset, beside what follows (at ${SECONDS}s)"
  # Every test runs once: a failure is a fault to find, not to run again.
  python3 tools/test_run.py "build/$preset" "build/$preset/test-run.log" ctest --preset "$preset" "$@" &
}

lower=()
for preset in "${presets[@]}"; do
  echo "== build $preset (at ${SECONDS}s)"
  # A tree that another generator made (before the presets named Ninja)
  # is configured afresh: CMake refuses to switch generators in place.
  fresh=()
  if [ -f "build/$preset/CMakeCache.txt" ] &&
     ! grep -qx 'CMAKE_GENERATOR:INTERNAL=Ninja' "build/$preset/CMakeCache.txt"; then
    fresh=(--fresh)
  fi
  "${lower[@]}" cmake --preset "$preset" "${fresh[@]}" >/dev/null
  "${lower[@]}" cmake --build --preset "$preset" -j "$jobs"
  case $preset in
    win64)
      # Two wine tests a core keep the cores busy.
      start_tests win64 -j "$((jobs * 2))"
      wine_tests=$!
      lower=(nice -n 10)
      ;;
    host)
      skip=()
      [ $quick = 1 ] && skip=(-LE fuzz)
      start_tests host -j "$jobs" "${skip[@]}"
      host_tests=$!
      lower=(nice -n 10)
      ;;
  esac
done

if [ $quick = 0 ]; then
  echo "== check 32-bit exports"
  "${lower[@]}" bash tools/check-exports.sh build/win32
fi

status=0
for preset in win64 host; do
  pid=$wine_tests
  [ $preset = host ] && pid=$host_tests
  wait "$pid" || status=1
  echo "== $preset tests (their own time in the last line)"
  cat "build/$preset/test-run.log"
done
# Whatever happened, leave no wine or Xvfb process behind.
testing/harness/wine-session.sh stop build/win64 >/dev/null 2>&1 || true
# Where the time went, from ctest's own log (no entry should need more than
# a quarter of its limit on one idle core; this run shared the cores).
echo "== slowest tests"
python3 tools/slowest-tests.py || status=1
echo "== done in ${SECONDS}s"
exit $status
