"""What wakes the session's keeper while it keeps its session: changes in
the folders it watches (inotify), so that it costs nothing while nothing
happens. A watch is on a folder itself (named through a descriptor or a
process's working folder), so it stays on that folder wherever it moves."""

import ctypes
import os
import struct

# inotify(7)'s event bits.
OPEN = 0x20
CLOSE_WRITE = 0x08
CLOSE_NOWRITE = 0x10
DELETE = 0x200
MOVED_FROM = 0x40
MOVED_TO = 0x80
CREATE = 0x100
OVERFLOW = 0x4000
_HEAD = struct.Struct("iIII")

_libc = ctypes.CDLL(None, use_errno=True)


class Watches:
    """An inotify instance: `fd` is readable when something changed;
    `changes()` reads what (the watch, its event bits and the name in the
    folder)."""

    def __init__(self):
        self.fd = _checked(_libc.inotify_init1(os.O_NONBLOCK | os.O_CLOEXEC))

    def add(self, path, mask):
        """Watches the folder `path` names now for `mask`; the watch's number."""
        return _checked(_libc.inotify_add_watch(self.fd, path, mask))

    def changes(self):
        """What changed since the last call: (watch, bits, name) each; an
        overflow (too many at once) comes as watch -1."""
        found = []
        while True:
            try:
                data = os.read(self.fd, 65536)
            except BlockingIOError:
                return found
            at = 0
            while at < len(data):
                watch, bits, _, length = _HEAD.unpack_from(data, at)
                name = data[at + _HEAD.size:at + _HEAD.size + length].rstrip(b"\0")
                found.append((watch, bits, name))
                at += _HEAD.size + length


def _checked(result):
    """`result` of a call of the C library, raised as its error when it failed."""
    if result < 0:
        errno = ctypes.get_errno()
        raise OSError(errno, os.strerror(errno))
    return result
