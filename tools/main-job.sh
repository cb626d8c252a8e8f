#!/bin/bash
# The main job: renders a page image (any image ImageMagick reads: JPEG,
# PNG, TIFF, PPM, ...; or the built-in test chart when none is given)
# through chromel.dll under wine into a printer-stream file and prints a
# summary of the stream. An image that is not a binary PPM or PGM is
# converted once, into a temporary file removed when the job ends. The
# print mode has 2-bit dots; --one-bit takes the 1-bit print mode. --mode
# chooses the house print mode: plain-band (the default), interleave-2,
# split-2, plane-offsets, or grey-8 / grey-8-1440 / grey-8-2880 (eight inks from grey on
# the kind-7 house set through the second halftone engine).
# Usage: bash tools/main-job.sh [--one-bit] [--mode NAME] [image] [out.stream]
# The first run installs what is missing and configures and builds what the
# job needs, in build/win64 (MAIN_JOB_BUILD names another build tree, JOBS
# the build's parallel jobs); later runs build only when a file of the
# source tree changed since the last build (the build itself configures
# again only when a CMake file changed). MAIN_JOB_PREBUILT=1 takes the build
# tree as it stands, with render_page built and its wine session running
# (as the tests have them).
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
usage="usage: bash tools/main-job.sh [--one-bit] [--mode plain-band|interleave-2|split-2|plane-offsets|grey-8|grey-8-1440|grey-8-2880] [image] [out.stream]"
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
given=$image  # as the user named it, for messages
out=${2:-$root/build/main-job/page.stream}

# Absolute paths from where the caller stands, before moving to the root.
if [ -n "$image" ]; then
  [ -f "$image" ] || { echo "main-job: $image: no such file" >&2; exit 2; }
  image=$(realpath -- "$image")
fi
mkdir -p "$(dirname "$out")"
out=$(realpath -- "$out")
cd "$root"

prebuilt=${MAIN_JOB_PREBUILT:-}
build=$(realpath -m -- "${MAIN_JOB_BUILD:-build/win64}")
# Set after each build that went through; a source file newer than it means
# the build has something to do.
stamp=$build/main-job.built
fresh=
[ -n "$prebuilt" ] || [ -f "$build/CMakeCache.txt" ] || fresh=1
[ -z "$fresh" ] || bash tools/setup.sh
session=
converted=
# Whatever happens from here on, leave no temporary file and no wine or Xvfb
# process behind.
cleanup() {
  [ -z "$converted" ] || rm -rf -- "$converted"
  [ -z "$session" ] || testing/harness/wine-session.sh stop "$build" >/dev/null 2>&1 || true
}
trap cleanup EXIT

# The page image: a binary PPM or PGM goes to the program as it is; any
# other image is converted once by ImageMagick (grey images to PGM, others
# to PPM, 8 bits a sample), under the image's own name.
magic=
[ -z "$image" ] || magic=$(head -c 2 -- "$image" | tr -d '\0')
if [ -n "$image" ] && [ "$magic" != P5 ] && [ "$magic" != P6 ]; then
  magick=$(command -v convert-im6.q16 || command -v convert || true)
  [ -n "$magick" ] || { echo "main-job: $given: not a binary PPM or PGM, and ImageMagick is not installed" >&2; exit 2; }
  converted=$(mktemp -d "${TMPDIR:-/tmp}/main-job.XXXXXX")
  space=$("$magick" "$image[0]" -format '%[colorspace]' info: 2>"$converted/error") || space=
  if [ -z "$space" ]; then
    echo "main-job: $given: ImageMagick cannot read this image: $(head -n 1 "$converted/error")" >&2
    # Debian's ImageMagick policy refuses a page over 16384 pixels either
    # way without saying so for most formats; the job itself reads larger ones.
    echo "main-job: (an image over 16384 pixels either way is read only as a binary PPM or PGM)" >&2
    exit 2
  fi
  kind=ppm
  [ "$space" = Gray ] && kind=pgm
  target="$converted/$(basename -- "$image").$kind"
  if ! "$magick" "$image[0]" -depth 8 "$target" 2>"$converted/error"; then
    echo "main-job: $given: ImageMagick cannot convert this image: $(head -n 1 "$converted/error")" >&2
    exit 2
  fi
  echo "== image $given, converted by ImageMagick to a binary ${kind^^}"
  image=$target
fi

changed() {
  [ -f "$stamp" ] && [ -f "$build/bin/render_page.exe" ] || return 0
  [ -n "$(find "$root" \( -path "$root/build" -o -path "$root/.git" -o -path "$build" \) -prune -o \
            -type f -newer "$stamp" -print -quit)" ]
}
if [ -z "$prebuilt" ]; then
  if [ -n "$fresh" ]; then
    echo "== configure $build"
    cmake --preset win64 -B "$build" >/dev/null
  fi
  if changed; then
    echo "== build $build"
    rm -f "$stamp"
    cmake --build "$build" -j "${JOBS:-$(nproc)}" --target render_page
    touch "$stamp"
  else
    echo "== build $build: up to date"
  fi
fi

# wine maps the root of the Linux file system to Z:.
winpath() { printf 'Z:%s' "${1//\//\\}"; }

if [ -z "$prebuilt" ]; then
  session=1
  testing/harness/wine-session.sh start "$build" >/dev/null
fi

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
