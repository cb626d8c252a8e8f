#!/usr/bin/python3
"""Which processes belong to a wine session. A session is what wine keys a
server by: the prefix folder itself (its device and inode, whatever path,
link, bind mount, trailing slash or later move names it). Its processes are
wine's own programs, known by their executable (the server, and the loader
with every Windows program it runs): a server by the folder it works in,
which wine names server-<device>-<inode> after the prefix wherever it puts
that folder (a runtime folder /run/user/UID, or one under TMPDIR that the
prefix points to); a program by the folder its WINEPREFIX names. A process
that only inherited the variables (a shell, the main job, a user's own
program) is not the session's, whatever its command line holds; nor is a
wine process of another prefix, whatever its path has in common with this
one (`main.1` is not `main-1`, `main[2]` is a name, not a pattern).

    wine_processes.py pids <prefix> [--server | --command TEXT]
        the session's processes, oldest first, one a line: every one, its
        servers, or the programs whose command line holds TEXT
    wine_processes.py started <pid> [<parent>]
        when process <pid> started (clock ticks since the machine's start),
        if it runs, and is a child of <parent> when one is given (a script's
        background child, which ended if it is not)
    wine_processes.py end <pid> <started>
        SIGTERM to process <pid> if it is still the one that started then,
        SIGKILL when it outlives END_SECONDS; returns once it has ended

The session scripts (wine-env.sh's session_pids), the main job's session,
its keeper and --stop, and the test command's run ask here and nowhere
else; the session and fixture scripts end a process they started, noted
with its start time, through `end`.
"""
import os
import re
import select
import signal
import sys
import time

WINE_DIR = b"/usr/lib/wine"
# Debian's `wineserver` is a script that runs one of these.
SERVERS = (b"wineserver64", b"wineserver32")
# The loader; every Windows program runs as it (/proc/PID/exe names it).
LOADERS = (b"wine64", b"wine64-preloader", b"wine", b"wine-preloader")
# How long killed processes have to be gone.
END_SECONDS = 10


# The folder a server works in: server-<device>-<inode> of its prefix, in
# hexadecimal; the folder that holds it is wine's to choose.
SERVER_FOLDER = re.compile(rb"server-([0-9a-f]+)-([0-9a-f]+)")


class Process:
    """One wine process: its pid, `server` or `program`, the session it is
    of (see key), when it started (clock ticks since the machine's start)
    and its command line."""

    def __init__(self, pid, kind, session, started, command):
        self.pid, self.kind, self.session, self.started, self.command = pid, kind, session, started, command

    def __repr__(self):
        return "Process(%d, %s, %r)" % (self.pid, self.kind, self.session)


def folder(path):
    """A folder's identity (device, inode), or None when it cannot be read."""
    try:
        found = os.stat(path)
    except (OSError, ValueError):
        return None
    return (found.st_dev, found.st_ino)


def key(prefix):
    """The session on `prefix`: the prefix's folder, or None when it cannot
    be read (then no session runs there)."""
    return folder(prefix)


def stat_fields(pid):
    """The fields of /proc/<pid>/stat after the program's name (the state
    first, then the parent, ...), or None when the process is gone."""
    try:
        with open(b"/proc/%d/stat" % pid, "rb") as f:
            return f.read().rsplit(b")", 1)[1].split()
    except OSError:
        return None


def started(pid):
    """When process `pid` started, or None when it is gone."""
    fields = stat_fields(pid)
    try:
        return int(fields[19]) if fields else None
    except (IndexError, ValueError):
        return None


def _kind(pid, wine_dir):
    try:
        exe = os.readlink(b"/proc/%d/exe" % pid)
    except OSError:
        return None
    # An executable replaced since the process started (an upgrade) still names it.
    if exe.endswith(b" (deleted)"):
        exe = exe[:-len(b" (deleted)")]
    folder_name, name = os.path.split(exe)
    if folder_name != wine_dir:
        return None
    if name in SERVERS:
        return "server"
    if name in LOADERS:
        return "program"
    return None


