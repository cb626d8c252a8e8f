"""Whether wine can take the build tree's path. Wine runs render_page.exe
from <build>/bin and keeps the job's session in <build>/main-job-session
(its prefix, its working folders), each path named to Windows through the
Z: drive. A character no Windows path holds (* ? " < > |), a backslash (a
separator there) or a control character (a newline, a tab) in it, and wine
cannot make the prefix or open the program: the session never starts. Bytes
that are not UTF-8 start the session, but the program cannot load its
libraries by their paths. A colon, DEL and UTF-8 letters work.

Its length: past Windows' 260 characters wine would not open the job's
working folder nor find the program's libraries, so the session's prefix
names both with drives of their own (keeper.py); past about a thousand
bytes wine cannot make the prefix at all (it aborts in wineboot). Paths up
to MOST_BYTES were tried and work."""

from say import Refusal

WINDOWS_FORBIDS = '*?"<>|\\'
NAMED = {"\n": b"a newline", "\t": b"a tab"}
MOST_BYTES = 900


def _listed(words):
    """`a`, `a and b`, `a, b and c`."""
    if len(words) == 1:
        return words[0]
    return b", ".join(words[:-1]) + b" and " + words[-1]


def cannot_take(path):
    """What in `path` (bytes) wine cannot take, in words, each once in the
    order they first come; empty when nothing."""
    found = []
    try:
        text = path.decode("utf-8")
    except UnicodeDecodeError:
        found.append(b"bytes that are not UTF-8")
        # The rest is still looked at: the bytes that are no UTF-8 read as
        # U+FFFD, which is none of the others.
        text = path.decode("utf-8", "replace")
    for char in text:
        if char in WINDOWS_FORBIDS:
            words = char.encode()
        elif ord(char) < 0x20:
            words = NAMED.get(char, b"control character 0x%02x" % ord(char))
        else:
            continue
        if words not in found:
            found.append(words)
    return found


def check(build_dir):
    """Refuses a build tree whose path wine cannot take: every job there
    would fail, and only after the build and a try at the session."""
    if len(build_dir) > MOST_BYTES:
        raise Refusal(b"the build tree ", build_dir, b" is at a path of %d bytes, longer than the %d wine can make its "
                      b"prefix under: work from a checkout at a shorter path, or name a build tree at one in "
                      b"MAIN_JOB_BUILD" % (len(build_dir), MOST_BYTES))
    found = cannot_take(build_dir)
    if found:
        raise Refusal(b"the build tree ", build_dir, b" is at a path wine cannot take (it holds ", _listed(found),
                      b"): wine runs render_page.exe and its session from there; work from a checkout whose path "
                      b"holds none of * ? \" < > | \\, control characters or bytes that are not UTF-8, or name a "
                      b"build tree at such a path in MAIN_JOB_BUILD")
