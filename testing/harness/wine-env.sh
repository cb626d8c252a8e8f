# Sourced by the wine scripts: the environment of one build tree's wine session.
# $1: the build tree.
build_dir=$(cd "$1" && pwd)
session_dir="$build_dir/wine-session"
export WINEPREFIX="$build_dir/wineprefix"
export WINEARCH=win64
# Wine's own errors stay on: a program wine could not start then says why.
export WINEDEBUG=-all,err+all
# No Mono/Gecko install prompts; no debugger: a crash must end the program with a failure.
export WINEDLLOVERRIDES="mscoree,mshtml=;winedbg.exe=d"
# This wine build has no preloader to reserve, before anything else is
# mapped, the addresses every Windows process needs. The kernel puts the
# loader's heap anywhere in the gigabyte above the loader (0x7d000000), and
# about one start in eight thousand the heap covers the shared user data page at
# 0x7ffe0000: that process ends at once with status 1 ("failed to map the
# shared user data"), a test program before its first test, a program a test
# starts with a failed CreateProcess. Without address-space randomisation the
# heap starts right after the loader, far below that page. Where the machine
# refuses to turn it off (some container profiles), wine runs as it is.
if setarch x86_64 --addr-no-randomize true 2>/dev/null; then
  WINE="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/wine64-steady.sh"
else
  WINE=/usr/lib/wine/wine64
fi
WINESERVER=/usr/lib/wine/wineserver
if [ -f "$session_dir/display" ]; then
  export DISPLAY=":$(cat "$session_dir/display")"
fi

# The processes of this session, oldest first (wine_processes.py beside
# this file says which they are: wine's own programs on this prefix
# folder, whatever path names it, never a process that only inherited the
# variable nor one of another tree's prefix): every one; with --server its
# servers; with --command TEXT the programs whose command line holds TEXT.
# The system's interpreter where there is one: a version manager's shim
# takes a second or more to start.
wine_processes=(python3 "$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/wine_processes.py")
[ ! -x /usr/bin/python3 ] || wine_processes[0]=/usr/bin/python3
session_pids() {
  "${wine_processes[@]}" pids "$WINEPREFIX" "$@"
}