def _environment(pid):
    try:
        with open(b"/proc/%d/environ" % pid, "rb") as f:
            entries = f.read().split(b"\0")
    except OSError:
        return None
    return dict(entry.partition(b"=")[::2] for entry in entries if b"=" in entry)


def variable(pid, name):
    """Variable `name` (bytes) of process `pid`'s environment as it started,
    or None when it has none (or is gone)."""
    environment = _environment(pid)
    return environment.get(name) if environment else None


def cwd(pid):
    """The folder process `pid` works in, as /proc names it: that folder
    itself, wherever it moves."""
    return b"/proc/%d/cwd" % pid


def server_folder_name(wanted):
    """The name of the folder a server of the session whose prefix folder
    is `wanted` (device, inode) works in."""
    return b"server-%x-%x" % wanted


def server_key(pid):
    """A server's session, read off the folder it works in (which follows
    its prefix through a move), or None while it has not settled there."""
    try:
        name = os.path.basename(os.readlink(cwd(pid)))
    except OSError:
        return None
    named = SERVER_FOLDER.fullmatch(name)
    if not named:
        return None
    return (int(named.group(1), 16), int(named.group(2), 16))


def server_folder_gone(pid):
    """Whether the folder server `pid` works in (its socket's) was removed:
    wine's programs no longer find that server, and start another."""
    try:
        return os.stat(cwd(pid)).st_nlink == 0
    except OSError:
        return False


def _program_session(pid, environment):
    """A program's session: the folder its WINEPREFIX names now (a relative
    prefix from the folder it works in)."""
    prefix = environment.get(b"WINEPREFIX")
    if not prefix:
        return None
    if not prefix.startswith(b"/"):
        prefix = os.path.join(cwd(pid), prefix)
    return folder(prefix)


def process(pid, wine_dir=WINE_DIR):
    """Process `pid` as a wine process, or None when it is not one (or gone)."""
    return _process(pid, os.path.realpath(wine_dir))


def _process(pid, wine_dir):
    kind = _kind(pid, wine_dir)
    if kind is None:
        return None
    environment = _environment(pid)
    when = started(pid)
    try:
        with open(b"/proc/%d/cmdline" % pid, "rb") as f:
            command = f.read().replace(b"\0", b" ").rstrip()
    except OSError:
        return None
    if environment is None or when is None:
        return None
    session_of = (server_key(pid) if kind == "server" else None) or _program_session(pid, environment)
    if session_of is None:
        return None
    return Process(pid, kind, session_of, when, command)


def every(wine_dir=WINE_DIR):
    """Every wine process of the machine, whatever its session."""
    found = []
    wine_dir = os.path.realpath(wine_dir)
    for name in os.listdir(b"/proc"):
        if name.isdigit():
            one = _process(int(name), wine_dir)
            if one is not None:
                found.append(one)
    return found


def session(prefix, wine_dir=WINE_DIR):
    """The processes of the session on `prefix` (bytes), oldest first."""
    return of_key(key(prefix), wine_dir)


def of_key(wanted, wine_dir=WINE_DIR):
    """The processes of the session whose prefix folder is `wanted` (device,
    inode), oldest first: also while no path names that folder any more."""
    if wanted is None:
        return []
    return sorted((p for p in every(wine_dir) if p.session == wanted), key=lambda p: (p.started, p.pid))


def servers(wanted, wine_dir=WINE_DIR):
    """The servers of the session whose prefix folder is `wanted`."""
    return [p for p in of_key(wanted, wine_dir) if p.kind == "server"]


def stale(processes):
    """Of one session's processes, those that wait on a server that ended:
    every one when no server runs, none while one does. (A program older
    than the server that runs may be the one that started it: wine's
    loader starts the server a moment after itself.)"""
    if any(p.kind == "server" for p in processes):
        return []
    return list(processes)


