#!/bin/bash
# Starts or stops the wine session of one build tree: an Xvfb screen, the
# private prefix (created once, with a virtual desktop) and one persistent
# wineserver, so that each test program starts in a tenth of a second.
# Usage: wine-session.sh start|stop <build-dir>
set -eu
action=$1
. "$(dirname "$0")/wine-env.sh" "$2"
mkdir -p "$session_dir"
log="$session_dir/session.log"
desktop_name=Default
desktop_size=1024x768

stop_session() {
  if [ -d "$WINEPREFIX" ]; then
    "$WINESERVER" -k >/dev/null 2>&1 || true
    "$WINESERVER" -w >/dev/null 2>&1 || true
  fi
  end_xvfb
  rm -f "$session_dir/display"
}

# The screen is known by its number and start time, noted as it starts
# (xvfb.pid: "<pid> <start time>"): a screen that ended, at any time since,
# may have left its number to another process.
note_xvfb() {
  local started
  started=$("${wine_processes[@]}" started "$1" "$$") || started=""
  echo "$1 $started" >"$session_dir/xvfb.pid"
}

# Ends the noted screen (SIGTERM, SIGKILL when it outlives the grace) and
# waits until it is gone.
end_xvfb() {
  local pid started
  [ -f "$session_dir/xvfb.pid" ] || return 0
  read -r pid started <"$session_dir/xvfb.pid" || true
  if [ -n "${started:-}" ]; then
    "${wine_processes[@]}" end "$pid" "$started" || true
  fi
  rm -f "$session_dir/xvfb.pid"
}

start_xvfb() {
  # Xvfb picks a free display and tells us its number on a pipe. A screen
  # that dies before it answers (seen once on a machine just freed by other
  # sessions) is started again rather than failing every test.
  local fifo="$session_dir/displayfd"
  local number="" attempt
  for attempt in 1 2 3; do
    rm -f "$fifo"; mkfifo "$fifo"
    setsid Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$fifo" >>"$log" 2>&1 </dev/null 9>&- &
    note_xvfb $!
    if read -r -t 30 number <"$fifo" && [ -n "$number" ]; then
      break
    fi
    echo "Xvfb did not answer (attempt $attempt)" >>"$log"
    end_xvfb
    number=""
    sleep 1
  done
  rm -f "$fifo"
  if [ -z "$number" ]; then
    echo "Xvfb did not start; see $log" >&2
    return 1
  fi
  echo "$number" >"$session_dir/display"
  export DISPLAY=":$number"
}

create_prefix() {
  # Created with DISPLAY set: a first windowing process without a display
  # breaks every later dialog of that wine session.
  "$WINE" wineboot --init >>"$log" 2>&1 </dev/null
  "$WINESERVER" -w
  # A virtual desktop gives windows frames, captions and a notification area.
  "$WINE" reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d "$desktop_name" /f >>"$log" 2>&1 </dev/null
  "$WINE" reg add 'HKCU\Software\Wine\Explorer\Desktops' /v "$desktop_name" /d "$desktop_size" /f \
    >>"$log" 2>&1 </dev/null
  "$WINESERVER" -w
  touch "$WINEPREFIX/.ready"
}

apply_window_settings() {
  # Fixed DPI, font substitutes and no theme for the window tests; applied
  # again whenever the settings file changes, also to an existing prefix.
  local settings="$(dirname "$0")/window/prefix.reg"
  local stamp="$WINEPREFIX/.window-settings"
  local sum
  sum=$(sha256sum "$settings" | cut -d' ' -f1)
  if [ "$(cat "$stamp" 2>/dev/null)" != "$sum" ]; then
    "$WINE" regedit /S "$(winepath_of "$settings")" >>"$log" 2>&1 </dev/null
    "$WINESERVER" -w
    echo "$sum" >"$stamp"
  fi
  # The caption buttons' glyphs come from wine's own symbol font, which this
  # wine build does not find where Debian installs it: without it the close
  # button shows a letter where Windows shows a cross.
  local fonts="$WINEPREFIX/drive_c/windows/Fonts"
  if [ -f /usr/share/wine/fonts/marlett.ttf ] && [ ! -f "$fonts/marlett.ttf" ]; then
    mkdir -p "$fonts"
    cp /usr/share/wine/fonts/marlett.ttf "$fonts/"
  fi
}

desktop_running() {
  # ("": any desktop of this prefix, also the one wine starts by itself.)
  local name=${1-=$desktop_name}
  [ -n "$(session_pids --command "explorer.exe /desktop$name")" ]
}

start_desktop() {
  # The virtual desktop's process lives as long as the session. Left to the
  # first program that needs it, it would inherit that test's output pipes
  # and hold them until the session's last window closed, and ctest waits
  # for the pipes: the test would seem to hang after passing. Right after
  # the services start it sometimes ends during its start-up: tried again.
  # A start that ended is tried again at once (a second after its process
  # is gone), not after the whole wait; one that still runs has a minute,
  # which a busy machine's start stays far within.
  local attempt wait launcher gone
  for attempt in 1 2 3; do
    setsid "$WINE" explorer.exe "/desktop=$desktop_name,$desktop_size" >>"$log" 2>&1 </dev/null 9>&- &
    launcher=$!
    gone=0
    for wait in $(seq 1 120); do
      sleep 0.5
      if desktop_running; then
        sleep 2
        # Still there once its window is made: it stays.
        desktop_running && return 0
      fi
      # Ours ended: the desktop wine started for the services' first
      # program was still there. Tried again once that one is gone too.
      if process_ended "$launcher" && ! desktop_running ""; then
        gone=$((gone + 1))
        [ "$gone" -lt 2 ] || break
      fi
    done
    echo "the desktop's process ended at its start (attempt $attempt)" >>"$log"
  done
  # The tests still run: the first that needs the desktop starts it.
  echo "the desktop did not start; see $log" >&2
  return 0
}

# Whether a background process of this script has ended: it is no longer
# among the shell's running jobs (which the shell keeps until it reaps one;
# the number alone may name another process by then).
process_ended() {
  local running
  running=" $(jobs -rp | tr '\n' ' ') "
  [[ $running != *" $1 "* ]]
}

winepath_of() {
  # regedit reads DOS paths; Z: is the root of the Unix file system.
  echo "Z:$(readlink -f "$1" | tr / '\\')"
}

case "$action" in
  start)
    exec 9>"$build_dir/wine-session.lock"
    flock -w 600 9
    stop_session
    start_xvfb
    if [ ! -f "$WINEPREFIX/.ready" ]; then
      rm -rf "$WINEPREFIX"
      create_prefix
    fi
    apply_window_settings
    setsid "$WINESERVER" -p >>"$log" 2>&1 </dev/null 9>&-
    # The first program starts wine's background services; let that happen
    # here, with our output detached, so they never hold a test's pipes.
    setsid "$WINE" cmd /c exit >>"$log" 2>&1 </dev/null 9>&- || true
    start_desktop
    echo "wine session on DISPLAY=$DISPLAY, prefix $WINEPREFIX"
    ;;
  stop)
    stop_session
    echo "wine session stopped"
    ;;
  *)
    echo "usage: $0 start|stop <build-dir>" >&2
    exit 2
    ;;
esac
