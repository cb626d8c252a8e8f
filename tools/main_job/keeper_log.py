"""The session's log, session.log in its folder: the keeper's standard
output and error, where its lines and what wine's programs it runs say
go. It stays under LOG_BYTES (under a file size limit it keeps, under
half that limit): once past that, it starts afresh and the part before
is kept as session.log.old (the one before that goes). A line the log
cannot take (a full disk) is lost, and the keeper goes on."""

import os
import sys
import time

NAME = b"session.log"
OLD = b"session.log.old"
LOG_BYTES = 1 << 20


class Log:
    def __init__(self, session_fd):
        self.session_fd = session_fd
        # The file size limit the keeper keeps, or None.
        self.bytes = None

    def line(self, text):
        self.bound()
        text = "%s keeper %d: %s\n" % (time.strftime("%H:%M:%S"), os.getpid(), text)
        try:
            os.write(1, text.encode("utf-8", "surrogateescape"))
        except OSError:
            pass

    def size(self):
        """How much the log holds now (what the keeper wrote is in it)."""
        sys.stdout.flush()
        return os.fstat(1).st_size

    def since(self, offset):
        """What the log took past `offset` (the log the keeper writes, by
        its descriptor, whatever its name now holds)."""
        try:
            with open(b"/proc/self/fd/1", "rb") as log:
                log.seek(offset)
                return log.read(65536).decode("utf-8", "replace")
        except OSError:
            return ""

    def bound(self):
        """Starts the log afresh once it is past LOG_BYTES (also when its
        name went: what the keeper writes then would grow a removed file)."""
        try:
            if os.fstat(1).st_size < (LOG_BYTES if self.bytes is None else min(LOG_BYTES, self.bytes // 2)):
                return
            try:
                named = os.stat(NAME, dir_fd=self.session_fd)
            except FileNotFoundError:
                named = None
            if named is not None and os.path.samestat(named, os.fstat(1)):
                os.replace(NAME, OLD, src_dir_fd=self.session_fd, dst_dir_fd=self.session_fd)
            fresh = os.open(NAME, os.O_WRONLY | os.O_APPEND | os.O_CREAT | os.O_CLOEXEC, 0o644,
                            dir_fd=self.session_fd)
        except OSError:
            return
        sys.stdout.flush()
        os.dup2(fresh, 1)
        os.dup2(fresh, 2)
        os.close(fresh)
