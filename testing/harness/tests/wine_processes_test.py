#!/usr/bin/python3
"""Which processes are a wine session's (wine_processes.py): wine's own
programs on the prefix folder, whatever path names it (a symbolic link, a
bind mount, a trailing slash, a move), wherever wine put its server's
folder (a runtime folder, or one under TMPDIR). Checkouts whose
paths differ only where a pattern would not see it (`main.1` and `main-1`,
`main[2]` and `main2`) keep their sessions apart; a program that only
inherited the prefix, whatever its command line holds, is no session's and
is left running when the session's processes are ended.

The first rows run stand-ins: copies of the shell named as wine's loader
and server in a folder of their own, started with the environments a
session's processes have (a server stand-in works in a folder named as
wine names a server's). The last rows run wine's real server on prefixes
at such paths, as a user's wine program starts it, and ask the main job's
session script to stop: it finds no session of the job's there and leaves
that server running."""
import os
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(os.path.dirname(HERE)))
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(HERE))
import wine_processes  # noqa: E402

# Each row: a checkout's folder, and checkouts beside it whose paths a
# pattern or a partial comparison would take for it.
CHECKOUTS = (
    ("main.1", ("main-1", "mainx1")),
    ("main[2]", ("main2", "main[2]x")),
    ("main*", ("mai", "mainnn")),
    ("my main", ("my", "my  main")),
    ("wine/main", ("wine/main2", "wine")),
)
# A user's program in a shell that exported a session's prefix, whose
# command line holds what wine's programs' lines hold.
USER_COMMAND = ["tail -f wine/log; wine64 wine-label.png x.exe"]


class Children:
    """Processes this test starts, each waiting on its standard input; all
    ended at the test's end."""

    def __init__(self, test):
        self.started = []
        test.addCleanup(self.end)

    def start(self, executable, prefix, *args, cwd=None):
        env = {"PATH": "/usr/bin:/bin"}
        if prefix is not None:
            env["WINEPREFIX"] = prefix
        # `read` waits for a line that never comes: the shell stays as it
        # was started, its own executable, no child of its own.
        child = subprocess.Popen([os.path.basename(executable), "-c", "read line", *args], executable=executable,
                                 env=env, stdin=subprocess.PIPE, cwd=cwd)
        self.started.append(child)
        # Popen returns once the exec has begun, a moment before the kernel
        # shows the new program's environment.
        for _ in range(500):
            with open(f"/proc/{child.pid}/environ", "rb") as f:
                if f.read():
                    break
            time.sleep(0.01)
        return child

    def end(self):
        for child in self.started:
            if child.poll() is None:
                child.kill()
            child.wait()
            child.stdin.close()


