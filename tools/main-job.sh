#!/bin/bash
# The main job: renders a page image (any image ImageMagick reads: JPEG,
# PNG, TIFF, PPM, ...; or the built-in test chart when none is given)
# through chromel.dll under wine into a printer-stream file and prints a
# summary of the stream. The print mode has 2-bit dots; --one-bit takes the
# 1-bit print mode. --mode chooses the house print mode: plain-band (the
# default), interleave-2, split-2, plane-offsets, or grey-8 / grey-8-1440 /
# grey-8-2880 (eight inks from grey on the kind-7 house set through the
# second halftone engine; grey-8-2880 two-bit only).
# Usage: bash tools/main-job.sh [--one-bit] [--mode NAME] [image] [out.stream]
#        bash tools/main-job.sh --stop     (stops the job's wine session)
#
# The command line, the image and the output path are checked before
# anything is converted or started. An image that is not a binary PPM or
# PGM is converted once by ImageMagick into a temporary file: turned as its
# EXIF orientation says, transparent pixels put on white (the paper), and
# refused when its decoder reports it damaged. The stream is written under a
# temporary name beside the output and takes the output's name only when
# the program has checked it whole; a job that does not finish (an error,
# Ctrl-C, a signal) exits non-zero, says what stopped it and leaves nothing
# at the output path. Two jobs with the same output path run one after the
# other; other jobs run at once in the same wine session.
#
# The job runs in a wine session of its own (tools/main-job-session.sh)
# that stays up between runs: MAIN_JOB_IDLE seconds (600 unless set) after
# the last job, or until `--stop`.
# The first run installs what is missing and configures and builds what the
# job needs, in build/win64 (MAIN_JOB_BUILD names another build tree, JOBS
# the build's parallel jobs); later runs build only when a file of the
# source tree changed since the last build (the build itself configures
# again only when a CMake file changed). MAIN_JOB_PREBUILT=1 takes the build
# tree as it stands, with render_page built (as the tests have it).
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
modes=(plain-band interleave-2 split-2 plane-offsets grey-8 grey-8-1440 grey-8-2880)
printf -v mode_names '%s|' "${modes[@]}"
mode_names=${mode_names%|}
usage="usage: bash tools/main-job.sh [--one-bit] [--mode $mode_names] [image] [out.stream]
       bash tools/main-job.sh --stop"
refuse() {  # message -> the script's own words, exit 2
  echo "main-job: $*" >&2
  exit 2
}
wrong_usage() {
  [ $# -eq 0 ] || echo "main-job: $*" >&2
  echo "$usage" >&2
  exit 2
}

options=()
one_bit= mode=plain-band stop=
while [ $# -gt 0 ]; do
  case "$1" in
    --one-bit) one_bit=1; options+=("--one-bit"); shift ;;
    --mode)
      [ $# -ge 2 ] || wrong_usage "--mode needs a mode's name"
      mode=$2
      case " ${modes[*]} " in
        *" $mode "*) ;;
        *) wrong_usage "$mode: no such print mode" ;;
      esac
      options+=("--mode" "$mode"); shift 2 ;;
    --stop) stop=1; shift ;;
    -h|--help) echo "$usage"; exit 0 ;;
    --) shift; break ;;
    -?*) wrong_usage "$1: no such option" ;;
    *) break ;;
  esac
