"""The main job's wine session ends itself when no job has run in it for
its idle time: this program, started with the session's server, watches
the session and ends it then.

    python3 tools/main_job/idle_end.py <session folder> <idle seconds> <server pid>

The server runs without a time of its own: were it to end itself at its
idle time, it could end between a job's start finding it running and the
job's program reaching it. The end is taken here under the session's start
lock, which a job's start holds, and only while no job holds the jobs lock
(a job holds it from its start to its end): a job that comes as the
session ends waits for that end, then starts a fresh session; one that
came first keeps the session up.

It ends as soon as the server ends otherwise (`--stop`, a kill)."""

import fcntl
import os
import select
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.realpath(__file__))
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(HERE)), "testing", "harness"))
import wine_processes  # noqa: E402

# How often it looks whether a job holds the session.
LOOK_SECONDS = 1.0
SCRIPT = os.path.join(os.path.dirname(HERE), "main-job-session.sh")


def _lock(folder, name):
    return os.open(os.path.join(folder, name), os.O_WRONLY | os.O_CREAT | os.O_CLOEXEC, 0o644)


def _idle(jobs_fd):
    """Whether no job holds the session: true with the jobs lock taken
    (the caller lets it go)."""
    try:
        fcntl.flock(jobs_fd, fcntl.LOCK_EX | fcntl.LOCK_NB)
    except BlockingIOError:
        return False
    return True


def _say(text):
    print("idle end: %s" % text, flush=True)


def _end_session(folder):
    """Ends the session as `stop` does (the caller holds its locks): the
    session script's `stop-held`, whose every wait is bounded."""
    build = os.path.dirname(folder)
    status = subprocess.run(["bash", SCRIPT, "stop-held", build], stdin=subprocess.DEVNULL).returncode
    if status != 0:
        _say("the session did not end (stop-held: status %d)" % status)


def watch(folder, idle, server):
    """Watches the session whose server is `server` (a wine_processes
    Process); returns once the server ended, here or otherwise."""
    server_fd = wine_processes.handle(server)
    if server_fd is None:
        return
    jobs_fd = _lock(folder, b"jobs.lock")
    start_fd = _lock(folder, b"start.lock")
    # Idle counts from the first look that found no job after one that
    # found one: the job ended in between, so the session stays up at least
    # its idle time after it.
    last_seen = time.monotonic()
    seen = False
    while True:
        wait = LOOK_SECONDS if seen else max(0.0, min(LOOK_SECONDS, last_seen + idle - time.monotonic()))
        if select.select([server_fd], [], [], wait)[0]:
            return
        if not _idle(jobs_fd):
            seen = True
            continue
        fcntl.flock(jobs_fd, fcntl.LOCK_UN)
        if seen:
            last_seen, seen = time.monotonic(), False
            continue
        if time.monotonic() - last_seen < idle:
            continue
        # No job starts while the start lock is held here; one that holds
        # the jobs lock already keeps the session.
        fcntl.flock(start_fd, fcntl.LOCK_EX)
        try:
            if select.select([server_fd], [], [], 0)[0]:
                return
            if not _idle(jobs_fd):
                seen = True
                continue
            _say("no job for %d s: the session ends" % idle)
            _end_session(folder)
            return
        finally:
            fcntl.flock(jobs_fd, fcntl.LOCK_UN)
            fcntl.flock(start_fd, fcntl.LOCK_UN)


def main(argv):
    if len(argv) != 3 or not argv[1].isdigit() or not argv[2].isdigit():
        print("usage: idle_end.py <session folder> <idle seconds> <server pid>", file=sys.stderr)
        return 2
    server = wine_processes.process(int(argv[2]))
    if server is None or server.kind != "server":
        _say("process %s is not a wine server: nothing to watch" % argv[2])
        return 1
    watch(os.fsencode(argv[0]), int(argv[1]), server)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
