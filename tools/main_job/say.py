"""The job's words: its lines and messages as bytes, so that a name of any
bytes (a newline, bytes that are no UTF-8) is shown exactly as given, the
standard streams they go to, and the ends a job can come to (a refusal, a
failure, a signal)."""

import os

STDIN, STDOUT, STDERR = 0, 1, 2


def keep_standard_numbers():
    """A standard stream the job was started without (closed: `>&-`) is
    /dev/null from the start on, so that the job runs with what is open, as
    cp does: no file the job opens can take the stream's number, where a
    program it starts would write its output into that file (or the job its
    messages). Called first thing."""
    for number, flags in ((STDIN, os.O_RDONLY), (STDOUT, os.O_WRONLY), (STDERR, os.O_WRONLY)):
        try:
            os.fstat(number)
        except OSError:
            # The lowest free number: the streams are taken in order.
            opened = os.open(os.devnull, flags)
            if opened != number:
                os.dup2(opened, number)
                os.close(opened)
            os.set_inheritable(number, True)


def as_bytes(text):
    """Text or bytes as bytes; names stay the bytes the file system holds."""
    return text if isinstance(text, bytes) else os.fsencode(text)


def put(number, data):
    """Writes `data` whole to the stream of that number, unbuffered (the
    job's lines and its program's output, which the job passes on, keep
    their order); the error that lost it, or None. A reader that went away
    (a closed pipe) is no error: nobody reads what is lost."""
    try:
        while data:
            data = data[os.write(number, data):]
    except BrokenPipeError:
        pass
    except OSError as error:
        return error
    return None


def line(*parts):
    """A line of the job's progress or summary on its standard output
    (`== render`); the error that lost it, or None."""
    return put(STDOUT, b"".join(as_bytes(part) for part in parts + (b"\n",)))


def message(*parts):
    """A line of the job's own on its error output: `main-job: ...` (where
    that is lost, there is nowhere left to say so)."""
    raw_error(b"main-job: ", *parts, b"\n")


def raw_error(*parts):
    put(STDERR, b"".join(as_bytes(part) for part in parts))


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


def named(error, path):
    """`error`, naming `path` where it names no file (the error of a write
    to a descriptor), for the job's message."""
    if error.filename is None:
        error.filename = path
    return error


def reason(error):
    """An OSError's reason in words ("No space left on device")."""
    return as_bytes(error.strerror or str(error))
