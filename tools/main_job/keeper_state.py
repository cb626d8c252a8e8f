"""What the session's keeper and its jobs tell each other through files in
the session folder:

- `keeper`: the keeper's and its server's processes, written once its
  session serves and removed at its end. Read only while its keeper.lock
  is held (the keeper runs); each process named is checked against the
  start time noted, so that a number taken again since is never taken for
  it.
- `idle`: the session's idle time in seconds, the last job's."""

import os
from collections import namedtuple

NAME = b"keeper"
IDLE = b"idle"

State = namedtuple("State", "keeper keeper_started server server_started own")


def _replace(folder, name, text, dir_fd=None):
    """Writes `name` in `folder` whole, so that no reader finds it half made."""
    part = os.path.join(folder, name + b".part")
    fd = os.open(part, os.O_WRONLY | os.O_CREAT | os.O_TRUNC | os.O_CLOEXEC, 0o644, dir_fd=dir_fd)
    with open(fd, "wb") as f:
        f.write(text)
    os.replace(part, os.path.join(folder, name), src_dir_fd=dir_fd, dst_dir_fd=dir_fd)


def write(session_fd, state):
    text = b"%d %d %d %d %d\n" % (state.keeper, state.keeper_started, state.server, state.server_started,
                                  1 if state.own else 0)
    _replace(b"", NAME, text, dir_fd=session_fd)


def write_idle(folder, seconds):
    """Sets the session's idle time (a job's MAIN_JOB_IDLE, checked)."""
    _replace(folder, IDLE, b"%s\n" % seconds)


def read_idle(folder, dir_fd=None):
    """The session's idle time in seconds, or None when none was set."""
    try:
        with open(os.open(os.path.join(folder, IDLE), os.O_RDONLY | os.O_CLOEXEC, dir_fd=dir_fd), "rb") as f:
            return int(f.read().strip())
    except (OSError, ValueError):
        return None


def read(folder):
    """The keeper's state in session folder `folder`, or None."""
    try:
        with open(os.path.join(folder, NAME), "rb") as f:
            fields = [int(x) for x in f.read().split()]
    except (OSError, ValueError):
        return None
    if len(fields) != 5:
        return None
    return State(fields[0], fields[1], fields[2], fields[3], fields[4] == 1)


def remove(session_fd, keeper):
    """Removes the state, when it is keeper `keeper`'s."""
    try:
        with open(os.open(NAME, os.O_RDONLY | os.O_CLOEXEC, dir_fd=session_fd), "rb") as f:
            mine = f.read().split()[:1] == [b"%d" % keeper]
        if mine:
            os.unlink(NAME, dir_fd=session_fd)
    except OSError:
        pass

