#!/bin/bash
# The tests' Windows programs, and the programs those start, run with the
# host's address-space randomisation off, their heap right after the loader
# and so never on the shared user data page (why: wine-env.sh).
# Usage: wine_start_layout.sh <build-dir>
set -u
. "$(dirname "$0")/../wine-env.sh" "$1"
if ! setarch x86_64 --addr-no-randomize true 2>/dev/null; then
  echo "this machine does not let the randomisation be turned off: wine runs with it"
  exit 77
fi
fifo=$(mktemp -u)
mkfifo "$fifo"
trap 'exec 3>&-; rm -f "$fifo"' EXIT
# The first cmd starts a second one, which waits for a line on its input.
"$WINE" cmd /c cmd /c pause <"$fifo" >/dev/null 2>&1 &
runner=$!
exec 3>"$fifo"

pids=""
for wait in $(seq 1 600); do
  pids=$(session_pids --command '/c pause')
  [ "$(echo "$pids" | wc -w)" -ge 2 ] && break
  sleep 0.1
done
status=0
if [ "$(echo "$pids" | wc -w)" -lt 2 ]; then
  echo "the two programs did not start: $pids"
  status=1
fi
for pid in $pids; do
  program=$(tr '\0' ' ' <"/proc/$pid/cmdline")
  personality=$(cat "/proc/$pid/personality")
  heap=$(grep '\[heap\]' "/proc/$pid/maps" | cut -d- -f1)
  echo "$program: personality $personality, heap at ${heap:-none}"
  if (( (16#$personality & 16#0040000) == 0 )); then
    echo "  runs with the randomisation on"
    status=1
  fi
  if [ -n "$heap" ] && (( 16#$heap >= 16#7e000000 )); then
    echo "  its heap is not right after the loader"
    status=1
  fi
done
echo >&3
wait "$runner"
exit $status
