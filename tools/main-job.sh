#!/bin/bash
# The main job: renders a page image (any image ImageMagick reads: JPEG,
# PNG, TIFF, PPM, ...; or the built-in test chart when none is given)
# through chromel.dll under wine into a printer-stream file and prints a
# summary of the stream. The print mode has 2-bit dots; --one-bit takes the
# 1-bit print mode. --mode chooses the house print mode: plain-band (the
# default), interleave-2, split-2, plane-offsets, or grey-8 / grey-8-1440 /
# grey-8-2880 (eight inks from grey on the kind-7 house set through the
# second halftone engine; grey-8-2880 two-bit only).
# Usage: bash tools/main-job.sh [--one-bit] [--mode NAME] [--] [image] [out.stream]
#        bash tools/main-job.sh --stop     (stops the job's wine session)
#
# The command line, the image and the output path are checked before
# anything is converted or started: the output must be new or a regular
# file (a symbolic link is followed to the file it names; one to nothing is
# refused), and neither it nor its page picture may be the image. An image
# that is not a binary PPM or PGM is converted once by ImageMagick into a
# temporary file: its first frame or page, turned as its EXIF orientation
# says, transparent pixels put on white (the paper); one ImageMagick cannot
# read is refused saying why. The stream and its page picture are written
# under temporary names beside the output and take the output's names
# together, only when the program has checked the stream whole; a job that
# does not finish (an error, Ctrl-C, a signal, even while the picture is
# drawn) exits non-zero, says what stopped it and leaves what was at the
# output path as it was. A missing output folder is made (the summary says
# so) and removed again when the job does not finish. Two jobs with the same
# output path run one after the other; other jobs run at once in the same
# wine session. A job killed outright (SIGKILL) stops its program too (the
# program ends when its standard input, a pipe only the script writes,
# ends), and a later job removes the temporary files such a job left in its
# output folder and under TMPDIR.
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
usage="usage: bash tools/main-job.sh [--one-bit] [--mode $mode_names] [--] [image] [out.stream]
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
take_mode() {
  [ -n "$1" ] || wrong_usage "--mode needs a mode's name"
  mode=$1
  case " ${modes[*]} " in
    *" $mode "*) ;;
    *) wrong_usage "$mode: no such print mode" ;;
  esac
  options+=("--mode" "$mode")
}

options=()
one_bit= mode=plain-band stop=
while [ $# -gt 0 ]; do
  case "$1" in
    --one-bit) one_bit=1; options+=("--one-bit"); shift ;;
    --mode)
      [ $# -ge 2 ] || wrong_usage "--mode needs a mode's name"
      take_mode "$2"; shift 2 ;;
    --mode=*) take_mode "${1#--mode=}"; shift ;;
    --stop) stop=1; shift ;;
    -h|--help) echo "$usage"; exit 0 ;;
    --) shift; break ;;
    -?*) wrong_usage "$1: no such option" ;;
    *) break ;;
  esac
