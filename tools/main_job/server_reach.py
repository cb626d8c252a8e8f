"""Which server a job's wine reaches on a prefix. Wine keys a server by the
prefix folder (server-<device>-<inode>) in a folder of the user's that it
chooses as it starts: this wine (Debian's wine 8) takes
/run/user/<uid>/wine wherever that runtime folder is, whatever
XDG_RUNTIME_DIR and TMPDIR say, and else the folder under TMPDIR that the
prefix's pointer file `wineserver` names (wine makes one, and the pointer,
when there is none). A job whose wine would look elsewhere than where the
session's server works does not reach it: its wine would start a second
server on the prefix (after a login made the runtime folder, from cron or
su without one, or with the socket folder removed)."""

import os
import stat

from server_pointer import POINTER
import wine_processes

RUNTIME = b"/run/user/%d"


def where(prefix, tmp):
    """The server folder this user's wine would connect to on `prefix` (its
    path), or None when it would make a new one (no pointer yet)."""
    found = wine_processes.folder(prefix)
    if found is None:
        return None
    name = wine_processes.server_folder_name(found)
    runtime = RUNTIME % os.getuid()
    try:
        if stat.S_ISDIR(os.stat(runtime).st_mode):
            return os.path.join(runtime, b"wine", name)
    except OSError:
        pass
    try:
        with open(os.path.join(prefix, POINTER), "rb") as f:
            pointed = f.read().strip()
    except OSError:
        return None
    if not pointed or b"/" in pointed:
        return None
    return os.path.join(tmp, pointed, name)


def reaches(pid, prefix, tmp):
    """Whether this user's wine on `prefix` reaches server `pid`: the folder
    it would look in is the one the server works in."""
    folder = where(prefix, tmp)
    mine = wine_processes.folder(folder) if folder else None
    return mine is not None and mine == wine_processes.folder(wine_processes.cwd(pid))
