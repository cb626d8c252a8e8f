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

session_prep=""
host_tests=""
# Whatever happens (a failure, Ctrl-C), nothing started here runs on.
leave_nothing() {
  [ -z "$host_tests" ] || kill "$host_tests" 2>/dev/null || true
  [ -z "$session_prep" ] || wait "$session_prep" 2>/dev/null || true
  testing/harness/wine-session.sh stop build/win64 >/dev/null 2>&1 || true
}
trap leave_nothing EXIT

for preset in "${presets[@]}"; do
  echo "== build $preset (at ${SECONDS}s)"
  # A tree that another generator made (before the presets named Ninja)
  # is configured afresh: CMake refuses to switch generators in place.
  fresh=()
  if [ -f "build/$preset/CMakeCache.txt" ] &&
     ! grep -qx 'CMAKE_GENERATOR:INTERNAL=Ninja' "build/$preset/CMakeCache.txt"; then
    fresh=(--fresh)
  fi
  cmake --preset "$preset" "${fresh[@]}" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  if [ "$preset" = win64 ] && [ -z "$session_prep" ]; then
    # A fresh prefix takes some forty seconds to make: made while the other
    # configurations build, so that the test run's own session start (which
    # waits for this one on the session's lock) only restarts it.
    testing/harness/wine-session.sh start build/win64 >/dev/null 2>&1 &
    session_prep=$!
  fi
done

if [ $quick = 0 ]; then
  echo "== check 32-bit exports"
  bash tools/check-exports.sh build/win32
fi

status=0
skip=()
[ $quick = 1 ] && skip=(-LE fuzz)
[ -z "$session_prep" ] || wait "$session_prep" || true
# The wine tests wait more than they compute (on the session's server, on
# timers, on their windows): two of them a core, and the host tests beside
# them, keep the cores busy. The host run's report follows the wine run's.
echo "== test host and win64 side by side (at ${SECONDS}s)"
host_log=build/host/test-run.log
ctest --preset host -j "$jobs" "${skip[@]}" >"$host_log" 2>&1 &
host_tests=$!
# Every test runs once: a failure is a fault to find, not to run again.
ctest --preset win64 -j "$((jobs * 2))" || status=1
wait "$host_tests" || status=1
host_tests=""
echo "== host tests (ended at ${SECONDS}s)"
cat "$host_log"
# Whatever happened, leave no wine or Xvfb process behind.
testing/harness/wine-session.sh stop build/win64 >/dev/null 2>&1 || true
# Where the time went, from ctest's own log (no entry should need more than
# a quarter of its limit on one idle core; this run shared the cores).
echo "== slowest tests"
python3 tools/slowest-tests.py || true
echo "== done in ${SECONDS}s"
exit $status
