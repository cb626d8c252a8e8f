"""`--stop`, and the end of a running keeper that a job or --stop asks
for: the keeper, asked through its process handle, ends its session; one
that does not end is killed, and its server with it."""

import fcntl
import os
import signal
import stat
import time

import keeper_log
import keeper_prefix
import keeper_state
import session_locks
import wine_processes
from keeper_steps import ended
from names import user_name
from say import line, message, reason

IDLE_DEFAULT = 600
# How long a keeper asked to end has before it is killed, and how long it
# usually takes.
KEEPER_END_SECONDS = 60
USUAL_END_SECONDS = 3


def wait_free(keeper_fd, waiting, seconds=KEEPER_END_SECONDS):
    """Waits until the keeper whose lock is `keeper_fd` has ended, saying
    `waiting` once it takes longer than a keeper's usual end; whether it
    did within `seconds`."""
    start = time.monotonic()
    said = False
    while not session_locks.free(keeper_fd):
        waited = time.monotonic() - start
        if waited > seconds:
            return False
        if not said and waited > USUAL_END_SECONDS:
            line(b"== waiting: ", waiting)
            said = True
        time.sleep(0.05)
    fcntl.flock(keeper_fd, fcntl.LOCK_UN)
    return True


def end_keeper(state, keeper_fd):
    """Asks the keeper to end its session and waits for that; one that does
    not end is killed (its server ends with it), and a server of its own
    that outlives it is killed too. True when all of it ended."""
    keeper = wine_processes.handle_of(state.keeper, state.keeper_started)
    if keeper is not None:
        for number in (signal.SIGTERM, signal.SIGCONT):
            wine_processes.signal_process(keeper, number)
        if not wait_free(keeper_fd, b"the wine session is ending"):
            message(b"the wine session's keeper (process %d) did not end within %d s: killed"
                    % (state.keeper, KEEPER_END_SECONDS))
            wine_processes.signal_process(keeper, signal.SIGKILL)
            wait_free(keeper_fd, b"the wine session's keeper to go", 10)
        # Its lock goes as it leaves: the process itself ends a moment after.
        if not ended(keeper, KEEPER_END_SECONDS):
            wine_processes.signal_process(keeper, signal.SIGKILL)
        os.close(keeper)
    server = wine_processes.handle_of(state.server, state.server_started) if state.own else None
    if server is not None:
        if not ended(server, KEEPER_END_SECONDS):
            wine_processes.signal_process(server, signal.SIGKILL)
        os.close(server)
    return session_locks.free(keeper_fd)


def stop(build_dir):
    """`--stop`: the session's keeper ends it (refused while a job runs)."""
    folder = os.path.join(build_dir, session_locks.FOLDER)
    if not os.path.isdir(folder):
        line(b"main-job: no wine session is running")
        return 0
    try:
        return _stop(folder)
    except OSError as error:
        return _cannot_take_locks(folder, error)


def _stop(folder):
    start_fd = session_locks.open_lock(folder, session_locks.START)
    try:
        session_locks.exclusive(start_fd, _start_held(folder))
        if session_locks.is_held(folder, session_locks.JOBS):
            idle = keeper_state.read_idle(folder)
            message(b"a job is running in the wine session: not stopped (it stops by itself %d s after the "
                    b"last job, or stop it when the job has ended)" % (IDLE_DEFAULT if idle is None else idle))
            return 1
        keeper_fd = session_locks.open_lock(folder, session_locks.KEEPER)
        try:
            if session_locks.free(keeper_fd):
                return _stop_without_keeper(folder)
            state = keeper_state.read(folder)
            if state is None or not end_keeper(state, keeper_fd):
                message(b"the wine session's keeper did not end (its log: ", os.path.join(folder, keeper_log.NAME),
                        b")")
                return 1
        finally:
            os.close(keeper_fd)
        # The prefix is the session's own: a server the session did not
        # start (a user's wine program's) ends too, with its programs.
        return _end_left(folder, b"main-job: the wine session stopped")
    finally:
        os.close(start_fd)


def _stop_without_keeper(folder):
    """No keeper runs: whatever runs on the prefix ends, a server there
    (a user's wine program's, an older checkout's session's) with the
    programs it serves, and programs left waiting on a server that ended."""
    return _end_left(folder, b"main-job: no wine session is running")


def _end_left(folder, said):
    """Ends what runs on the session's prefix, saying so (`said` when
    nothing does)."""
    servers, stuck = wine_processes.end_session(wine_processes.key(os.path.join(folder, keeper_prefix.PREFIX)))
    if stuck:
        message(b"processes on the wine session's prefix did not end: " + b" ".join(b"%d" % p.pid for p in stuck))
        return 1
    if servers:
        said += b" (it ended the wine server%s on its prefix that the session did not start, process %s, and the "\
                b"programs it served)" % (b"s" if len(servers) > 1 else b"", b", ".join(b"%d" % p.pid for p in servers))
    line(said)
    return 0


def _start_held(folder):
    """What --stop waits for when the session's start lock is held: a
    session that serves no job while the keeper its state names runs is
    ending (its idle time is up, or another --stop ends it), also once its
    server ended (the keeper then ends what that server served); otherwise
    it starts (the state is written once the session serves). Asked without
    taking a lock: the keeper's start takes its own."""
    starting = b"the wine session is starting: it is stopped once it serves"
    if session_locks.is_held(folder, session_locks.JOBS):
        return starting
    state = keeper_state.read(folder)
    if state is None:
        return starting
    keeper = wine_processes.handle_of(state.keeper, state.keeper_started)
    if keeper is None:
        return starting
    os.close(keeper)
    return b"the wine session is ending (its idle time is up, or another --stop): --stop waits for its end"


def _cannot_take_locks(folder, error):
    """--stop cannot open the session's lock files: another user's session,
    a folder its owner may not read, a read-only mount of the checkout."""
    st = os.stat(folder)
    if isinstance(error, PermissionError) and st.st_uid != os.getuid() and os.getuid() != 0:
        name = user_name(st.st_uid, b"user %d")
        message(b"the wine session in ", folder, b" is ", name, b"'s: only ", name, b" can stop it")
    elif isinstance(error, PermissionError) and not os.access(folder, os.R_OK | os.W_OK | os.X_OK):
        message(b"the wine session's folder ", folder, b" cannot be read (", reason(error), b": its mode is %04o): "
                b"not stopped" % stat.S_IMODE(st.st_mode))
    else:
        message(os.fsencode(error.filename) if error.filename else folder, b": cannot be opened (", reason(error),
                b"): --stop takes the wine session's locks there: not stopped")
    return 1

