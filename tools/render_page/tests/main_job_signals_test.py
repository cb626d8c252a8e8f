"""The main job's signals and limits, as tables of rows.

  main_job_signals_test.py units <source root> <work folder>
      the job's children (tools/main_job/stopping.py, with small programs
      of the test's own; no wine, no build tree): a child's number is
      never signalled once it was reaped, a signal that comes while a
      child is started, a child nobody holds; and the job before its
      render: a signal just as a child is handed over, the image's
      conversion ended by the file size or processor time limit,
      MAIN_JOB_IDLE;
  main_job_signals_test.py jobs <source root> <build dir> <work folder>
      renders in the job's wine session: Ctrl-Z and the job continued, a
      render that makes no progress, the program ended by the processor
      time limit, the page picture's ImageMagick ended by a signal.

Rows that need the job's own times shorter start it through DRIVER.
"""

import fcntl
import importlib
import os
import resource
import select
import shutil
import signal
import subprocess
import sys
import threading
import time
import unittest
from unittest import mock

MODE, ROOT = sys.argv[1], os.fsencode(sys.argv[2])
BUILD = os.fsencode(sys.argv[3]) if MODE == "jobs" else None
WORK = os.fsencode(sys.argv[-1])
MAIN_JOB = os.path.join(ROOT, b"tools", b"main_job")
SCRIPT = os.path.join(ROOT, b"tools", b"main-job.sh")
sys.dont_write_bytecode = True
sys.path.insert(0, os.fsdecode(MAIN_JOB))
sys.path.insert(0, os.fsdecode(os.path.join(ROOT, b"testing", b"harness")))
import keeper_state  # noqa: E402
import stopping  # noqa: E402
import watchdog  # noqa: E402
import wine_processes  # noqa: E402
from main_job_waits import WAIT_SECONDS, parent_of, rendering_program, state_of, until  # noqa: E402

# The job (tools/main_job) as main-job.sh starts it, with its no-progress
# time set to argv[2] seconds ("-": as it is) and, where argv[3] names a
# program ("-": none), a child of that program started with SIGTERM
# ignored and SIGTERM sent to the job just as the child is handed over,
# before the step that started it holds it (the grace time cut to 1 s).
DRIVER = r'''
import os, runpy, signal, sys
sys.dont_write_bytecode = True
here, seconds, handed = sys.argv[1:4]
sys.path.insert(0, here)
import stopping, watchdog
if seconds != "-":
    watchdog.NO_PROGRESS_SECONDS = int(seconds)
if handed != "-":
    stopping.GRACE_SECONDS = 1
    start = stopping.start
    def handing_over(args, **options):
        if os.path.basename(os.fsdecode(args[0])) != handed:
            return start(args, **options)
        child = start(args, preexec_fn=lambda: signal.signal(signal.SIGTERM, signal.SIG_IGN), **options)
        os.kill(os.getpid(), signal.SIGTERM)
        return child
    stopping.start = handing_over
sys.argv = [here] + sys.argv[4:]
runpy.run_path(here, run_name="__main__")
'''


def driver(seconds="-", handed="-"):
    return [sys.executable, "-c", DRIVER, MAIN_JOB, seconds, handed]


def unreaped_child(pid):
    """Whether `pid` is a child of this process that was not reaped (one
    that ended waits as a zombie): its number is still its own."""
    return parent_of(pid) == os.getpid()


def kill_if_running(handle):
    """SIGKILL to a process through a handle on it (a pidfd): never to
    another that took its number."""
    try:
        signal.pidfd_send_signal(handle, signal.SIGKILL)
    except ProcessLookupError:
        pass


def kill_running(command):
    """SIGKILL to each process that runs `command` (a row that failed left
    it): each checked through a handle on it, which no other process that
    takes its number later can be."""
    found = subprocess.run(["pgrep", "-x", "-f", command], stdout=subprocess.PIPE).stdout
    for pid in map(int, found.split()):
        try:
            handle = os.pidfd_open(pid)
        except OSError:
            continue
        try:
            with open(b"/proc/%d/cmdline" % pid, "rb") as f:
                if f.read() == command.replace(b" ", b"\0") + b"\0":
                    kill_if_running(handle)
        except OSError:
            pass
        finally:
            os.close(handle)