done
[ $# -le 2 ] || wrong_usage "too many arguments ($#): an image and an output at most"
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

[ $# -eq 0 ] || [ -n "$1" ] || refuse "the image's name is empty: name an image, or none for the built-in test chart"
[ $# -lt 2 ] || [ -n "$2" ] || refuse "the output's name is empty: name the stream file to write"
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

# What stands at a path the job would replace, in words: nothing (a new
# name) and a regular file (through links) say nothing.
not_a_file() {
  if [ -L "$1" ] && [ ! -e "$1" ]; then echo "a symbolic link to nothing ($(readlink -- "$1"))"
  elif [ ! -e "$1" ] || [ -f "$1" ]; then return 0
  elif [ -d "$1" ]; then echo "a folder"
  elif [ -c "$1" ]; then echo "a character device"
  elif [ -b "$1" ]; then echo "a block device"
  elif [ -p "$1" ]; then echo "a FIFO (named pipe)"
  elif [ -S "$1" ]; then echo "a socket"
  else echo "not a regular file"
  fi
}
[ ! -d "$out_given" ] || refuse "$out_given: is a folder; name the stream file to write"
case "$out_given" in */) refuse "$out_given: names a folder; name the stream file to write" ;; esac
what=$(not_a_file "$out_given")
[ -z "$what" ] || refuse "$out_given: is $what, not a file: the job writes its stream only to a new or regular file"
# A link is followed, as cp and the shell's > do: the stream replaces the
# file it names, beside which the page picture goes.
out=$(realpath -m -- "$out_given")
outdir=$(dirname -- "$out")
picture_given=$out_given.page1.png
[ ! -L "$out_given" ] || picture_given=$out.page1.png
[ -z "$image" ] || [ ! "$image" -ef "$out" ] ||
  refuse "$out_given: is the image itself ($given); name another file for the stream"
for other in "$out.page1.png" "$out.page1.ppm" "$out.part"; do
  shown=${other/#"$out"/"$out_given"}
  what=$(not_a_file "$other")
  [ -z "$what" ] || refuse "$shown: is $what, not a file: the job would write its page picture or a stream" \
                           "that does not read back there"
  [ -z "$image" ] || [ ! "$image" -ef "$other" ] ||
    refuse "$shown: is the image itself ($given): the job's page picture would replace it; name another output"
done
# A missing folder is made, as the default output's is on a fresh clone;
# the summary says so, and a job that does not finish takes it away again.
made_dir=
if [ ! -d "$outdir" ]; then
  made_dir=$outdir
  while [ ! -d "$(dirname -- "$made_dir")" ]; do made_dir=$(dirname -- "$made_dir"); done
  error=$(mkdir -p -- "$outdir" 2>&1) || refuse "$out_given: its folder cannot be made: ${error##*: }"
fi
unmake_dir() {
  [ -n "$made_dir" ] || return 0
  local dir=$outdir
  while rmdir -- "$dir" 2>/dev/null && [ "$dir" != "$made_dir" ]; do dir=$(dirname -- "$dir"); done
}
# Whether the folder takes a new file, tried (root passes every permission
# test, not a read-only file system).
if ! probe=$(mktemp -p "$outdir" .main-job.XXXXXX 2>&1); then
  unmake_dir
  refuse "$out_given: cannot write in the folder $(dirname -- "$out_given"): ${probe##*: }"
fi
rm -f -- "$probe"

# Temporary files of jobs that are no longer running: each job holds a lock
# on its reserved name (and on its temporary folder) from its start to its
# end, its program too; one killed outright leaves them unlocked.
held_by_a_job() {  # path: whether a running job holds its lock
  local fd held=1
  exec {fd}<"$1" 2>/dev/null || return 0
  if flock -n "$fd" && [ "$1" -ef "/dev/fd/$fd" ]; then held=; fi
  exec {fd}<&-
  [ -n "$held" ]
}
clear_stale() {  # output folder, temporary folder
  local name
  for name in "$1"/.main-job.??????; do
    [ -f "$name" ] && [ ! -L "$name" ] && [ -O "$name" ] && ! held_by_a_job "$name" || continue
    rm -f -- "$name" "$name".stream "$name".stream.part "$name".stream.page1.ppm "$name".stream.page1.png
  done
  for name in "$2"/main-job.??????; do
    [ -d "$name" ] && [ ! -L "$name" ] && [ -O "$name" ] && ! held_by_a_job "$name" || continue
    rm -rf -- "$name"
  done
}
# A fresh name of the job's own in folder $2 (mktemp options $3...), in
# $made, locked on fd $1 for as long as the job runs (so never called in a
# subshell, whose end would let the lock go): made again if another job's
# clean-up took it between its making and its lock.
make_locked() {
  local fd=$1 dir=$2
  shift 2
  while :; do
    made=$(mktemp "$@" -p "$dir")
    eval "exec $fd<\"\$made\""
    flock "$fd"
    [ ! "$made" -ef "/dev/fd/$fd" ] || break
  done
}
tmp_root=${TMPDIR:-/tmp}

work=
reserved=
job_pid=
done_ok=
phase=
# Whatever happens from here on, leave no temporary file behind; what is at
# the output path changes only by the final renames.
cleanup() {
  if [ -z "$done_ok" ] && [ -n "$reserved" ]; then
    rm -f -- "$reserved" "$reserved".stream "$reserved".stream.part "$reserved".stream.page1.*
  fi
  [ -z "$work" ] || rm -rf -- "$work"
  [ -n "$done_ok" ] || unmake_dir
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
  local what="the job did not finish"
  # A checked stream is kept only with its picture: the two at the output
  # path are always one job's.
  [ "$phase" != picture ] || what="the stream was checked, but is not kept without its picture"
  echo "main-job: stopped by SIG$1${phase:+ ${phase/#picture/while the page picture was drawn}}: $what;" \
       "nothing at $out_given changed" >&2
  exit "$2"
}
trap 'stopped INT 130' INT
trap 'stopped TERM 143' TERM
trap 'stopped HUP 129' HUP

clear_stale "$outdir" "$tmp_root"
# A folder of the job's own, under a name wine passes whole: the image
# (linked, or converted), and a link to the output's folder, so that no
# name of the user's goes through wine's path conversion.
make_locked 6 "$tmp_root" -d main-job.XXXXXX
work=$made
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
make_locked 5 "$outdir" .main-job.XXXXXX
reserved=$made
name=$(basename -- "$reserved").stream

echo "== render"
phase="during the render"
args=("${options[@]}" --watch-input --stream-name "$out_given" --picture-name "$picture_given")
[ -t 2 ] && args+=(--progress)
[ -z "$image" ] || args+=(--image-name "$given$image_note")
args+=(-- "out/$name")
[ -z "$program_image" ] || args+=("$program_image")
# The program's standard input is a pipe whose only writer is this script
# (fd 4): when the script ends, even killed outright, the program reads its
# end and stops the job. No other process may hold a copy.
mkfifo "$work/caller"
exec 4<>"$work/caller"
# Wine makes a console of a terminal it is given, with escapes of its own
# and Ctrl-C kept from the job: its output goes through a pipe instead.
to_out=1 to_err=2 readers=()
if [ -t 1 ]; then exec {to_out}> >(exec 4>&- 5>&- 6>&- 7>&- 8>&- 9>&- cat); readers+=($!); fi
if [ -t 2 ]; then exec {to_err}> >(exec 4>&- 5>&- 6>&- 7>&- 8>&- 9>&- cat >&2); readers+=($!); fi
# The program keeps fds 5 and 6, the locks on its temporary files.
(cd "$work" && LC_ALL=C.UTF-8 exec "$WINE" "$build/bin/render_page.exe" "${args[@]}") \
  <"$work/caller" >&$to_out 2>&$to_err 4>&- 7>&- 8>&- 9>&- &
job_pid=$!
status=0
wait "$job_pid" || status=$?
job_pid=
exec 4>&-
[ "$to_out" = 1 ] || exec {to_out}>&-
[ "$to_err" = 2 ] || exec {to_err}>&-
# The pipes' readers, so that the job's lines come before the script's.
for reader in "${readers[@]}"; do wait "$reader" 2>/dev/null || true; done

unchanged="nothing at $out_given changed"
stream=$outdir/$name
if [ $status -eq 3 ] && [ -f "$stream.part" ]; then
  mv -fT -- "$stream.part" "$out.part"
  echo "main-job: the stream does not read back; what was written is in $out_given.part; $unchanged" >&2
  exit 3
fi
if [ $status -ne 0 ]; then
  echo "main-job: the job failed (render_page.exe status $status); $unchanged" >&2
  exit $status
fi
if [ ! -f "$stream" ]; then
  echo "main-job: render_page.exe ended before its stream was complete (its wine session stopped?); $unchanged" >&2
  exit 1
fi
# The page picture as PNG (ImageMagick reads the PPM the job wrote),
# beside the stream under the job's name first.
picture=
if [ -f "$stream.page1.ppm" ]; then
  size=$(head -c 64 -- "$stream.page1.ppm" | tr -s ' \n' '  ' | cut -d' ' -f2,3)
  echo "== page picture: drawing $picture_given (${size/ / x } pixels)"
  phase=picture
  if [ -n "$magick" ] && "$magick" "$stream.page1.ppm" "png:$stream.page1.png" 2>"$work/picture-error"; then
    rm -f -- "$stream.page1.ppm"
    picture=png
  else
    picture=ppm
    echo "main-job: the page picture was not made a PNG ($(head -n 1 "$work/picture-error"));" \
         "it is in ${picture_given%.png}.ppm" >&2
  fi
fi
# The stream and its picture take the output's names together; a picture
# of the stream they replace that this job did not write goes.
trap '' INT TERM HUP
[ -z "$picture" ] || mv -fT -- "$stream.page1.$picture" "$out.page1.$picture"
mv -fT -- "$stream" "$out"
for kind in png ppm; do
  [ "$kind" = "$picture" ] || [ ! -f "$out.page1.$kind" ] || rm -f -- "$out.page1.$kind"
done
rm -f -- "$reserved"
done_ok=1
[ -z "$made_dir" ] || echo "folder:   $(dirname -- "$out_given") was made for the stream (it did not exist)"
