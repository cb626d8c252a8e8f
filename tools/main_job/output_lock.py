"""One job at a time writes to an output: the lock a second job waits on.
An output is known by its folder's identity (device and inode) and its
name in it, not by a path's spelling: the same folder reached through a
link, a bind mount or a move is the same output, as the wine session is
known by its prefix folder."""

import fcntl
import hashlib
import os

from say import line


def identity(out):
    """What names the output `out` (its folder exists): the folder's
    device and inode and the file's name, as bytes."""
    folder = os.stat(os.path.dirname(out) or b".")
    return b"%d:%d:" % (folder.st_dev, folder.st_ino) + os.path.basename(out)


class OutputLock:
    """Held from the render to the job's end; a second job to the same
    output waits for the first, saying so (`shown`, the output as given)."""

    def __init__(self, session_folder, out, shown):
        folder = os.path.join(session_folder, b"outputs")
        os.makedirs(folder, exist_ok=True)
        name = hashlib.sha1(identity(out)).hexdigest()[:16].encode() + b".lock"
        self.fd = os.open(os.path.join(folder, name), os.O_WRONLY | os.O_CREAT | os.O_CLOEXEC, 0o644)
        try:
            fcntl.flock(self.fd, fcntl.LOCK_EX | fcntl.LOCK_NB)
        except BlockingIOError:
            line(b"== waiting for the other job writing ", shown)
            fcntl.flock(self.fd, fcntl.LOCK_EX)

    def release(self):
        if self.fd is not None:
            os.close(self.fd)
            self.fd = None