def copy_terminal(screen, log):
    """What a pseudo-terminal shows, into `log`, until no program holds it."""
    try:
        while True:
            data = os.read(screen, 65536)
            if not data:
                break
            log.write(data)
            log.flush()
    except OSError:
        pass
    os.close(screen)


def job_env(build, extra=None):
    env = dict(os.environb)
    env.update({b"MAIN_JOB_BUILD": build, b"MAIN_JOB_PREBUILT": b"1"})
    env.update(extra or {})
    return env


def run_job(folder, args, build, extra=None, command=None, limits=None):
    """The job run in `folder` (TMPDIR its tmp.job): its status and its
    output (both streams)."""
    tmp = os.path.join(folder, b"tmp.job")
    os.makedirs(tmp, exist_ok=True)
    env = job_env(build, {b"TMPDIR": tmp, **(extra or {})})
    done = subprocess.run((command or ["bash", SCRIPT]) + list(args), cwd=folder, stdin=subprocess.DEVNULL,
                          stdout=subprocess.PIPE, stderr=subprocess.STDOUT, env=env, preexec_fn=limits)
    sys.stdout.buffer.write(b"--- %s\n%s\n" % (b" ".join(args), done.stdout))
    sys.stdout.flush()
    return done.returncode, done.stdout


def ppm(path, width, height):
    row = bytes((x * 7 + c * 50) % 256 for x in range(width) for c in range(3))
    with open(path, "wb") as out:
        out.write(b"P6\n%d %d\n255\n" % (width, height))
        for y in range(height):
            out.write(row[(y % width) * 3:] + row[:(y % width) * 3])


class Children(unittest.TestCase):
    """stopping.py in this process, its handlers installed, each row with
    the module as new."""

    def setUp(self):
        importlib.reload(stopping)
        stopping.install()
        stopping.GRACE_SECONDS = 1
        self.strays = []
        killpg = os.killpg

        def watched(pid, number):
            if not unreaped_child(pid):
                self.strays.append((pid, number))
            return killpg(pid, number)
        patcher = mock.patch.object(os, "killpg", watched)
        patcher.start()
        self.addCleanup(patcher.stop)

    def tearDown(self):
        stopping.hold()
        stopping.end_all()
        for number in stopping.SIGNALS:
            signal.signal(number, signal.SIG_DFL)

    def test_reaped_child_never_signalled(self):
        # Each way the job waits for a child: run() to its end (its group
        # then ended); wait() in steps, as the job waits for its program,
        # then end(), as its clean-up ends it; and a signal passed on after
        # one child was reaped while another runs (which gets it).
        def by_run():
            self.assertEqual(stopping.run(["sh", "-c", "exit 3"])[0], 3)

        def by_wait_then_end():
            child = stopping.start(["sleep", "0.2"])
            while stopping.wait(child, 0.05) is None:
                pass
            stopping.end(child, signal.SIGTERM)
            self.assertEqual(child.returncode, 0)

        def signal_after_reaping():
            running = stopping.start(["sleep", "30"])
            ended = stopping.start(["true"])
            self.assertEqual(stopping.wait(ended), 0)
            stopping.hold()
            os.kill(os.getpid(), signal.SIGHUP)
            self.assertEqual(stopping.wait(running, WAIT_SECONDS), -signal.SIGHUP)

        for row in (by_run, by_wait_then_end, signal_after_reaping):
            with self.subTest(row.__name__):
                self.strays.clear()
                row()
                self.assertEqual(self.strays, [])

    def test_signal_while_a_child_starts(self):
        # SIGTERM comes while Popen starts a child that ignores it, or while
        # Popen fails to start one: the job stops (Stopped) either way, and
        # the child that started was ended and reaped before that.
        started = []

        class SignalledPopen(subprocess.Popen):
            def __init__(self, *args, **kw):
                os.kill(os.getpid(), signal.SIGTERM)
                super().__init__(*args, **kw)
                started.append(self.pid)

        rows = [(["sh", "-c", "trap '' TERM; exec sleep 30"], 1), (["/nonexistent/program"], 0)]
        for args, children in rows:
            with self.subTest(args=args):
                importlib.reload(stopping)
                stopping.install()
                stopping.GRACE_SECONDS = 1
                started.clear()
                with mock.patch.object(subprocess, "Popen", SignalledPopen):
                    with self.assertRaises(stopping.Stopped) as raised:
                        stopping.start(args)
                self.assertEqual(raised.exception.number, signal.SIGTERM)
                self.assertEqual(len(started), children)
                for pid in started:
                    self.assertRaises(ChildProcessError, os.waitpid, pid, os.WNOHANG)
                self.assertEqual(self.strays, [])

    def test_child_nobody_holds(self):
        # A child its caller never got (a signal came just as it was handed
        # over) is ended with the rest, SIGTERM ignored or not.
        pids = [stopping.start(["sh", "-c", "trap '' TERM; exec sleep 30"]).pid,
                stopping.start(["sleep", "30"]).pid]
        stopping.hold()
        stopping.end_all()
        for pid in pids:
            self.assertRaises(ChildProcessError, os.waitpid, pid, os.WNOHANG)
        self.assertEqual(self.strays, [])