class StandIns(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="session-processes.")
        self.addCleanup(shutil.rmtree, self.dir)
        self.shell = os.path.realpath("/bin/sh")
        self.wine_dir = os.path.join(self.dir, "wine")
        os.mkdir(self.wine_dir)
        self.loader = os.path.join(self.wine_dir, "wine64")
        self.server = os.path.join(self.wine_dir, "wineserver64")
        self.elsewhere = os.path.join(self.dir, "wine64")
        for copy in (self.loader, self.server, self.elsewhere):
            shutil.copy(self.shell, copy)
        self.children = Children(self)

    def session(self, prefix):
        return [(p.pid, p.kind) for p in wine_processes.session(os.fsencode(prefix), os.fsencode(self.wine_dir))]

    def start_session(self, prefix, base="tmp/wine-standin"):
        """A server and a program on `prefix`: their (pid, kind), oldest
        first. The server works in a folder under `base` (in the test's
        folder), as wine's works in one under TMPDIR or a runtime folder."""
        os.makedirs(prefix, exist_ok=True)
        server = self.children.start(self.server, prefix, "-p600", cwd=self.server_folder(prefix, base))
        program = self.children.start(self.loader, prefix, "C:\\windows\\system32\\explorer.exe", "/desktop")
        return sorted([(server.pid, "server"), (program.pid, "program")])

    def server_folder(self, prefix, base):
        """The folder wine's server of `prefix` works in, as wine names it."""
        found = os.stat(prefix)
        path = os.path.join(self.dir, base, "server-%x-%x" % (found.st_dev, found.st_ino))
        os.makedirs(path, exist_ok=True)
        return path

    def test_a_session_is_its_prefix_folder(self):
        for checkout, alikes in CHECKOUTS:
            with self.subTest(checkout=checkout):
                prefix = os.path.join(self.dir, "w", checkout, "build", "win64", "main-job-session", "prefix")
                for alike in alikes:
                    os.makedirs(prefix.replace(checkout, alike, 1), exist_ok=True)
                own = self.start_session(prefix)
                others = {alike: self.start_session(prefix.replace(checkout, alike, 1)) for alike in alikes}
                user = self.children.start(self.shell, prefix, *USER_COMMAND)
                outside = self.children.start(self.elsewhere, prefix)
                no_prefix = self.children.start(self.loader, None)
                self.assertEqual(sorted(self.session(prefix)), own)
                for alike, theirs in others.items():
                    self.assertEqual(sorted(self.session(prefix.replace(checkout, alike, 1))), theirs, alike)
                # Ended: the session's own, no other process.
                left = wine_processes.end(wine_processes.session(os.fsencode(prefix), os.fsencode(self.wine_dir)))
                self.assertEqual(left, [])
                for pid, _ in own:
                    self.assertEqual(self.state(pid), "Z")
                for pid, _ in sum(others.values(), []) + [(user.pid, ""), (outside.pid, ""), (no_prefix.pid, "")]:
                    self.assertNotEqual(self.state(pid), "Z", pid)

    def test_the_same_folder_by_any_path(self):
        real = os.path.join(self.dir, "real", "build", "main-job-session", "prefix")
        os.symlink("real", os.path.join(self.dir, "link"))
        spellings = (real, real + "/", os.path.join(self.dir, "link", "build", "main-job-session", "prefix"),
                     os.path.join(self.dir, "real", "build", ".", "main-job-session", "prefix") + "//")
        for started_by in spellings:
            with self.subTest(started_by=started_by):
                try:
                    self.check_spellings(real, started_by, spellings)
                finally:
                    self.children.end()

    def check_spellings(self, real, started_by, spellings):
        own = self.start_session(started_by)
        for asked_by in spellings:
            self.assertEqual(sorted(self.session(asked_by)), own, asked_by)
        self.assertEqual(wine_processes.end(wine_processes.session(os.fsencode(real), os.fsencode(self.wine_dir))),
                         [])

    def test_wherever_wine_puts_the_servers_folder(self):
        # A machine with a login's runtime folder has wine put it there, and
        # take no TMPDIR; without one, under a TMPDIR folder the prefix
        # points to. Programs of another TMPDIR find the same server. Once
        # the checkout moved, only the server's folder still names the
        # session (the processes' WINEPREFIX names a path that is gone).
        for base in ("run/user/0/wine", "tmp/wine-AbCdEf", "other-tmp/wine-XyZ012"):
            with self.subTest(base=base):
                checkout = os.path.join(self.dir, base.split("/")[0] + "-checkout")
                prefix = os.path.join(checkout, "prefix")
                try:
                    own = self.start_session(prefix, base)
                    self.assertEqual(sorted(self.session(prefix)), own)
                    self.assertEqual(sorted((p.pid, p.kind) for p in wine_processes.of_key(
                        wine_processes.key(os.fsencode(prefix)), os.fsencode(self.wine_dir))), own)
                    os.rename(checkout, checkout + "-moved")
                    self.assertEqual(self.session(os.path.join(checkout + "-moved", "prefix")),
                                     [row for row in own if row[1] == "server"])
                finally:
                    self.children.end()

    def test_a_moved_prefix_keeps_its_server(self):
        old = os.path.join(self.dir, "a", "prefix")
        new = os.path.join(self.dir, "b", "prefix")
        server, _ = sorted(self.start_session(old), key=lambda row: row[1] != "server")
        os.rename(os.path.join(self.dir, "a"), os.path.join(self.dir, "b"))
        # The server works in the folder wine named after the prefix; the
        # program's WINEPREFIX names a path that is gone.
        self.assertEqual(self.session(new), [server])

    def test_a_bind_mount_is_the_same_folder(self):
        real = os.path.join(self.dir, "real")
        mounted = os.path.join(self.dir, "mounted")
        os.makedirs(os.path.join(real, "prefix"))
        os.mkdir(mounted)
        if subprocess.run(["mount", "--bind", real, mounted], stderr=subprocess.DEVNULL).returncode != 0:
            self.skipTest("this machine does not let the test bind-mount a folder")
        self.addCleanup(subprocess.run, ["umount", mounted])
        own = self.start_session(os.path.join(mounted, "prefix"))
        self.assertEqual(sorted(self.session(os.path.join(real, "prefix"))), own)

    @staticmethod
    def state(pid):
        with open(f"/proc/{pid}/stat") as f:
            return f.read().rsplit(")", 1)[1].split()[0]


class Stale(unittest.TestCase):
    def test_what_waits_on_a_server_that_ended(self):
        def processes(*rows):
            return [wine_processes.Process(pid, kind, b"/p", started, b"") for pid, kind, started in rows]

        rows = (
            ("no server: every one", processes((1, "program", 5), (2, "program", 9)), [1, 2]),
            # A user's wine program that started the server a moment after itself.
            ("a program older than the server that runs", processes((1, "program", 5), (2, "server", 7),
                                                                    (3, "program", 9)), []),
            ("with the server", processes((1, "server", 7), (2, "program", 7)), []),
        )
        for name, found, expected in rows:
            with self.subTest(name):
                self.assertEqual([p.pid for p in wine_processes.stale(found)], expected)


