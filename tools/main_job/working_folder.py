"""The folder the job was started in, when it was removed before the start
(a shell still stood in it): a relative name then names nothing, so each
one the job takes, from its command line or its environment, is refused,
naming it and the folder; the job moves to / at once, so that what it
starts (bash, cmake, wine) has a folder to start in. A job whose names are
all whole paths runs as from anywhere else."""

import os

from say import Refusal

# The names the job takes from its environment, each a path.
ENVIRONMENT = (b"TMPDIR", b"MAIN_JOB_BUILD")
DELETED = b" (deleted)"

_removed = None  # the removed folder's path, once the job left it


def leave_if_removed():
    """Moves to / when the folder the job was started in was removed;
    refuses a relative path in the job's environment then."""
    global _removed
    try:
        os.getcwd()
        return
    except FileNotFoundError:
        pass
    try:
        # The kernel still knows where it was.
        was = os.readlink(b"/proc/self/cwd")
        _removed = was[:-len(DELETED)] if was.endswith(DELETED) else was
    except OSError:
        _removed = b"its path unknown"
    os.chdir(b"/")
    for name in ENVIRONMENT:
        value = os.environb.get(name)
        if value:
            check(value, name + b"=" + value)


def check(given, shown=None):
    """Refuses a relative name when the folder it would be taken from was
    removed."""
    if _removed is not None and not given.startswith(b"/"):
        raise Refusal(shown or given, b": a relative name, but the folder the job was started in (", _removed,
                      b") was removed: give the whole path, or start the job in a folder that exists")
