"""The job's words: its lines and messages as bytes, so that a name of any
bytes (a newline, bytes that are no UTF-8) is shown exactly as given, and
the ends a job can come to (a refusal, a failure, a signal)."""

import os
import sys


def as_bytes(text):
    """Text or bytes as bytes; names stay the bytes the file system holds."""
    return text if isinstance(text, bytes) else os.fsencode(text)


def _write(stream, parts):
    data = b"".join(as_bytes(part) for part in parts)
    try:
        stream.flush()
        stream.buffer.write(data)
        stream.buffer.flush()
    except (BrokenPipeError, OSError):
        # Whoever read the job's output is gone: the job goes on and
        # still cleans up.
        pass


def line(*parts):
    """A line of the job's progress on its standard output (`== render`)."""
    _write(sys.stdout, parts + (b"\n",))


def message(*parts):
    """A line of the job's own on its error output: `main-job: ...`."""
    _write(sys.stderr, (b"main-job: ",) + parts + (b"\n",))


def raw_error(*parts):
    _write(sys.stderr, parts)


class JobEnd(Exception):
    """Ends the job with a message and a status; what it made is removed."""

    def __init__(self, status, *parts):
        super().__init__(b"".join(as_bytes(part) for part in parts))
        self.status = status
        self.text = self.args[0]


class Refusal(JobEnd):
    """A command line, image or output the job refuses before it starts."""

    def __init__(self, *parts):
        super().__init__(2, *parts)


class Failure(JobEnd):
    def __init__(self, *parts, status=1):
        super().__init__(status, *parts)


def reason(error):
    """An OSError's reason in words ("No space left on device")."""
    return as_bytes(error.strerror or str(error))