class Watchdog(unittest.TestCase):
    """The render's watchdog over small programs, on a clock of the test's:
    each look comes half a second after the last unless a row says."""

    def looks(self, args, gaps, before=None, busy=False):
        """Whether each look, after each gap, finds the program stalled (its
        limit 3 s). A `busy` program is given, before each look, the time
        it takes to use some of the processor (a busy machine may give it
        none for a while): the rows judge the watchdog, not the machine."""
        child = subprocess.Popen(args, start_new_session=True)
        self.addCleanup(child.wait)
        self.addCleanup(child.kill)
        if before:
            before(child)
        now = [1000.0]
        with mock.patch.object(watchdog, "NO_PROGRESS_SECONDS", 3), \
                mock.patch.object(watchdog.time, "monotonic", lambda: now[0]):
            watch = watchdog.Watchdog(child.pid, 0.5)
            seen = []
            used = watchdog._group_use(child.pid)[0]
            for gap in gaps:
                time.sleep(0.05)
                deadline = time.monotonic() + 60
                while busy:
                    now_used = watchdog._group_use(child.pid)[0]
                    if now_used != used:
                        used = now_used
                        break
                    self.assertLess(time.monotonic(), deadline, "the busy program used no processor time")
                    time.sleep(0.01)
                now[0] += gap
                seen.append(watch.stalled())
        return seen

    def test_no_progress(self):
        busy = [sys.executable, "-c", "while True: pass"]
        rows = [
            # Waiting: the look 3 s after the first that saw it stalls.
            ("waiting", ["sleep", "30"], [0.5] * 7, None, False, [False] * 6 + [True]),
            # The job stopped for a minute (Ctrl-Z) between two looks: the
            # time counts as one second.
            ("job stopped", ["sleep", "30"], [0.5, 60, 0.5, 0.5, 0.5, 0.5], None, False, [False] * 5 + [True]),
            ("program stopped", ["sleep", "30"], [0.5] * 10, lambda c: os.kill(c.pid, signal.SIGSTOP), False,
             [False] * 10),
            ("busy", busy, [0.5] * 10, None, True, [False] * 10),
        ]
        for name, args, gaps, before, busy_program, expected in rows:
            with self.subTest(name):
                self.assertEqual(self.looks(args, gaps, before, busy_program), expected)


