#!/bin/bash
# The main job: renders a page image (a binary PPM or PGM, or the built-in
# test chart when none is given) through chromel.dll under wine into a
# printer-stream file and prints a summary of the stream. The print mode has
# 2-bit dots; --one-bit takes the 1-bit print mode. --mode chooses the house
# print mode: plain-band (the default), interleave-2, split-2 or
# plane-offsets.
# Usage: bash tools/main-job.sh [--one-bit] [--mode NAME] [image.ppm|image.pgm] [out.stream]
# Installs what is missing and builds only what the job needs, in build/win64
# (MAIN_JOB_BUILD names another build tree, JOBS the build's parallel jobs).
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
usage="usage: bash tools/main-job.sh [--one-bit] [--mode plain-band|interleave-2|split-2|plane-offsets] [image.ppm|image.pgm] [out.stream]"
options=()
while [ $# -gt 0 ]; do
  case "$1" in
    --one-bit) options+=("--one-bit"); shift ;;
    --mode)
      [ $# -ge 2 ] || { echo "$usage" >&2; exit 2; }
      options+=("--mode" "$2"); shift 2 ;;
    -h|--help) echo "$usage" >&2; exit 2 ;;
    *) break ;;
  esac
done
if [ $# -gt 2 ]; then
  echo "$usage" >&2
  exit 2
fi
image=${1:-}
out=${2:-$root/build/main-job/page.stream}

# Absolute paths from where the caller stands, before moving to the root.
if [ -n "$image" ]; then
  [ -f "$image" ] || { echo "main-job: $image: no such file" >&2; exit 2; }
  image=$(realpath -- "$image")
fi
mkdir -p "$(dirname "$out")"
out=$(realpath -- "$out")
cd "$root"

bash tools/setup.sh

build=$(realpath -m -- "${MAIN_JOB_BUILD:-build/win64}")
echo "== build $build"
cmake --preset win64 -B "$build" >/dev/null
cmake --build "$build" -j "${JOBS:-$(nproc)}" --target render_page

# wine maps the root of the Linux file system to Z:.
winpath() { printf 'Z:%s' "${1//\//\\}"; }

# Whatever happens from here on, leave no wine or Xvfb process behind.
trap 'testing/harness/wine-session.sh stop "$build" >/dev/null 2>&1 || true' EXIT
testing/harness/wine-session.sh start "$build" >/dev/null

echo "== render"
args=("${options[@]}" "$(winpath "$out")")
[ -n "$image" ] && args+=("$(winpath "$image")")
status=0
(cd "$build/bin" && "$root/testing/harness/wine-run.sh" "$build" render_page.exe "${args[@]}") || status=$?
if [ $status -eq 0 ]; then
  echo "the printer stream is in $out"
  # The page pictures as PNG (ImageMagick reads the PPM the job wrote).
  for ppm in "$out".page*.ppm; do
    [ -f "$ppm" ] || continue
    if convert "$ppm" "${ppm%.ppm}.png" 2>/dev/null; then
      rm -f "$ppm"
      echo "preview: ${ppm%.ppm}.png"
    fi
  done
else
  echo "the main job failed (status $status)" >&2
fi
exit $status
