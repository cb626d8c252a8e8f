"""The main job and the build tree it builds and runs from, rows that end
before the wine session (a copy of the job, whose checkout has no session
script, with a stand-in cmake):

  main_job_build_tree_test.py checks <source root> <work folder>

jobs started at once after a source changed build one at a time, the
others waiting and using what it built, also when the job that builds is
killed outright."""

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


if __name__ == "__main__":
    suite = unittest.defaultTestLoader.loadTestsFromTestCase(Checks)
    result = unittest.TextTestRunner(stream=sys.stdout, verbosity=2).run(suite)
    sys.exit(0 if result.wasSuccessful() else 1)
