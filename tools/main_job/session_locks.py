"""The locks of the main job's wine session, files in its session folder
(<build>/main-job-session), which the jobs and the session's keeper share:

- start.lock (flock, exclusive): one start, idle end or stop of the session
  at a time. Its holder is whoever does that work: a keeper that starts
  the session holds it (the descriptor the job handed it) until the session
  serves, whatever happens to the job that asked.
- keeper.lock (flock, exclusive): held by the session's keeper for as long
  as it runs; free means no keeper, and so no session.
- jobs.lock (read lock): held by each job from its start to its end; while
  one is held the session does not end at its idle time and --stop refuses.
- serving.lock (read lock): held by each job from the moment its session
  serves it to its end; the session is not started again under it.

The read locks are open file description locks, which nobody takes for
writing: the keeper and --stop only ask whether one is held (F_OFD_GETLK),
so that asking never makes a job wait or look like one."""

import fcntl
import os
import struct

from say import line

# The session folder, in the build tree.
FOLDER = b"main-job-session"
START = b"start.lock"
KEEPER = b"keeper.lock"
JOBS = b"jobs.lock"
SERVING = b"serving.lock"

# struct flock: l_type, l_whence, l_start, l_len, l_pid (and its padding).
_FLOCK = "hhqqi4x"


def open_lock(folder, name, dir_fd=None):
    """The lock file `name` of the session folder (made when missing)."""
    return os.open(os.path.join(folder, name), os.O_RDWR | os.O_CREAT | os.O_CLOEXEC, 0o644, dir_fd=dir_fd)


def exclusive(fd, waiting):
    """Takes the flock on `fd`, saying `waiting` first when it has to wait
    (its holders hold it for a bounded time)."""
    try:
        fcntl.flock(fd, fcntl.LOCK_EX | fcntl.LOCK_NB)
    except BlockingIOError:
        line(b"== waiting: ", waiting)
        fcntl.flock(fd, fcntl.LOCK_EX)


def free(fd):
    """Whether nobody holds the flock on `fd`; when free it is taken (the
    caller closes `fd` or unlocks it)."""
    try:
        fcntl.flock(fd, fcntl.LOCK_EX | fcntl.LOCK_NB)
    except BlockingIOError:
        return False
    return True


def hold_read(fd):
    """A read lock on `fd`, held until it is closed. Nobody takes these for
    writing, so it never waits."""
    fcntl.fcntl(fd, fcntl.F_OFD_SETLKW, struct.pack(_FLOCK, fcntl.F_RDLCK, os.SEEK_SET, 0, 0, 0))


def read_held(fd):
    """Whether anybody holds a read lock on the file of `fd`, asked without
    taking one."""
    answer = fcntl.fcntl(fd, fcntl.F_OFD_GETLK, struct.pack(_FLOCK, fcntl.F_WRLCK, os.SEEK_SET, 0, 0, 0))
    return struct.unpack(_FLOCK, answer)[0] != fcntl.F_UNLCK


def is_held(folder, name):
    """Whether anybody holds a read lock on lock file `name` in `folder`,
    asked without taking one."""
    fd = open_lock(folder, name)
    try:
        return read_held(fd)
    finally:
        os.close(fd)


def wait_unheld(fd):
    """Waits until nobody holds a read lock on the file of `fd` (a write
    lock, let go at once: the caller holds the start lock, so no job takes
    a read lock meanwhile)."""
    fcntl.fcntl(fd, fcntl.F_OFD_SETLKW, struct.pack(_FLOCK, fcntl.F_WRLCK, os.SEEK_SET, 0, 0, 0))
    fcntl.fcntl(fd, fcntl.F_OFD_SETLK, struct.pack(_FLOCK, fcntl.F_UNLCK, os.SEEK_SET, 0, 0, 0))


def held_read(folder, name):
    """An open descriptor of lock file `name` in `folder` with a read lock
    on it, or None when the folder is gone."""
    try:
        fd = open_lock(folder, name)
    except FileNotFoundError:
        return None
    try:
        hold_read(fd)
    except BaseException:
        os.close(fd)
        raise
    return fd
