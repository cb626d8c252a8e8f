"""The main job and the build tree it builds and runs from, rows that end
before the wine session (a copy of the job, whose checkout has no session
script, with a stand-in cmake):

  main_job_build_tree_test.py checks <source root> <work folder>

jobs started at once after a source changed build one at a time, the
others waiting and using what it built, also when the job that builds is
killed outright; a build tree or a checkout on a file system mounted
noexec, and the job's files in a full build tree (root only: file systems
mounted in a mount namespace of the test's own)."""

import os
import shutil
import signal
import subprocess
import sys
import time
import unittest

import main_job_files_test as files
from main_job_waits import lock_waiters, until

SETTINGS_FAILED = b"the wine session's settings cannot be read"


def mounted(folder, options):
    """A command prefix that runs a command in a mount namespace of its own
    with a tmpfs mounted at `folder` (`options` for mount -o)."""
    return ["unshare", "-m", "--propagation", "private", "sh", "-c",
            'mount -t tmpfs -o "$1" main-job-test "$0" && shift && exec "$@"', folder, options]


def waiting_cmake(folder):
    """A folder for PATH with a cmake whose build notes its start in the
    file $BUILDS names (and `overlap` when another build runs in the tree
    then), waits for the file $GO names (a bounded wait) and then `builds`
    the program."""
    bin_dir = os.path.join(folder, b"bin")
    os.makedirs(bin_dir)
    with open(os.path.join(bin_dir, b"cmake"), "w") as f:
        f.write('#!/bin/sh\n'
                'mkdir "$2/building" 2>/dev/null || echo overlap >>"$BUILDS"\n'
                'echo build >>"$BUILDS"\n'
                'i=0\nwhile [ ! -e "$GO" ] && [ $i -lt 1200 ]; do sleep 0.1; i=$((i + 1)); done\n'
                ': >"$2/bin/render_page.exe"\n'
                'rmdir "$2/building"\n')
    os.chmod(os.path.join(bin_dir, b"cmake"), 0o755)
    return bin_dir