class RealServers(unittest.TestCase):
    """Wine's server on main-job sessions' prefixes in checkouts at such
    paths, each started as a user's wine program starts one;
    `main-job-session.sh stop` in one finds no session while only the
    look-alikes' run, and says that the server on its own prefix is not the
    job's, leaving it, the look-alikes' and a user's program that inherited
    the prefix running (the stop itself runs in a shell that exported
    it)."""

    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="session-processes.")
        self.addCleanup(shutil.rmtree, self.dir)
        self.children = Children(self)
        self.servers = []
        self.folders = []
        self.addCleanup(self.end_servers)

    def end_servers(self):
        wine_processes.end(self.servers)
        # Each server's folder under /tmp, which wine leaves (its prefix
        # names it).
        for folder in self.folders:
            shutil.rmtree(os.path.join("/tmp", folder), ignore_errors=True)

    def start_server(self, build):
        prefix = os.path.join(build, "main-job-session", "prefix")
        os.makedirs(prefix, exist_ok=True)
        subprocess.run(["setsid", "/usr/lib/wine/wineserver", "-p"], env=dict(os.environ, WINEPREFIX=prefix,
                       TMPDIR="/tmp"), stdin=subprocess.DEVNULL, check=True)
        try:
            with open(os.path.join(prefix, "wineserver")) as f:
                self.folders.append(f.read().strip())
        except FileNotFoundError:
            pass  # a runtime folder holds it
        found = wine_processes.session(os.fsencode(prefix))
        self.servers += found
        self.assertEqual([p.kind for p in found], ["server"])
        return os.fsencode(prefix), found[0]

    def stop(self, build):
        """`main-job-session.sh stop` from a shell that exported the prefix:
        its status and output."""
        done = subprocess.run(["bash", os.path.join(ROOT, "tools", "main-job-session.sh"), "stop", build],
                              stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                              env=dict(os.environ, WINEPREFIX=os.path.join(build, "main-job-session", "prefix")))
        return done.returncode, done.stdout

    def test_stop_ends_its_own_server_only(self):
        for checkout, alikes in CHECKOUTS:
            with self.subTest(checkout=checkout):
                build = os.path.join(self.dir, "w", checkout, "build", "win64")
                others = [self.start_server(build.replace(checkout, alike, 1)) for alike in alikes]
                os.makedirs(os.path.join(build, "main-job-session", "prefix"))
                # Only the look-alikes' sessions run: none of this checkout.
                self.assertEqual(self.stop(build), (0, b"main-job: no wine session is running\n"))
                prefix, server = self.start_server(build)
                user = self.children.start(os.path.realpath("/bin/sh"), os.fsdecode(prefix), *USER_COMMAND)
                status, said = self.stop(build)
                self.assertEqual(status, 0, said)
                # The prefix is the session's own: its server goes, named;
                # the look-alikes' and the user's shell stay.
                self.assertIn(b"main-job: no wine session is running (it ended the wine server on its prefix that "
                              b"the session did not start, process %d," % server.pid, said)
                self.assertEqual(wine_processes.session(prefix), [])
                for other_prefix, other in others:
                    self.assertEqual([p.pid for p in wine_processes.session(other_prefix)], [other.pid])
                self.assertIsNone(user.poll())

class Ending(unittest.TestCase):
    """`wine_processes.py started` and `end`, as the session and fixture
    scripts note and end a process they started: `end` signals the process
    only while its number is still the one that started at the noted time;
    `started` names a child of the given parent only."""

    def command(self, *args):
        done = subprocess.run([sys.executable, os.path.join(os.path.dirname(HERE), "wine_processes.py"), *args],
                              stdout=subprocess.PIPE, text=True)
        return done.returncode, done.stdout.strip()

    def test_end_reaches_the_noted_process_only(self):
        for later, ended in ((0, True), (1, False)):
            with self.subTest(later=later):
                child = subprocess.Popen(["sleep", "60"])
                self.addCleanup(child.wait)
                self.addCleanup(child.kill)
                status, started = self.command("started", str(child.pid), str(os.getpid()))
                self.assertEqual((status, started), (0, str(wine_processes.started(child.pid))))
                self.assertEqual(self.command("started", str(child.pid), str(os.getppid())), (1, ""))
                self.assertEqual(self.command("end", str(child.pid), str(int(started) + later)), (0, ""))
                self.assertEqual(child.poll() is not None, ended)


if __name__ == "__main__":
    unittest.main()