def handle(one):
    """A pidfd of `one` (a process found with its start time), still the
    process that was found (not a new one under its number), or None when
    it is gone."""
    return handle_of(one.pid, one.started)


def handle_of(pid, when):
    """A pidfd of process `pid` that started at `when` (clock ticks since
    the machine's start), or None when it is gone or its number is
    another's."""
    try:
        fd = os.pidfd_open(pid)
    except OSError:
        return None
    if started(pid) != when:
        os.close(fd)
        return None
    return fd


def signal_process(pidfd, number):
    """Sends `number` to the process of handle `pidfd`; whether it had not
    ended yet."""
    try:
        signal.pidfd_send_signal(pidfd, number)
    except ProcessLookupError:
        return False
    return True


def persistent(pid):
    """Whether server `pid` stays up for good (`wineserver -p`, its last
    persistence option with no time): nothing but a signal ends it."""
    try:
        with open(b"/proc/%d/cmdline" % pid, "rb") as f:
            args = f.read().split(b"\0")
    except OSError:
        return False
    last = None
    for arg in args[1:]:
        if arg.startswith(b"--persistent") or (arg.startswith(b"-p") and not arg.startswith(b"--")):
            last = arg
    return last in (b"-p", b"--persistent")


def end_session(wanted, seconds=END_SECONDS):
    """Ends the session whose prefix folder is `wanted`: its servers with
    SIGINT (wine's server then ends every program it serves), killed when
    they do not end within `seconds`, then its programs left waiting on
    them. Returns the servers it found and the processes still running."""
    found = servers(wanted)
    for one in end(found, signal.SIGINT, seconds):
        end([one])
    return found, end(stale(of_key(wanted)))


def end(processes, number=signal.SIGKILL, seconds=END_SECONDS):
    """Sends `number` to each process, through a handle that cannot reach
    another process under the same number, and waits until they have ended
    (a process that ended and waits for its parent counts as ended). Returns
    those still running after `seconds`."""
    handles = {}
    for one in processes:
        fd = handle(one)
        if fd is None:
            continue
        if not signal_process(fd, number):
            os.close(fd)
            continue
        handles[fd] = one
    deadline = time.monotonic() + seconds
    while handles:
        left = deadline - time.monotonic()
        if left <= 0:
            break
        for fd in select.select(list(handles), [], [], left)[0]:
            os.close(fd)
            del handles[fd]
    for fd in handles:
        os.close(fd)
    return list(handles.values())


def main(argv):
    if len(argv) >= 2 and argv[0] == "pids":
        prefix = os.fsencode(argv[1])
        found = session(prefix)
        if argv[2:] == ["--server"]:
            found = [p for p in found if p.kind == "server"]
        elif len(argv) == 4 and argv[2] == "--command":
            found = [p for p in found if p.kind == "program" and os.fsencode(argv[3]) in p.command]
        elif len(argv) != 2:
            return _usage()
        for one in found:
            print(one.pid)
        return 0
    if argv[:1] == ["started"] and len(argv) in (2, 3) and all(n.isdigit() for n in argv[1:]):
        fields = stat_fields(int(argv[1]))
        if not fields or fields[0] == b"Z" or argv[2:] not in ([], [fields[1].decode()]):
            return 1
        print(int(fields[19]))
        return 0
    if len(argv) == 3 and argv[0] == "end" and argv[1].isdigit() and argv[2].isdigit():
        one = Process(int(argv[1]), None, None, int(argv[2]), b"")
        return 1 if end(end([one], signal.SIGTERM), signal.SIGKILL) else 0
    return _usage()


def _usage():
    print("usage: wine_processes.py pids <prefix> [--server | --command TEXT]\n"
          "       wine_processes.py started <pid> [<parent>]\n"
          "       wine_processes.py end <pid> <started>", file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
