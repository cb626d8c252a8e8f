"""The keeper of the main job's wine session: one process for each running
session, which starts it, keeps it and ends it, holding what it ends.

    keeper.py <session folder fd> <start lock fd> <report fd> <idle seconds>

A job that finds no keeper (keeper.lock free) starts one under the
session's start lock and hands it the lock's descriptor: the keeper holds
that lock for as long as the start runs, whatever becomes of the job, and
reports to the job on the pipe `report fd` (lines "say TEXT", then "ready"
or "failed TEXT"). Its wine environment is its own environment.

It holds the session folder, the build tree above it and the prefix by
open descriptors, and its server by a handle (a pidfd): the server it
started is its child, which wine's own SIGINT handling ends with every
program it serves, and which gets that signal too should the keeper die.
It never ends a server it did not start (one a user's wine program started
on the prefix, which the jobs use while it runs), but one that stays up for
good (`wineserver -p`, an older checkout's session), which nothing would
end, or one its wine does not reach, which would have it start a second
server on the prefix: that one it ends, with its programs, before it
starts its own. The server it starts carries its keeper's process and
start time in its environment, which no removal of the session's files
takes away: a keeper never takes up another keeper's server as a user's,
but waits for it to end (a keeper whose lock files were removed ends its
session, and the server of a keeper that died ends with it). All of that
is keeper_server.py.

It takes the limits a session needs (keeper_limits.py): a limit of the
job that started it never ends it. Its log, session.log, stays bounded
(keeper_log.py). While it keeps the session it waits on events alone (its
server's handle, changes in its folders and its server's, its signals,
and the time the idle end is due), so that it costs nothing while idle
(keeper_serve.py).

It ends the session:
- when no job has held the session for its idle time (the last job's
  MAIN_JOB_IDLE), under the start lock, so that a job is served whenever
  it starts;
- once the job that started it has ended, when it keeps a processor time
  or memory limit of that job's that it could not lift (new jobs wait
  meanwhile, and start a session of their own);
- when asked (SIGTERM from --stop);
- when its session folder, build tree or prefix is removed, at once;
- when wine can no longer find its server (the server's socket folder was
  removed, or another server runs on the prefix), once the jobs it serves
  have ended;
- when its server ended otherwise;
- once the jobs it serves have ended, when its lock files were removed or
  replaced (jobs then find no keeper, and the next one starts a session
  of its own, which waits for this one's end).
"""

import os
import sys

HERE = os.path.dirname(os.path.realpath(__file__))
sys.dont_write_bytecode = True
sys.path.insert(0, HERE)
sys.path.insert(1, os.path.join(os.path.dirname(os.path.dirname(HERE)), "testing", "harness"))

import keeper_log  # noqa: E402
import keeper_state  # noqa: E402
import session_locks  # noqa: E402
import wine_processes  # noqa: E402
from keeper_limits import Limits  # noqa: E402
from keeper_prefix import Prefix  # noqa: E402
from keeper_serve import Keeping  # noqa: E402
from keeper_server import SessionServer  # noqa: E402
from keeper_steps import Asked, Failed, Wakeup  # noqa: E402