class Checks(unittest.TestCase):
    def setUp(self):
        self.dir = os.path.join(files.WORK, self.id().rsplit(".", 1)[-1].encode())
        shutil.rmtree(self.dir, ignore_errors=True)
        os.makedirs(self.dir)

    def test_jobs_at_once_after_a_source_change(self):
        # Three jobs at once in a built tree whose source changed since:
        # one builds, the others wait for the tree, saying so, and use
        # what it built. Killed outright as it builds, the job's build
        # keeps the tree until it ends, and the next job builds after it.
        files.ppm(os.path.join(self.dir, b"small.ppm"), 4, 4)
        bin_dir = waiting_cmake(self.dir)
        for row in (b"at-once", b"builder-killed"):
            with self.subTest(row=row):
                checkout = os.path.join(self.dir, row)
                script = files.job_copy(checkout)
                build = os.path.join(checkout, b"build", b"win64")
                os.makedirs(os.path.join(build, b"bin"))
                for name in (b"CMakeCache.txt", b"bin/render_page.exe", b"main-job.built"):
                    open(os.path.join(build, name), "wb").close()
                built = time.time() - 100
                os.utime(os.path.join(build, b"main-job.built"), (built, built))
                for base, _, names in os.walk(os.path.join(checkout, b"tools")):
                    for name in names:
                        os.utime(os.path.join(base, name), (built - 100, built - 100))
                source = os.path.join(checkout, b"render/passes/dll/exports.cpp")
                os.makedirs(os.path.dirname(source))
                open(source, "wb").close()
                builds, go = os.path.join(self.dir, row + b".builds"), os.path.join(self.dir, row + b".go")
                env = files.job_env(os.path.join(self.dir, b"tmp.job"), build,
                                    {b"PATH": bin_dir + b":" + os.environb[b"PATH"], b"BUILDS": builds, b"GO": go,
                                     b"MAIN_JOB_PREBUILT": None})
                os.makedirs(env[b"TMPDIR"], exist_ok=True)

                def started():
                    try:
                        with open(builds, "rb") as f:
                            return f.read().split()
                    except FileNotFoundError:
                        return []
                jobs = []
                try:
                    for number in range(3 if row == b"at-once" else 2):
                        log = open(os.path.join(self.dir, row + b".%d.log" % number), "wb")
                        jobs.append((subprocess.Popen(["bash", script, b"small.ppm", row + b".%d.stream" % number],
                                                      cwd=self.dir, env=env, stdin=subprocess.DEVNULL, stdout=log,
                                                      stderr=subprocess.STDOUT, start_new_session=True), log))
                        if row == b"builder-killed" and number == 0:
                            until(lambda: started() or jobs[0][0].poll() is not None, "the first job's build")
                    until(lambda: started() and lock_waiters(build) >= len(jobs) - 1 or len(started()) > 1
                          or any(job.poll() is not None for job, _ in jobs),
                          "the other jobs to wait for the build tree")
                    self.assertEqual(started(), [b"build"], "builds at once")
                    self.assertEqual(lock_waiters(build), len(jobs) - 1)
                    if row == b"builder-killed":
                        jobs[0][0].kill()
                        jobs[0][0].wait()
                        # Its files closed as it ended: a lock of its own
                        # would have gone to the waiting job by now.
                        self.assertEqual(lock_waiters(build), 1, "the tree's lock went with the killed job")
                    open(go, "wb").close()
                    for job, _ in jobs:
                        job.wait(timeout=120)
                finally:
                    for job, log in jobs:
                        if job.poll() is None:
                            os.killpg(job.pid, signal.SIGKILL)
                            job.wait()
                        log.close()
                said = []
                for number in range(len(jobs)):
                    with open(os.path.join(self.dir, row + b".%d.log" % number), "rb") as f:
                        said.append(f.read())
                    sys.stdout.buffer.write(b"--- %s job %d\n%s\n" % (row, number, said[-1]))
                waiting = (b"== waiting: another job is building render_page in " + build +
                           b": this job uses what it builds\n")
                if row == b"at-once":
                    self.assertEqual(started(), [b"build"])
                    self.assertTrue(all(SETTINGS_FAILED in text for text in said), "a job did not get past its build")
                    self.assertEqual(sorted(text.count(waiting + b"== build " + build + b": up to date\n")
                                            for text in said), [0, 1, 1])
                else:
                    self.assertEqual(started(), [b"build", b"build"])
                    self.assertIn(waiting + b"== build " + build + b"\n", said[1])
                    self.assertIn(SETTINGS_FAILED, said[1])

    def test_noexec_file_system(self):
        # A build tree, or a checkout, on a file system mounted noexec is
        # refused before anything starts, naming it and where it is mounted.
        files.ppm(os.path.join(self.dir, b"small.ppm"), 4, 4)
        copy = files.job_copy(os.path.join(self.dir, b"copy"))
        noexec = os.path.join(self.dir, b"noexec")
        os.mkdir(noexec)
        rows = [(b"the build tree " + noexec + b"/build", os.path.join(noexec, b"build"), files.SCRIPT, ()),
                (b"the checkout " + noexec + b"/checkout", os.path.join(self.dir, b"build"),
                 os.path.join(noexec, b"checkout/tools/main-job.sh"),
                 ("cp", "-a", os.path.join(self.dir, b"copy"), os.path.join(noexec, b"checkout")))]
        self.assertTrue(os.path.exists(copy))
        for named, build, script, first in rows:
            with self.subTest(named=named):
                through = mounted(noexec, "noexec,mode=0755")
                if first:
                    through += ["sh", "-c", '"$0" "$1" "$2" "$3" && shift 3 && exec "$@"'] + list(first)
                status, said = files.run_job(self.dir, [b"small.ppm", b"out.stream"], build=build, script=script,
                                             through=through)
                self.assertEqual(status, 2)
                self.assertIn(b"main-job: " + named + b" is on a file system mounted noexec (at " + noexec + b"): ",
                              said)

    def test_full_file_system(self):
        # The job's files in a full build tree (the mark of wine's working
        # folder, the session's idle time): the error names the file.
        full = os.path.join(self.dir, b"full")
        os.mkdir(full)
        check = ("import os, sys\nsys.path[:0] = [sys.argv[1] + '/tools/main_job', sys.argv[1] + '/testing/harness']\n"
                 "import job_folder, session\n"
                 "with open(os.path.join(sys.argv[2], 'filler'), 'wb') as f:\n"
                 "    try:\n        f.write(bytes(1 << 20))\n    except OSError:\n        pass\n"
                 "try:\n    job_folder.JobFolder(os.fsencode(sys.argv[2]), b'main-job.')\n"
                 "except OSError as error:\n    print(error.errno, error.filename)\n"
                 "one = session.Session.__new__(session.Session)\none.folder = os.fsencode(sys.argv[2])\n"
                 "try:\n    one._set_idle()\nexcept OSError as error:\n    print(error.errno, error.filename)\n")
        done = subprocess.run(mounted(full, "size=64k") + [sys.executable, "-c", check,
                                                           files.ROOT, full],
                              stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        said = done.stdout.decode("utf-8", "replace")
        sys.stdout.write("--- in a full build tree\n" + said)
        lines = said.splitlines()
        self.assertEqual(len(lines), 2, said)
        self.assertRegex(lines[0], r"^28 b'%s/main-job\.[a-z0-9_]{8}/main-job\.mark'$" % os.fsdecode(full))
        self.assertEqual(lines[1], "28 b'%s/idle'" % os.fsdecode(full))


if __name__ == "__main__":
    suite = unittest.defaultTestLoader.loadTestsFromTestCase(Checks)
    result = unittest.TextTestRunner(stream=sys.stdout, verbosity=2).run(suite)
    sys.exit(0 if result.wasSuccessful() else 1)
