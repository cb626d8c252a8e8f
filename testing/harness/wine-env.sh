# Sourced by the wine scripts: the environment of one build tree's wine session.
# $1: the build tree.
build_dir=$(cd "$1" && pwd)
session_dir="$build_dir/wine-session"
export WINEPREFIX="$build_dir/wineprefix"
export WINEARCH=win64
export WINEDEBUG=-all
# No Mono/Gecko install prompts; no debugger: a crash must end the program with a failure.
export WINEDLLOVERRIDES="mscoree,mshtml=;winedbg.exe=d"
WINE=/usr/lib/wine/wine64
WINESERVER=/usr/lib/wine/wineserver
if [ -f "$session_dir/display" ]; then
  export DISPLAY=":$(cat "$session_dir/display")"
fi