class Keeper(SessionServer, Keeping):
    """The keeper: its start, its reports to the job that started it and
    its end; its server and its keeping of the session are the parts it is
    made of."""

    def __init__(self, session_fd, start_fd, report_fd, idle, keeper_fd):
        self.session_fd = session_fd
        self.keeper_fd = keeper_fd
        self.start_fd = start_fd
        self.report_fd = report_fd
        self.idle_default = idle
        self.log = keeper_log.Log(session_fd)
        self.wakeup = Wakeup()
        self.env = dict(os.environb)
        self.prefix = Prefix(session_fd, self.env, self.wakeup, self.say, self.log)
        self.limits = None
        self.build_fd = os.open(b"..", os.O_PATH | os.O_DIRECTORY | os.O_CLOEXEC, dir_fd=session_fd)
        self.prefix_fd = None
        self.prefix_key = None
        self.server = None  # the server it started (Popen), or None
        self.server_pid = None
        self.server_fd = None
        self.own = False

    # -- reporting to the job that started it ---------------------------------
    def _report(self, kind, text=""):
        if self.report_fd is None:
            return
        try:
            os.write(self.report_fd, ("%s %s\n" % (kind, text)).encode("utf-8", "surrogateescape"))
        except OSError:
            # The job went away: the start goes on for the next one.
            pass

    def say(self, text):
        self.log.line(text)
        self._report("say", text)

    def _done_reporting(self):
        os.close(self.report_fd)
        self.report_fd = None
        # The start is over: the next job's start may come.
        os.close(self.start_fd)
        self.start_fd = None

    # -- the start --------------------------------------------------------------
    def start(self):
        # The session serves every later job, whatever limits the job that
        # starts it has.
        self.limits = Limits()
        self.log.bytes = self.limits.file_bytes()
        for text in self.limits.said():
            self.log.line(text)
        alone = self.limits.first_job_only()
        if alone:
            self.say("== wine: the wine session keeps this job's limit of %s (it may not raise it): it serves "
                     "this job alone, and later jobs start their own" % alone)
        made = False
        if not self.prefix.ready():
            self._make_prefix()
            made = True
        self._open_prefix()
        self._serve_server()
        failure = self.prefix.probe()
        if failure and not made and self.own:
            self.say("== wine: wine cannot start in the job's prefix %s (%s): it is made again"
                     % (os.fsdecode(self.prefix.path), failure))
            self._end_server()
            self._make_prefix()
            self._open_prefix()
            self._serve_server()
            failure = self.prefix.probe()
        if failure:
            raise Failed("wine cannot start in the job's prefix %s: %s" % (os.fsdecode(self.prefix.path), failure))
        keeper_state.write(self.session_fd, keeper_state.State(
            os.getpid(), wine_processes.started(os.getpid()), self.server_pid, wine_processes.started(self.server_pid),
            self.own))

    def _make_prefix(self):
        """Makes the prefix afresh, unless a server it did not start runs
        on what is there."""
        others = wine_processes.servers(wine_processes.folder(self.prefix.through_fd()))
        if others:
            raise Failed("a wine server the job did not start (process %d) runs on the unfinished prefix %s"
                         % (others[0].pid, os.fsdecode(self.prefix.path)))
        failure = self.prefix.make()
        if failure:
            raise Failed(failure)

    def _open_prefix(self):
        if self.prefix_fd is not None:
            os.close(self.prefix_fd)
        self.prefix_fd = self.prefix.open()
        found = os.fstat(self.prefix_fd)
        self.prefix_key = (found.st_dev, found.st_ino)

    # -- the end ----------------------------------------------------------------
    def end(self, why):
        self.log.line("the session ends: %s" % why)
        self._end_server()
        keeper_state.remove(self.session_fd, os.getpid())



def main(argv):
    if len(argv) != 4 or not all(a.isdigit() for a in argv):
        print("usage: keeper.py <session folder fd> <start lock fd> <report fd> <idle seconds>", file=sys.stderr)
        return 2
    session_fd, start_fd, report_fd, idle = (int(a) for a in argv)
    for fd in (session_fd, start_fd, report_fd):
        os.set_inheritable(fd, False)
    # No child of the job that starts it, which waits only for this first
    # process: the keeper outlives the job, and a job waits for its own
    # children alone.
    if os.fork() > 0:
        os._exit(0)
    keeper_fd = session_locks.open_lock(b"", session_locks.KEEPER, dir_fd=session_fd)
    if not session_locks.free(keeper_fd):
        os.write(report_fd, b"failed another keeper keeps this session\n")
        return 1
    keeper = Keeper(session_fd, start_fd, report_fd, idle, keeper_fd)
    try:
        keeper.start()
    except Failed as failure:
        keeper.log.line(failure.text)
        keeper._report("failed", failure.text)
        keeper.end("its start failed")
        return 1
    except OSError as error:
        text = "%s%s" % (error.strerror or error, ": " + os.fsdecode(error.filename) if error.filename else "")
        keeper.log.line(text)
        keeper._report("failed", "the session's keeper could not start it (%s)" % text)
        keeper.end("its start failed")
        return 1
    except Asked:
        keeper._report("failed", "the session's start was stopped")
        keeper.end("asked to stop during its start")
        return 1
    keeper._report("ready")
    keeper._done_reporting()
    try:
        why = keeper.serve()
    except Asked:
        why = "asked to stop"
    keeper.end(why)
    # No keeper from here on; the start lock, where the end holds it, goes
    # after it, so that the next job's start finds none.
    os.close(keeper_fd)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
