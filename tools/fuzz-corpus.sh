#!/bin/bash
# Grows the seed corpora in the repository: runs each fuzz target of the host
# build for a while from its seeds, then keeps the smallest set of inputs
# that covers everything found (libFuzzer's merge) in its seed folder,
# <fuzz folder>/corpus/<target>.
#   bash tools/fuzz-corpus.sh [seconds per target] [target regex]
# Reconfigure the host build afterwards if a seed folder was new (the tests
# read the seeds only from folders that existed at configuration), and look
# at the sizes before committing.
set -eu
cd "$(dirname "$0")/.."
seconds=${1:-120}
only=${2:-.}
list=build/host/fuzz_targets.txt
[ -f "$list" ] || { echo "configure and build the host preset first" >&2; exit 1; }
while read -r target program seeds; do
  [[ $target =~ $only ]] || continue
  mkdir -p "$seeds"
  work=$(mktemp -d)
  merged=$(mktemp -d)
  artifacts=$(mktemp -d)
  echo "== $target: ${seconds}s"
  "$program" -max_total_time="$seconds" -max_len=4096 -print_final_stats=0 -artifact_prefix="$artifacts/" \
    "$work" "$seeds" >/dev/null 2>&1 || true
  # Edges only (no hit counts): a few dozen seeds per target, not hundreds.
  "$program" -merge=1 -use_counters=0 -use_value_profile=0 "$merged" "$seeds" "$work" >/dev/null 2>&1
  find "$seeds" -type f -delete
  cp "$merged"/. "$seeds"/ -r
  rm -rf "$work" "$merged"
  if ls "$artifacts"/crash-* "$artifacts"/leak-* "$artifacts"/timeout-* >/dev/null 2>&1; then
    echo "   FAULTS FOUND: see $artifacts"
  else
    rm -rf "$artifacts"
  fi
  echo "   $(find "$seeds" -type f | wc -l) inputs, $(du -sk "$seeds" | cut -f1) KiB"
done < "$list"