class BeforeTheRender(unittest.TestCase):
    """The job on a build tree without its program: the rows end before
    the render, or at the missing program."""

    def setUp(self):
        self.dir = os.path.join(WORK, self.id().rsplit(".", 1)[-1].encode())
        shutil.rmtree(self.dir, ignore_errors=True)
        os.makedirs(self.dir)
        self.build = os.path.join(self.dir, b"build")
        os.makedirs(os.path.join(self.build, b"main-job-session"))
        ppm(os.path.join(self.dir, b"small.ppm"), 4, 4)

    def test_signal_as_a_child_is_handed_over(self):
        # SIGTERM comes just as a child that ignores it is handed over: the
        # build's cmake (a stand-in that sleeps). The job ends it (outright,
        # after the grace time) before it says it stopped.
        bin_dir = os.path.join(self.dir, b"bin")
        os.makedirs(bin_dir)
        with open(os.path.join(bin_dir, b"cmake"), "w") as f:
            f.write('#!/bin/sh\nexec sleep "$ASLEEP"\n')
        os.chmod(os.path.join(bin_dir, b"cmake"), 0o755)
        open(os.path.join(self.build, b"CMakeCache.txt"), "wb").close()
        lock = os.open(os.path.join(self.build, b"main-job-session", b"start.lock"), os.O_WRONLY | os.O_CREAT)
        self.addCleanup(os.close, lock)
        fcntl.flock(lock, fcntl.LOCK_EX)
        # The stand-in's sleep, known by its length, which no other sleep has.
        asleep = b"sleep 300.%d" % os.getpid()
        self.addCleanup(kill_running, asleep)
        tmp = os.path.join(self.dir, b"tmp.job")
        os.makedirs(tmp)
        env = job_env(self.build, {b"PATH": bin_dir + b":" + os.environb[b"PATH"], b"TMPDIR": tmp,
                                   b"ASLEEP": asleep[6:]})
        env.pop(b"MAIN_JOB_PREBUILT")
        log = os.path.join(self.dir, b"job.log")
        for handed, args in ((b"cmake", [b"small.ppm", b"out.stream"]),):
            with self.subTest(handed=handed):
                with open(log, "wb") as out:
                    job = subprocess.Popen(driver("-", handed.decode()) + args, cwd=self.dir, env=env,
                                           stdin=subprocess.DEVNULL, stdout=out, stderr=subprocess.STDOUT)
                # What still runs as the job says it stopped (or as it ends,
                # when it ended before the test saw its words).
                def said_or_ended():
                    ended = job.poll() is not None
                    with open(log, "rb") as f:
                        return ended or b"stopped by" in f.read()
                until(said_or_ended, "the job to say it stopped, or to end")
                left = subprocess.run(["pgrep", "-a", "-f", asleep + b"|" + self.build], stdout=subprocess.PIPE).stdout
                job.wait(timeout=60)
                with open(log, "rb") as f:
                    output = f.read()
                sys.stdout.buffer.write(b"--- %s\n%s\n" % (handed, output))
                self.assertEqual(left, b"", "running as the job said it stopped")
                self.assertEqual(job.returncode, 128 + signal.SIGTERM)
                self.assertIn(b"main-job: stopped by SIGTERM", output)
                self.assertEqual(os.listdir(tmp), [])

    def test_ignored_signals_stay_ignored(self):
        # Started with signals ignored (nohup's SIGHUP; the SIGINT and
        # SIGQUIT of a job a script starts in the background), the job and
        # the build it starts (a stand-in cmake that fails when the test
        # says) leave them ignored and go on through them: the job ends
        # with the build's failure.
        bin_dir = os.path.join(self.dir, b"bin")
        os.makedirs(bin_dir)
        with open(os.path.join(bin_dir, b"cmake"), "w") as f:
            f.write('#!/bin/sh\necho $$ >"$HELD.new"\nmv "$HELD.new" "$HELD"\n'
                    'while [ ! -e "$GO" ]; do sleep 0.05; done\nexit 1\n')
        os.chmod(os.path.join(bin_dir, b"cmake"), 0o755)
        open(os.path.join(self.build, b"CMakeCache.txt"), "wb").close()
        os.makedirs(os.path.join(self.dir, b"tmp.job"))
        rows = [((signal.SIGHUP,), signal.SIGHUP), ((signal.SIGINT, signal.SIGQUIT), signal.SIGQUIT)]
        for ignored, sent in rows:
            with self.subTest(sent=sent):
                held, go = os.path.join(self.dir, b"held"), os.path.join(self.dir, b"go")
                for name in (held, go):
                    if os.path.exists(name):
                        os.unlink(name)
                env = job_env(self.build, {b"PATH": bin_dir + b":" + os.environb[b"PATH"], b"HELD": held, b"GO": go,
                                           b"TMPDIR": os.path.join(self.dir, b"tmp.job")})
                env.pop(b"MAIN_JOB_PREBUILT")

                def ignoring(ignored=ignored):
                    for number in ignored:
                        signal.signal(number, signal.SIG_IGN)
                job = subprocess.Popen(["bash", SCRIPT, "small.ppm", "out.stream"], cwd=self.dir, env=env,
                                       stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                                       preexec_fn=ignoring)
                try:
                    until(lambda: os.path.exists(held) or job.poll() is not None, "the build to start")
                    with open(held, "rb") as f:
                        build = int(f.read())
                    for pid in (job.pid, build):
                        with open(b"/proc/%d/status" % pid, "rb") as f:
                            mask = int(f.read().split(b"SigIgn:\t", 1)[1].split(b"\n", 1)[0], 16)
                        self.assertEqual([n for n in ignored if not mask >> (n - 1) & 1], [], pid)
                    job.send_signal(sent)
                finally:
                    open(go, "wb").close()
                output = job.communicate(timeout=60)[0]
                sys.stdout.buffer.write(b"--- %d ignored\n%s\n" % (sent, output))
                self.assertEqual(job.returncode, 1)
                self.assertIn(b"main-job: the build of render_page failed", output)

    def test_conversion_ended_by_a_limit(self):
        # ImageMagick, writing the conversion past `ulimit -f`, is ended by
        # SIGXFSZ (it ends itself with that number as its status); a
        # stand-in that only spins, past `ulimit -t` (soft and hard alike,
        # as bash sets it), by SIGKILL: each said so, not blamed on the
        # image.
        with open(os.path.join(self.dir, b"large.pgm"), "wb") as f:
            f.write(b"P5\n600 600\n255\n" + bytes(range(256)) * 1407 + bytes(408))
        subprocess.run(["convert-im6.q16", "large.pgm", "large.png"], cwd=self.dir, check=True)
        spinning = os.path.join(self.dir, b"bin")
        os.makedirs(spinning)
        with open(os.path.join(spinning, b"convert-im6.q16"), "w") as f:
            f.write("#!/bin/sh\nwhile :; do :; done\n")
        os.chmod(os.path.join(spinning, b"convert-im6.q16"), 0o755)
        rows = [(resource.RLIMIT_FSIZE, 200000, {}, b"SIGXFSZ: a file it wrote reached the file size limit (ulimit -f)"),
                (resource.RLIMIT_CPU, 2, {b"PATH": spinning + b":" + os.environb[b"PATH"]},
                 b"SIGKILL: it used the processor time it may use (ulimit -t, 2 s)")]
        for limit, value, extra, said in rows:
            with self.subTest(said=said):
                def limited(limit=limit, value=value):
                    resource.setrlimit(limit, (value, value))
                status, output = run_job(self.dir, [b"large.png", b"out.stream"], self.build, extra=extra,
                                         limits=limited)
                self.assertEqual(status, 1)
                self.assertIn(b"main-job: large.png: the image could not be converted (ImageMagick was ended by " + said
                              + b")\n", output)
                self.assertNotIn(b"cannot convert this image", output)

    def test_idle_time(self):
        # MAIN_JOB_IDLE is a whole number of seconds: anything else is
        # refused before anything starts; a good one gets as far as the
        # missing program.
        rows = [(b"10m", 2), (b"1.5", 2), (b" 600", 2), (b"-5", 2), (b"2147483648", 2), (b"0", 1),
                (b"2147483647", 1), (b"", 1)]
        for idle, expected in rows:
            with self.subTest(idle=idle):
                status, output = run_job(self.dir, [b"small.ppm", b"out.stream"], self.build,
                                         extra={b"MAIN_JOB_IDLE": idle})
                self.assertEqual(status, expected)
                if expected == 2:
                    self.assertIn(b"main-job: MAIN_JOB_IDLE=" + idle + b": not a whole number of seconds (how long "
                                  b"the wine session stays up after the last job: 600 unless set)\n", output)
                else:
                    self.assertIn(b"render_page.exe is not built", output)


