#!/bin/bash
# Compares a test program's window captures with the reviewed golden images:
# each golden must have a capture that differs in at most BUDGET pixels by
# more than FUZZ (ImageMagick compare -metric AE -fuzz). On failure the
# actual image and a difference image are kept in the failure folder.
# Captures are removed once compared, so a stale one never passes twice.
# Captures whose names start with PREFIX (or with one of several prefixes
# separated by commas) must all have a golden image.
# Usage: compare-captures.sh <captures-dir> <golden-dir> <prefix> <failure-dir> <fuzz%> <budget>
#        compare-captures.sh --clear <captures-dir> <prefix>
# --clear removes the captures named <prefix>* before the program runs: one
# that an earlier run left (a run stopped before its comparison) is never
# taken for this run's.
set -u
if [ "$1" = --clear ]; then
  for p in ${3//,/ }; do
    rm -f "$2/$p"*.png
  done
  exit 0
fi
captures=$1 golden=$2 prefix=$3 failures=$4 fuzz=$5 budget=$6
rm -rf "$failures"
status=0
shopt -s nullglob
goldens=("$golden"/*.png)
if [ ${#goldens[@]} -eq 0 ]; then
  echo "no golden images in $golden"
  exit 1
fi
for expected in "${goldens[@]}"; do
  name=$(basename "$expected" .png)
  actual="$captures/$name.png"
  if [ ! -f "$actual" ]; then
    echo "FAIL $name: the test program wrote no capture ($actual)"
    status=1
    continue
  fi
  mkdir -p "$failures"
  differing=$(compare -metric AE -fuzz "$fuzz%" "$expected" "$actual" "$failures/$name.diff.png" 2>&1 >/dev/null)
  if [[ "$differing" =~ ^[0-9]+$ ]] && [ "$differing" -le "$budget" ]; then
    echo "ok   $name: $differing pixels differ (budget $budget)"
    rm -f "$failures/$name.diff.png"
  else
    cp "$actual" "$failures/$name.actual.png"
    echo "FAIL $name: $differing pixels differ (budget $budget); see $failures/$name.actual.png and $name.diff.png"
    status=1
  fi
done
for actual in $(for p in ${prefix//,/ }; do printf '%s\n' "$captures/$p"*.png; done); do
  name=$(basename "$actual" .png)
  if [ ! -f "$golden/$name.png" ]; then
    echo "FAIL $name: no golden image; review $actual and copy it to $golden"
    status=1
    continue
  fi
  rm -f "$actual"
done
rmdir "$failures" 2>/dev/null || true
exit $status