done
[ $# -le 2 ] || wrong_usage
build=$(realpath -m -- "${MAIN_JOB_BUILD:-$root/build/win64}")
. "$root/tools/main-job-session.sh"
if [ -n "$stop" ]; then
  [ $# -eq 0 ] && [ ${#options[@]} -eq 0 ] || wrong_usage "--stop takes nothing else"
  [ -d "$build" ] || { echo "main-job: no wine session is running"; exit 0; }
  job_session_env "$build"
  job_session_stop
  exit
fi
# The 4:1 grey mode has no one-bit halftone (as render_page.exe also says).
if [ -n "$one_bit" ] && [ "$mode" = grey-8-2880 ]; then
  refuse "grey-8-2880 prints two-bit dots only: leave out --one-bit, or take grey-8 or grey-8-1440"
fi

image=${1:-}
given=$image  # as the user named it, for messages and the summary
out_given=${2:-$root/build/main-job/page.stream}
if [ -n "$image" ]; then
  [ -e "$image" ] || refuse "$given: no such file"
  [ ! -d "$image" ] || refuse "$given: is a folder, not an image"
  [ -f "$image" ] || refuse "$given: not a plain file"
  [ -r "$image" ] || refuse "$given: cannot be read (permission denied)"
  image=$(realpath -- "$image")
fi
[ ! -d "$out_given" ] || refuse "$out_given: is a folder; name the stream file to write"
case "$out_given" in */) refuse "$out_given: names a folder; name the stream file to write" ;; esac
out=$(realpath -m -- "$out_given")
outdir=$(dirname -- "$out")
if [ ! -d "$outdir" ]; then
  error=$(mkdir -p -- "$outdir" 2>&1) || refuse "$out_given: its folder cannot be made: ${error##*: }"
fi
# Whether the folder takes a new file, tried (root passes every permission
# test, not a read-only file system).
probe=$(mktemp -p "$outdir" .main-job.XXXXXX 2>&1) ||
  refuse "$out_given: cannot write in the folder $(dirname -- "$out_given"): ${probe##*: }"
rm -f -- "$probe"

work=
reserved=
job_pid=
done_ok=
# Whatever happens from here on, leave no temporary file behind, and
# nothing at the output path unless the job went through.
cleanup() {
  if [ -z "$done_ok" ] && [ -n "$reserved" ]; then
    rm -f -- "$reserved" "$reserved".stream "$reserved".stream.part "$reserved".stream.page1.* \
             "$out" "$out".page1.ppm "$out".page1.png
  fi
  [ -z "$work" ] || rm -rf -- "$work"
}
trap cleanup EXIT
# A signal ends the job: the program is stopped and waited for, and the
# job says what stopped it.
stopped() {
  trap - INT TERM HUP
  if [ -n "$job_pid" ]; then
    kill -TERM "$job_pid" 2>/dev/null || true
    wait "$job_pid" 2>/dev/null || true
  fi
  echo >&2
  echo "main-job: stopped by SIG$1${job_pid:+ during the render}: the job did not finish; no stream written" \
       "to $out_given" >&2
  exit "$2"
}
trap 'stopped INT 130' INT
trap 'stopped TERM 143' TERM
trap 'stopped HUP 129' HUP

# A folder of the job's own, under a name wine passes whole: the image
# (linked, or converted), and a link to the output's folder, so that no
# name of the user's goes through wine's path conversion.
work=$(mktemp -d "${TMPDIR:-/tmp}/main-job.XXXXXX")
ln -s -- "$outdir" "$work/out"

# The page image: a binary PPM or PGM goes to the program as it is; any
# other image is converted once by ImageMagick (grey images to PGM, others
# to PPM, 8 bits a sample).
program_image=
image_note=
magick=$(command -v convert-im6.q16 || command -v convert || true)
if [ -n "$image" ]; then
  magic=
  read -r -n 2 magic <"$image" 2>/dev/null || true
  if [ "$magic" = P5 ] || [ "$magic" = P6 ]; then
    ln -s -- "$image" "$work/image.pnm"
    program_image=image.pnm
  else
    . "$root/tools/main-job-image.sh"
    convert_image "$image" "$given" "$work"  # sets program_image, image_note
  fi
fi

changed() {
  [ -f "$stamp" ] && [ -f "$build/bin/render_page.exe" ] || return 0
  [ -n "$(find "$root" \( -path "$root/build" -o -path "$root/.git" -o -path "$build" \) -prune -o \
            -type f -newer "$stamp" -print -quit)" ]
}
if [ -z "${MAIN_JOB_PREBUILT:-}" ]; then
  # Set after each build that went through; a source file newer than it
  # means the build has something to do.
  stamp=$build/main-job.built
  if [ ! -f "$build/CMakeCache.txt" ]; then
    (cd "$root" && bash tools/setup.sh)
    echo "== configure $build"
    (cd "$root" && cmake --preset win64 -B "$build" >/dev/null)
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
[ -f "$build/bin/render_page.exe" ] || { echo "main-job: $build/bin/render_page.exe is not built" >&2; exit 1; }

job_session_env "$build"
job_session_start

# One job at a time writes to an output path: a second waits for the first.
mkdir -p "$job_session/outputs"
exec 7>"$job_session/outputs/$(printf '%s' "$out" | sha1sum | cut -c1-16).lock"
if ! flock -n 7; then
  echo "== waiting for the other job writing $out_given"
  flock 7
fi
# What an earlier job left at the output path is not this job's.
rm -f -- "$out" "$out".page1.ppm "$out".page1.png
reserved=$(mktemp -p "$outdir" .main-job.XXXXXX)
name=$(basename -- "$reserved").stream

echo "== render"
args=("${options[@]}" --stream-name "$out_given" --picture-name "$out_given.page1.png")
[ -t 2 ] && args+=(--progress)
[ -z "$image" ] || args+=(--image-name "$given$image_note")
args+=(-- "out/$name")
[ -z "$program_image" ] || args+=("$program_image")
# Wine makes a console of a terminal it is given, with escapes of its own
# and Ctrl-C kept from the job: its output goes through a pipe instead.
to_out=1 to_err=2 readers=()
if [ -t 1 ]; then exec {to_out}> >(exec 7>&- 8>&- 9>&- cat); readers+=($!); fi
if [ -t 2 ]; then exec {to_err}> >(exec 7>&- 8>&- 9>&- cat >&2); readers+=($!); fi
(cd "$work" && LC_ALL=C.UTF-8 exec "$WINE" "$build/bin/render_page.exe" "${args[@]}") \
  </dev/null >&$to_out 2>&$to_err 7>&- 8>&- 9>&- &
job_pid=$!
status=0
wait "$job_pid" || status=$?
job_pid=
[ "$to_out" = 1 ] || exec {to_out}>&-
[ "$to_err" = 2 ] || exec {to_err}>&-
# The pipes' readers, so that the job's lines come before the script's.
for reader in "${readers[@]}"; do wait "$reader" 2>/dev/null || true; done

stream=$outdir/$name
if [ $status -eq 3 ] && [ -f "$stream.part" ]; then
  mv -f -- "$stream.part" "$out.part"
  echo "main-job: the stream does not read back; what was written is in $out_given.part" >&2
  exit 3
fi
if [ $status -ne 0 ]; then
  echo "main-job: the job failed (render_page.exe status $status); no stream written to $out_given" >&2
  exit $status
fi
if [ ! -f "$stream" ]; then
  echo "main-job: render_page.exe ended before its stream was complete (its wine session stopped?);" \
       "no stream written to $out_given" >&2
  exit 1
fi
# The page picture as PNG (ImageMagick reads the PPM the job wrote),
# beside the stream under the job's name first.
if [ -f "$stream.page1.ppm" ]; then
  if [ -n "$magick" ] && "$magick" "$stream.page1.ppm" "png:$stream.page1.png" 2>"$work/picture-error"; then
    rm -f -- "$stream.page1.ppm"
    mv -f -- "$stream.page1.png" "$out.page1.png"
  else
    mv -f -- "$stream.page1.ppm" "$out.page1.ppm"
    echo "main-job: the page picture was not made a PNG ($(head -n 1 "$work/picture-error"));" \
         "it is in $out_given.page1.ppm" >&2
  fi
fi
mv -f -- "$stream" "$out"
rm -f -- "$reserved"
done_ok=1