class Rendering(unittest.TestCase):
    """Renders in the job's wine session, each row in a folder of its own."""

    def setUp(self):
        self.dir = os.path.join(WORK, self.id().rsplit(".", 1)[-1].encode())
        shutil.rmtree(self.dir, ignore_errors=True)
        os.makedirs(os.path.join(self.dir, b"tmp.job"))

    def start(self, command, args, terminal=False):
        """The job in a process group of its own beside the test's, as a
        shell's job control starts it (so that Ctrl-Z can stop it); its
        output into job.log, through a terminal of its own (a pseudo-
        terminal) if asked."""
        log = open(os.path.join(self.dir, b"job.log"), "wb")
        self.addCleanup(log.close)
        out = log
        if terminal:
            screen, out = os.openpty()
            self.copy = threading.Thread(target=copy_terminal, args=(screen, log))
            self.copy.start()
            self.addCleanup(self.copy.join)
        try:
            job = subprocess.Popen(command + args, cwd=self.dir, stdin=subprocess.DEVNULL, stdout=out,
                                   stderr=subprocess.STDOUT, process_group=0,
                                   env=job_env(BUILD, {b"TMPDIR": os.path.join(self.dir, b"tmp.job")}))
        finally:
            if terminal:
                os.close(out)
        self.addCleanup(self.end, job)
        return job

    def end(self, job):
        if job.poll() is None:
            os.killpg(job.pid, signal.SIGKILL)
            job.wait()

    def output(self):
        with open(os.path.join(self.dir, b"job.log"), "rb") as f:
            said = f.read()
        sys.stdout.buffer.write(b"--- %s\n%s\n" % (self.id().encode(), said))
        return said

    def rendering(self, job):
        """The program's process id and a handle on it (which shows its end
        whatever takes its number after it), once its stream is
        part-written."""
        program, handle = rendering_program(job, self.dir)
        self.addCleanup(os.close, handle)
        # A row that failed leaves no program (stopped, say) behind.
        self.addCleanup(kill_if_running, handle)
        return program, handle

    def session_server(self):
        """A handle on the server of the job's session (the one its keeper
        noted, still a server of the session's prefix): read once the job
        renders in it, as the job itself checks it. A number read earlier
        may be a server's that ended since (the session stops by itself
        when idle), which another process may have taken."""
        state = keeper_state.read(os.path.join(BUILD, b"main-job-session"))
        self.assertIsNotNone(state, "the job's session has no keeper")
        server = wine_processes.process(state.server)
        self.assertIsNotNone(server, "the job's session has no server")
        self.assertEqual((server.kind, server.session),
                         ("server", wine_processes.key(os.path.join(BUILD, b"main-job-session", b"prefix"))))
        handle = wine_processes.handle(server)
        self.assertIsNotNone(handle, "the session's server ended")
        self.addCleanup(os.close, handle)
        return handle

    def assert_nothing_left(self, handle):
        self.assertTrue(select.select([handle], [], [], 0)[0], "the program runs on")
        self.assertEqual([n for n in os.listdir(self.dir) if n.startswith(b".main-job.")], [])
        self.assertEqual(os.listdir(os.path.join(self.dir, b"tmp.job")), [])

    def test_ctrl_z(self):
        # Ctrl-Z (SIGTSTP to the job's group) during the render: the job and
        # its program stop; continued (SIGCONT, as fg sends it) after longer
        # than the no-progress time, both go on and the page is finished.
        ppm(os.path.join(self.dir, b"large.ppm"), 2000, 3000)
        job = self.start(driver("3"), [b"large.ppm", b"page.stream"])
        program, _ = self.rendering(job)
        os.killpg(job.pid, signal.SIGTSTP)
        until(lambda: (state_of(job.pid), state_of(program)) == ("T", "T"), "the job and its program to stop")
        time.sleep(5)
        self.assertEqual((state_of(job.pid), state_of(program)), ("T", "T"))
        os.killpg(job.pid, signal.SIGCONT)
        self.assertEqual(job.wait(timeout=120), 0, self.output())
        self.assertIn(b"\nstream:   page.stream\n", self.output())
        self.assertTrue(os.path.isfile(os.path.join(self.dir, b"page.stream.page1.png")))

    def test_no_progress(self):
        # The session's server stopped under the render (a server that cannot
        # answer): the program waits on it and uses no processor time. The
        # job ends it after the no-progress time and says so, on a line of
        # its own after the program's progress line (on a terminal); the
        # output path (an earlier stream there) stays as it was.
        ppm(os.path.join(self.dir, b"large.ppm"), 2000, 3000)
        with open(os.path.join(self.dir, b"page.stream"), "wb") as f:
            f.write(b"an earlier stream")
        job = self.start(driver("3"), [b"large.ppm", b"page.stream"], terminal=True)
        _, handle = self.rendering(job)
        server = self.session_server()
        signal.pidfd_send_signal(server, signal.SIGSTOP)
        try:
            status = job.wait(timeout=120)
        finally:
            signal.pidfd_send_signal(server, signal.SIGCONT)
        self.copy.join()
        output = self.output()
        self.assertEqual(status, 1)
        self.assertIn(b" %, ", output)
        self.assertIn(b"\nmain-job: the render made no progress for 3 s: the job did not finish; nothing at "
                      b"page.stream changed\r\n", output)
        with open(os.path.join(self.dir, b"page.stream"), "rb") as f:
            self.assertEqual(f.read(), b"an earlier stream")
        self.assert_nothing_left(handle)

    def test_processor_time_limit(self):
        # The program past the processor time limit (`ulimit -t`: the
        # kernel's SIGKILL at its hard value, SIGXCPU at a soft one below
        # it): the job says the limit ended it, not only the signal. The
        # page takes the program twice the limit and more (wine's start
        # about a second, the render some 4 s), the job itself far less.
        ppm(os.path.join(self.dir, b"large.ppm"), 3000, 4500)
        rows = [((2, 2), b"SIGKILL"), ((2, 600), b"SIGXCPU")]
        for limit, name in rows:
            with self.subTest(limit=limit):
                status, output = run_job(self.dir, [b"large.ppm", b"page.stream"], BUILD,
                                         limits=lambda limit=limit: resource.setrlimit(resource.RLIMIT_CPU, limit))
                self.assertEqual(status, 1)
                self.assertIn(b"main-job: the job failed (render_page.exe was ended by " + name + b": it used the "
                              b"processor time it may use (ulimit -t, 2 s)); nothing at page.stream changed\n", output)
                self.assertFalse(os.path.exists(os.path.join(self.dir, b"page.stream")))

    def test_picture_ended_by_a_signal(self):
        # The page picture's ImageMagick (a stand-in) ended by a signal: the
        # job names it.
        ppm(os.path.join(self.dir, b"small.ppm"), 40, 30)
        bin_dir = os.path.join(self.dir, b"bin")
        os.makedirs(bin_dir)
        with open(os.path.join(bin_dir, b"convert-im6.q16"), "w") as f:
            f.write("#!/bin/sh\nkill -XFSZ $$\n")
        os.chmod(os.path.join(bin_dir, b"convert-im6.q16"), 0o755)
        status, output = run_job(self.dir, [b"small.ppm", b"page.stream"], BUILD,
                                 extra={b"PATH": bin_dir + b":" + os.environb[b"PATH"]})
        self.assertEqual(status, 1)
        self.assertIn(b"main-job: page.stream.page1.png: the page picture could not be made a PNG (ImageMagick was "
                      b"ended by SIGXFSZ: a file it wrote reached the file size limit (ulimit -f)); nothing at "
                      b"page.stream changed\n", output)


if __name__ == "__main__":
    cases = {"units": (Children, Watchdog, BeforeTheRender), "jobs": (Rendering,)}[MODE]
    suite = unittest.TestSuite(unittest.defaultTestLoader.loadTestsFromTestCase(case) for case in cases)
    # MAIN_JOB_TESTS=name,name runs only those rows' tests.
    chosen = os.environ.get("MAIN_JOB_TESTS")
    if chosen:
        suite = unittest.TestSuite(t for case in suite for t in case if t.id().rsplit(".", 1)[-1] in chosen.split(","))
    result = unittest.TextTestRunner(stream=sys.stdout, verbosity=2).run(suite)
    sys.exit(0 if result.wasSuccessful() else 1)
