"""Wine's pointer from a prefix to its server's folder. Where no login's
runtime folder is, wine keeps the server's folder in a folder it makes
under TMPDIR (wine-XXXXXX, its user's, 0700) and names it in the prefix's
file `wineserver`, which every later wine process of the prefix follows.
A prefix handed over to another user (a clone `chown -R` to them, a build
tree copied from another user's) still names its former user's folder,
which wine refuses for good ("wineserver: /tmp/wine-XXXXXX is not owned
by you"). The prefix is the job's own: such a pointer goes before the
session starts, and wine makes a folder of the user's own."""

import os
import stat

from names import user_name

POINTER = b"wineserver"


def mend(prefix, tmp):
    """Removes the pointer of `prefix` when the folder it names under `tmp`
    is not a folder of this user's (wine's test: its owner is the user);
    what it named, in words, or None when it was left."""
    pointer = os.path.join(prefix, POINTER)
    try:
        with open(pointer, "rb") as f:
            name = f.read().strip()
    except FileNotFoundError:
        return None
    if not name or b"/" in name or name in (b".", b".."):
        return None
    folder = os.path.join(tmp, name)
    try:
        st = os.lstat(folder)
    except FileNotFoundError:
        # Wine makes a missing one again itself.
        return None
    if stat.S_ISDIR(st.st_mode) and st.st_uid == os.getuid():
        return None
    os.unlink(pointer)
    return folder + b", " + user_name(st.st_uid, b"user %d") + b"'s"
