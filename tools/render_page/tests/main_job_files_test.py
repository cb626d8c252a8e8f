"""The main job's handling of names, files, temporaries and failures, as
tables of rows run through `bash tools/main-job.sh` (MAIN_JOB_SCRIPT names
another copy of the job to try the rows on).

  main_job_files_test.py checks <source root> <work folder>
      rows that end before the render (the build tree given does not
      exist): names used byte for byte, messages with any bytes, checks
      made before the render, look-alike names of the user's left alone,
      the job started through a link or by sh, outputs refused (the job's own
      files by any name, files the user may not write), an owner and
      attributes that cannot be kept, closed standard streams, --help,
      --stop while the image converts, build trees at paths wine cannot
      take, the build's jobs from the processors allowed, a job started
      in a removed folder;
  main_job_files_test.py jobs <source root> <build dir> <work folder>
      rows that render in the job's wine session (started by the tests'
      set-up): names of every kind end to end, options after the names,
      two jobs to one new folder with the first stopped while the second
      waits, a job's errors beside a running job, the stream and picture
      replaced as a pair, a full file system;
  main_job_files_test.py outputs <source root> <build dir> <work folder>
      rows that render, on what the job writes: the modes, owners and
      attributes of new and replaced outputs, closed or full standard
      streams, an output folder moved while the job runs, a relative
      TMPDIR, the program ended by a signal.
"""

import fcntl
import grp
import os
import pwd
import select
import shutil
import signal
import stat
import struct
import subprocess
import sys
import unittest
import zlib
from unittest import mock

MODE, ROOT = sys.argv[1], os.fsencode(sys.argv[2])
# As the job names them: by their real paths (the tests may run in a
# checkout reached through a link).
BUILD = os.path.realpath(os.fsencode(sys.argv[3])) if MODE in ("jobs", "outputs") else None
WORK = os.path.realpath(os.fsencode(sys.argv[-1]))
SCRIPT = os.environb.get(b"MAIN_JOB_SCRIPT") or os.path.join(ROOT, b"tools", b"main-job.sh")
sys.dont_write_bytecode = True
sys.path.insert(0, os.fsdecode(os.path.join(ROOT, b"tools", b"main_job")))
import job_folder  # noqa: E402
from main_job_waits import WAIT_SECONDS, lock_awaited, rendering_program, until  # noqa: E402
MARK_TEXT = b"a temporary folder of tools/main-job.sh; removed when no job holds this file's lock\n"
NOT_BUILT = b"render_page.exe is not built"


def ppm(path, width, height, shade=0):
    """A binary PPM of colour ramps."""
    row = bytes((x * 7 + c * 50 + shade) % 256 for x in range(width) for c in range(3))
    with open(path, "wb") as out:
        out.write(b"P6\n%d %d\n255\n" % (width, height))
        for y in range(height):
            out.write(row[(y % width) * 3:] + row[:(y % width) * 3])


def png(path, width, height):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    rows = b"".join(b"\0" + bytes((x * 5 + y) % 256 for x in range(width * 3)) for y in range(height))
    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
                  + chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))


def warning_tiff(path):
    """A 2 x 2 TIFF with a tag of no known meaning: ImageMagick converts it
    and warns ("Unknown field with tag 65000 ...")."""
    entries = [(256, 2), (257, 2), (258, None), (259, 1), (262, 2), (273, None), (277, 3), (278, 2), (279, 12),
               (65000, 7)]
    ifd = 8
    bits = ifd + 2 + len(entries) * 12 + 4
    data = bits + 6
    out = b"II*\0" + struct.pack("<IH", ifd, len(entries))
    for tag, value in entries:
        if tag == 258:
            out += struct.pack("<HHII", tag, 3, 3, bits)
        elif tag in (273, 279):
            out += struct.pack("<HHII", tag, 4, 1, data if tag == 273 else value)
        else:
            out += struct.pack("<HHIHH", tag, 3, 1, value, 0)
    out += struct.pack("<I", 0) + struct.pack("<HHH", 8, 8, 8) + bytes([200, 10, 10] * 4)
    with open(path, "wb") as f:
        f.write(out)


def job_env(tmp, build, extra=None):
    """The job's environment; a name `extra` sets to None is left out."""
    env = dict(os.environb)
    env.update({b"TMPDIR": tmp, b"MAIN_JOB_BUILD": build, b"MAIN_JOB_PREBUILT": b"1"})
    env.update(extra or {})
    return {name: value for name, value in env.items() if value is not None}


AS_NOBODY = ["setpriv", "--reuid", "nobody", "--regid", "nogroup", "--clear-groups"]


def run_job(folder, args, tmp=None, build=None, extra=None, script=None, umask=None, through=(), shell="bash"):
    """The job run in `folder` by `shell` (under `umask`, `through` a
    command that changes who runs it or its streams): its status and its
    output (both streams). A relative `tmp` is TMPDIR as given, from
    `folder`."""
    tmp = tmp or os.path.join(folder, b"tmp.job")
    os.makedirs(os.path.join(folder, tmp), exist_ok=True)
    done = subprocess.run(list(through) + [shell, script or SCRIPT] + list(args), cwd=folder,
                          stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                          preexec_fn=None if umask is None else lambda: os.umask(umask),
                          env=job_env(tmp, build or BUILD or os.path.join(WORK, b"no-build-tree"), extra))
    sys.stdout.buffer.write(b"--- %s\n%s\n" % (b" ".join(args), done.stdout))
    sys.stdout.flush()
    return done.returncode, done.stdout


def start_job(folder, args, log, tmp=None):
    """The job in a process group of its own (as on a terminal), its output
    into `log`."""
    tmp = tmp or os.path.join(folder, b"tmp.job")
    os.makedirs(tmp, exist_ok=True)
    with open(os.path.join(folder, log), "wb") as out:
        return subprocess.Popen(["bash", SCRIPT] + list(args), cwd=folder, stdin=subprocess.DEVNULL, stdout=out,
                                stderr=subprocess.STDOUT, env=job_env(tmp, BUILD), start_new_session=True,
                                restore_signals=True)


def job_folders(folder):
    return sorted(n for n in os.listdir(folder) if n.startswith(b".main-job.") or n.startswith(b"main-job."))


def tree(folder):
    """Every name under `folder` with its kind and bytes: what a row must
    leave as it was."""
    seen = {}
    for base, folders, files in os.walk(folder):
        for name in folders + files:
            path = os.path.join(base, name)
            st = os.lstat(path)
            content = b""
            if stat.S_ISREG(st.st_mode):
                with open(path, "rb") as f:
                    content = f.read()
            seen[os.path.relpath(path, folder)] = (stat.S_IFMT(st.st_mode), stat.S_IMODE(st.st_mode), content)
    return seen


def nobody_ids():
    """The user nobody's number and its group's."""
    return tuple(int(subprocess.run(["id", flag, "nobody"], stdout=subprocess.PIPE).stdout) for flag in ("-u", "-g"))


def access_of(groups, path):
    """What a user of no file's own (4242) in `groups` (names, the first
    its own group) may do to `path`: "rw", "r-", "-w" or "--"."""
    first, *rest = groups.split(",")
    done = subprocess.run(["setpriv", "--reuid", "4242", "--regid", first]
                          + (["--groups", ",".join(rest)] if rest else ["--clear-groups"])
                          + [sys.executable, "-c", "import os, sys\n"
                             "def may(flags):\n"
                             "    try:\n"
                             "        os.close(os.open(sys.argv[1], flags))\n"
                             "        return True\n"
                             "    except PermissionError:\n"
                             "        return False\n"
                             "print(('r' if may(os.O_RDONLY) else '-') + ('w' if may(os.O_WRONLY) else '-'))", path],
                          stdout=subprocess.PIPE, check=True)
    return done.stdout.decode().strip()


ACL_TAGS = {"user_obj": 1, "user": 2, "group_obj": 4, "group": 8, "mask": 0x10, "other": 0x20}
EVERYONE = 0xffffffff


def acl_of(*rows):
    """The bytes of an access ACL (`system.posix_acl_access`) of `rows` of
    (kind, permissions, user or group number; EVERYONE for the owner's,
    group's, mask's and others' entries), as setfacl stores them."""
    rows = sorted(rows, key=lambda row: (ACL_TAGS[row[0]], row[2]))
    return struct.pack("<I", 2) + b"".join(struct.pack("<HHI", ACL_TAGS[kind], allowed, who)
                                           for kind, allowed, who in rows)


def acl_bytes(*entries):
    """An access ACL with the owner's, group's and others' entries from a
    file's mode 0660, a mask rw, and `entries` between them."""
    return acl_of(("user_obj", 6, EVERYONE), ("group_obj", 6, EVERYONE), ("mask", 6, EVERYONE),
                  ("other", 0, EVERYONE), *entries)


def attributes_of(path):
    """A file's extended attributes, its ACL among them, by name."""
    return {name: os.getxattr(path, name) for name in os.listxattr(path)}


def stand_in_cmake(folder, compiler=False):
    """A folder for PATH with a cmake whose build does not end: it starts a
    child that sleeps, writes that child's number into the file $STARTED
    names and waits for it. With `compiler`, it also starts a second one in
    a session of its own, as ninja starts its compilers (its number on a
    second line), which it ends only when a signal it handles ends it."""
    bin_dir = os.path.join(folder, b"bin")
    os.makedirs(bin_dir)
    with open(os.path.join(bin_dir, b"cmake"), "w") as f:
        if compiler:
            f.write('#!/bin/sh\ntrap \'kill "$compiler"; exit 1\' INT TERM HUP\nsleep 300 &\necho $! >"$STARTED.new"\n'
                    'setsid sleep 300 &\ncompiler=$!\necho $compiler >>"$STARTED.new"\nmv "$STARTED.new" "$STARTED"\n'
                    'wait\n')
        else:
            f.write('#!/bin/sh\nsleep 300 &\necho $! >"$STARTED.new"\nmv "$STARTED.new" "$STARTED"\nwait\n')
    os.chmod(os.path.join(bin_dir, b"cmake"), 0o755)
    return bin_dir


def build_children(started):
    """The children the stand-in cmake noted in the file `started`, each as
    its number and a handle on it (a pidfd), taken while the build holds
    them (they sleep until ended): the handle shows their end whatever
    takes their numbers after."""
    with open(started, "rb") as f:
        return [(int(pid), os.pidfd_open(int(pid))) for pid in f.read().split()]


def stand_in_build(folder, build, bin_dir):
    """An unbuilt tree `build` whose build is the stand-in cmake of
    `bin_dir`: the file that cmake writes its children's numbers into, and
    the job's environment (its TMPDIR made) for a job that builds."""
    os.makedirs(os.path.join(build, b"main-job-session"))
    open(os.path.join(build, b"CMakeCache.txt"), "wb").close()
    started = os.path.join(build, b"started")
    env = job_env(os.path.join(folder, b"tmp.job"), build,
                  {b"PATH": bin_dir + b":" + os.environb[b"PATH"], b"STARTED": started})
    del env[b"MAIN_JOB_PREBUILT"]
    os.makedirs(env[b"TMPDIR"], exist_ok=True)
    return started, env


def recording_cmake(folder):
    """A folder for PATH with a cmake that notes the folder it was started
    in (or why it has none) and its arguments, a line each, in the file
    $STARTED names, and fails; and the environment of a job that builds
    with it, into a build tree that looks configured."""
    bin_dir = os.path.join(folder, b"bin")
    os.makedirs(bin_dir)
    with open(os.path.join(bin_dir, b"cmake"), "w") as f:
        f.write('#!/bin/sh\n{ pwd -P; printf "%s\\n" "$*"; } >"$STARTED" 2>&1\nexit 1\n')
    os.chmod(os.path.join(bin_dir, b"cmake"), 0o755)
    build = os.path.join(folder, b"build")
    os.makedirs(build)
    open(os.path.join(build, b"CMakeCache.txt"), "wb").close()
    started = os.path.join(folder, b"started")
    return started, {b"PATH": bin_dir + b":" + os.environb[b"PATH"], b"STARTED": started, b"MAIN_JOB_BUILD": build,
                     b"MAIN_JOB_PREBUILT": None}


def job_copy(folder):
    """A copy of the job (its script, its program and the module it takes
    from the tests' harness) as a checkout at `folder` holds it; the copy's
    script."""
    for part in (b"tools/main-job.sh", b"tools/main_job", b"testing/harness/wine_processes.py"):
        source, target = os.path.join(ROOT, part), os.path.join(folder, part)
        os.makedirs(os.path.dirname(target), exist_ok=True)
        if os.path.isdir(source):
            shutil.copytree(os.fsdecode(source), os.fsdecode(target), ignore=shutil.ignore_patterns("__pycache__"))
        else:
            shutil.copy(source, target)
    return os.path.join(folder, b"tools/main-job.sh")


def held_job_folder(parent, name):
    """A temporary folder of a running job, as the job makes it, with its
    lock held by a process of its own: started and holding before the
    function returns. Returns the process."""
    path = os.path.join(parent, name)
    os.mkdir(path, 0o700)
    with open(os.path.join(path, b"main-job.mark"), "wb") as f:
        f.write(MARK_TEXT)
    with open(os.path.join(path, b"page.stream.part"), "wb") as f:
        f.write(b"part of a running job's stream")
    holder = subprocess.Popen([sys.executable, "-c", "import fcntl, os, sys\n"
                               "fd = os.open(sys.argv[1], os.O_RDONLY)\nfcntl.flock(fd, fcntl.LOCK_EX)\n"
                               "print('held', flush=True)\nsys.stdin.read()",
                               os.path.join(path, b"main-job.mark")], stdin=subprocess.PIPE, stdout=subprocess.PIPE)
    assert holder.stdout.readline() == b"held\n"
    return holder


def release(holder):
    holder.stdin.close()
    holder.wait()


class Checks(unittest.TestCase):
    """Rows that end before the render."""

    def setUp(self):
        self.dir = os.path.join(WORK, self.id().rsplit(".", 1)[-1].encode())
        shutil.rmtree(self.dir, ignore_errors=True)
        os.makedirs(self.dir)

    def test_image_names_byte_for_byte(self):
        # The image named with a newline at its end is another file than
        # the one without: here it is empty, the other a good image.
        png(os.path.join(self.dir, b"trail.png"), 8, 8)
        open(os.path.join(self.dir, b"trail.png\n"), "wb").close()
        status, output = run_job(self.dir, [b"trail.png\n", b"out.stream"])
        self.assertEqual(status, 2)
        self.assertIn(b"main-job: trail.png\n: the file is empty\n", output)
        self.assertNotIn(b"== image", output)

    def test_messages_with_any_bytes(self):
        # An image ImageMagick warns about, under names the shell's tools
        # read as syntax: the warning names the image byte for byte.
        for name in (b"a|b.tif", b"new\nline.tif", b"and&.tif", b"back\\slash.tif", b"per%dcent.tif",
                     b"-dash.tif", b"sp ace.tif", b"byte\xff.tif"):
            with self.subTest(name=name):
                warning_tiff(os.path.join(self.dir, name))
                status, output = run_job(self.dir, [b"--", name, b"out.stream"])
                self.assertIn(b"main-job: " + name + b": ImageMagick: Unknown field with tag 65000 (0xfde8) "
                              b"encountered.\n", output)
                self.assertIn(b"== image " + name + b", converted by ImageMagick to a binary PPM\n", output)
                self.assertIn(NOT_BUILT, output)
                self.assertEqual(status, 1)
                self.assertNotIn(b"sed", output)

    def test_temporary_folder_with_imagemagick_syntax(self):
        # TMPDIR named with ImageMagick's frame syntax: the image is read.
        png(os.path.join(self.dir, b"small.png"), 8, 8)
        tmp = os.path.join(self.dir, b"tmp%d[0]")
        status, output = run_job(self.dir, [b"small.png", b"out.stream"], tmp=tmp)
        self.assertIn(b"== image small.png, converted by ImageMagick to a binary PPM\n", output)
        self.assertIn(NOT_BUILT, output)
        self.assertEqual(os.listdir(tmp), [])

    def test_checked_before_the_render(self):
        os.makedirs(os.path.join(self.dir, b"fine"))
        ppm(os.path.join(self.dir, b"small.ppm"), 4, 4)
        with open(os.path.join(self.dir, b"a file"), "wb") as f:
            f.write(b"text")
        with open(os.path.join(self.dir, b"text.jpg"), "wb") as f:
            f.write(b"not an image, some words\n")
        long = b"n" * 251 + b".str"
        rows = [
            ([b"small.ppm", long], 2, b"main-job: " + long + b": the name is 255 bytes long; with its page picture's "
             b".page1.png it is over the 255 bytes a name may have here: take a name of 245 bytes or fewer\n"),
            ([b"small.ppm", b"a file/out.stream"], 2, b"main-job: a file/out.stream: a file is not a folder (a file), "
             b"so the stream cannot go in it\n"),
            ([b"small.ppm", b"a file/deeper/out.stream"], 2, b"main-job: a file/deeper/out.stream: a file is not a "
             b"folder (a file)"),
            ([b"text.jpg", b"out.stream"], 2, b"main-job: text.jpg: ImageMagick does not know it as an image: its first "
             b"bytes are of no image format ImageMagick reads\n"),
            # The longest name that fits goes on.
            ([b"small.ppm", b"m" * 245], 1, NOT_BUILT),
        ]
        for args, expected_status, words in rows:
            with self.subTest(args=args):
                status, output = run_job(self.dir, args)
                self.assertEqual(status, expected_status)
                self.assertIn(words, output)
                self.assertNotIn(b"damaged", output)
        self.assertEqual(sorted(os.listdir(self.dir)), [b"a file", b"fine", b"small.ppm", b"text.jpg", b"tmp.job"])

    def test_look_alike_names_left_alone(self):
        # The user's own files and folders named like the job's, in TMPDIR
        # and beside the output; one folder a job killed outright left
        # (0700, marked, its lock free), which goes; and a running job's,
        # held before the job starts, which stays.
        tmp = os.path.join(self.dir, b"tmp")
        out = os.path.join(self.dir, b"out")
        for folder in (tmp, out):
            os.makedirs(folder)
            for name in (b"main-job.backup", b".main-job.backup", b"main-job.abcdefgh", b".main-job.abcdefgh"):
                os.mkdir(os.path.join(folder, name), 0o700)
                with open(os.path.join(folder, name, b"keep"), "wb") as f:
                    f.write(b"the user's")
            # Marked, but with other words in its mark: no job's.
            os.mkdir(os.path.join(folder, b"main-job.zzzzzzzz"), 0o700)
            with open(os.path.join(folder, b"main-job.zzzzzzzz", b"main-job.mark"), "wb") as f:
                f.write(b"the user's own mark\n")
            for name in (b".main-job.backup.stream", b".main-job.backup.stream.page1.png", b".main-job.abc123",
                         b".main-job.abc123.stream.part", b"main-job.abc123"):
                with open(os.path.join(folder, name), "wb") as f:
                    f.write(b"the user's " + name)
        held = [held_job_folder(tmp, b"main-job.running1"), held_job_folder(out, b".main-job.running1")]
        for folder, name in ((tmp, b"main-job.stale123"), (out, b".main-job.stale123")):
            os.mkdir(os.path.join(folder, name), 0o700)
            with open(os.path.join(folder, name, b"main-job.mark"), "wb") as f:
                f.write(MARK_TEXT)
            with open(os.path.join(folder, name, b"page.stream.part"), "wb") as f:
                f.write(b"left by a killed job")
        ppm(os.path.join(self.dir, b"small.ppm"), 4, 4)
        open(os.path.join(self.dir, b"empty.jpg"), "wb").close()
        try:
            before = {f: tree(f) for f in (tmp, out)}
            for name in (b"main-job.stale123", b".main-job.stale123"):
                for folder in before.values():
                    for path in list(folder):
                        if path.startswith(name):
                            del folder[path]
            for args in ([b"small.ppm", b"out/page.stream"], [b"empty.jpg", b"out/page.stream"]):
                status, output = run_job(self.dir, args, tmp=tmp)
                # Its errors are said beside files of other jobs.
                self.assertIn(NOT_BUILT if args[0] == b"small.ppm" else b"main-job: empty.jpg: the file is empty\n",
                              output)
            self.assertEqual({f: tree(f) for f in (tmp, out)}, before)
        finally:
            for holder in held:
                release(holder)

    def test_signal_to_the_job_alone(self):
        # A signal to the job's own process (as `kill PID` or a service
        # manager sends it) while its build runs (a stand-in cmake whose own
        # child sleeps, and a compiler in a session of its own that the
        # build ends when it is told to stop, as ninja does) or while
        # `--stop` waits for the session's start lock: the job says what
        # stopped it, and nothing it started goes on.
        ppm(os.path.join(self.dir, b"small.ppm"), 4, 4)
        bin_dir = stand_in_cmake(self.dir, compiler=True)
        rows = [(b"build", signal.SIGTERM), (b"build", signal.SIGHUP), (b"stop", signal.SIGTERM),
                (b"build", signal.SIGQUIT), (b"build", signal.SIGUSR1), (b"build", signal.SIGUSR2)]
        for step, number in rows:
            with self.subTest(step=step, signal=number):
                build = os.path.join(self.dir, step + b"-" + signal.Signals(number).name.encode())
                started, env = stand_in_build(self.dir, build, bin_dir)
                start_lock = os.path.join(build, b"main-job-session", b"start.lock")
                lock = os.open(start_lock, os.O_WRONLY | os.O_CREAT)
                fcntl.flock(lock, fcntl.LOCK_EX)
                args = [b"--stop"] if step == b"stop" else [b"small.ppm", b"new/out.stream"]
                job = subprocess.Popen(["bash", SCRIPT] + args, cwd=self.dir, env=env, stdin=subprocess.DEVNULL,
                                       stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
                children = []
                try:
                    # The build's stand-in has started both its children, or
                    # the session's stop waits for the lock held here.
                    if step == b"build":
                        until(lambda: os.path.exists(started) or job.poll() is not None, "the build to start")
                        children = build_children(started)
                    else:
                        until(lambda: lock_awaited(start_lock) or job.poll() is not None,
                              "the session's stop to wait for its start lock")
                    self.assertIsNone(job.poll(), "the job ended before the signal")
                    job.send_signal(number)
                    output = job.communicate(timeout=WAIT_SECONDS)[0]
                finally:
                    os.close(lock)
                    if job.poll() is None:
                        job.kill()
                        job.wait()
                for _, handle in children:
                    self.addCleanup(os.close, handle)
                sys.stdout.buffer.write(b"--- %s %d\n%s\n" % (step, number, output))
                self.assertEqual(job.returncode, 128 + number)
                self.assertIn(b"main-job: stopped by " + signal.Signals(number).name.encode(), output)

                def left():
                    """What of the job runs on: a process of the build tree, or
                    a child of the build (the compiler in a session of its
                    own), which the build ended as it stopped."""
                    running = subprocess.run(["pgrep", "-a", "-f", build], stdout=subprocess.PIPE).stdout
                    for pid, handle in children:
                        if not select.select([handle], [], [], 0)[0]:
                            running += b"%d (the build's child)\n" % pid
                    return running
                # Signalled as the job stopped, they may take a moment to end.
                until(lambda: not left(), lambda: "what the job started to end: %r left running" % left())
                self.assertFalse(os.path.exists(os.path.join(self.dir, b"new")))
                self.assertEqual(os.listdir(env[b"TMPDIR"]), [])

    def test_closed_standard_streams(self):
        # A job started without its standard output, or without all three,
        # is killed outright while its build runs (a stand-in cmake), after
        # its first lines: its folders, beside the output and in TMPDIR,
        # still read as a job's, so the next job there removes them (no
        # line went into a file the job opened in a closed stream's place).
        ppm(os.path.join(self.dir, b"small.ppm"), 4, 4)
        bin_dir = stand_in_cmake(self.dir)
        for out, streams in ((b"out1", ">&-"), (b"out3", "<&- >&- 2>&-")):
            with self.subTest(streams=streams):
                build = os.path.join(self.dir, b"build")
                shutil.rmtree(build, ignore_errors=True)
                started, env = stand_in_build(self.dir, build, bin_dir)
                job = subprocess.Popen(["bash", "-c", 'exec "$@" ' + streams, "-", "bash", SCRIPT, b"small.ppm",
                                        out + b"/page.stream"], cwd=self.dir, env=env)
                try:
                    until(lambda: os.path.exists(started) or job.poll() is not None, "the build to start")
                    self.assertIsNone(job.poll(), "the job ended before its build")
                finally:
                    job.kill()
                    job.wait()
                    if os.path.exists(started):
                        with open(started, "rb") as f:
                            os.killpg(os.getpgid(int(f.read())), signal.SIGKILL)
                self.assertEqual(len(job_folders(os.path.join(self.dir, out))), 1)
                status, said = run_job(self.dir, [b"small.ppm", out + b"/page.stream"], build=build)
                self.assertIn(NOT_BUILT, said)
                self.assertEqual(job_folders(os.path.join(self.dir, out)), [])
                self.assertEqual(os.listdir(env[b"TMPDIR"]), [])

    def test_own_files_refused_as_the_output(self):
        # A build tree of the job's own (its program missing, so a row that
        # went on would stop at "not built"): no file in it, by any name,
        # is taken as the output, and each stays as it was.
        build = os.path.join(self.dir, b"build")
        for name in (b"bin/chromel.dll", b"main-job-session/keeper", b"main-job-session/jobs.lock"):
            os.makedirs(os.path.dirname(os.path.join(build, name)), exist_ok=True)
            with open(os.path.join(build, name), "wb") as f:
                f.write(b"the build's " + name)
        os.symlink(b"build/bin/chromel.dll", os.path.join(self.dir, b"link.stream"))
        os.link(os.path.join(build, b"bin/chromel.dll"), os.path.join(self.dir, b"hard.stream"))
        # The tree's bin folder mounted outside it (names that share nothing
        # with the tree's), where root may mount.
        mounted = os.path.join(self.dir, b"mounted")
        os.mkdir(mounted)
        why_not = (b"a folder is mounted only by root" if os.geteuid() != 0 else
                   subprocess.run([b"mount", b"--bind", os.path.join(build, b"bin"), mounted], stdout=subprocess.PIPE,
                                  stderr=subprocess.STDOUT).stdout or None)
        ppm(os.path.join(self.dir, b"small.ppm"), 4, 4)
        before = tree(build)
        try:
            for output in (b"build/bin/chromel.dll", b"build/main-job-session/keeper",
                           b"build/main-job-session/jobs.lock", b"link.stream", b"build/new.stream", b"build/bin/new/x",
                           b"hard.stream", b"mounted/chromel.dll", b"mounted/new.stream", b"mounted/new/x"):
                with self.subTest(output=output):
                    if output.startswith(b"mounted/") and why_not:
                        self.skipTest("the build tree cannot be mounted elsewhere here: " + why_not.decode())
                    status, said = run_job(self.dir, [b"small.ppm", output], build=build)
                    self.assertEqual(status, 2)
                    self.assertIn(b"main-job: " + output + b": is inside the build tree the job runs from (" + build +
                                  b"), whose program, libraries and wine session it would replace; name an output "
                                  b"outside it\n", said)
        finally:
            if not why_not:
                subprocess.run([b"umount", mounted], check=True)
        self.assertEqual(tree(build), before)

    def test_outputs_another_user_may_not_write(self):
        # Run as nobody in a folder nobody may write: an existing stream or
        # picture nobody may not write is refused as cp refuses it, before
        # anything starts, and stays as it was; so is an output whose link
        # leads into a folder nobody may not write, named by that folder,
        # and root's file nobody may write in a sticky folder (1777), where
        # only its owner, the folder's or root may rename over it.
        if os.geteuid() != 0 or subprocess.run(AS_NOBODY + ["true"]).returncode != 0:
            self.skipTest("another user's job needs root here (setpriv)")
        nobody = subprocess.run(["id", "-u", "nobody"], stdout=subprocess.PIPE).stdout
        nobody = int(nobody)
        os.chmod(self.dir, 0o777)
        ppm(os.path.join(self.dir, b"small.ppm"), 4, 4)
        os.makedirs(os.path.join(self.dir, b"tmp.job"), mode=0o777)
        os.chmod(os.path.join(self.dir, b"tmp.job"), 0o777)
        files = {b"root.stream": (0, 0o644), b"mine.stream": (nobody, 0o444), b"pair.stream": (nobody, 0o644),
                 b"pair.stream.page1.png": (0, 0o644), b"ok.stream": (nobody, 0o644), b"ro/in.stream": (nobody, 0o666),
                 b"sticky/root.stream": (0, 0o666), b"sticky/own.stream": (nobody, 0o644)}
        os.mkdir(os.path.join(self.dir, b"ro"))
        os.mkdir(os.path.join(self.dir, b"sticky"))
        os.chmod(os.path.join(self.dir, b"sticky"), 0o1777)
        for name, (owner, mode) in files.items():
            path = os.path.join(self.dir, name)
            with open(path, "wb") as f:
                f.write(b"an earlier " + name)
            os.chown(path, owner, -1)
            os.chmod(path, mode)
        os.chmod(os.path.join(self.dir, b"ro"), 0o555)
        os.symlink(b"ro/in.stream", os.path.join(self.dir, b"link.stream"))
        before = tree(self.dir)
        rows = [
            (b"root.stream", 2, b"main-job: root.stream: cannot be replaced: you may not write it (Permission denied: "
             b"it is root's, mode 0644)\n"),
            (b"mine.stream", 2, b"main-job: mine.stream: cannot be replaced: you may not write it (Permission denied: "
             b"it is nobody's, mode 0444)\n"),
            (b"pair.stream", 2, b"main-job: pair.stream.page1.png: cannot be replaced: you may not write it "
             b"(Permission denied: it is root's, mode 0644)\n"),
            (b"link.stream", 2, b"main-job: link.stream: cannot write in the folder " +
             os.path.join(self.dir, b"ro") + b": Permission denied\n"),
            (b"sticky/root.stream", 2, b"main-job: sticky/root.stream: cannot be replaced: it is root's, in the "
             b"folder sticky whose sticky bit (mode 1777) lets only a file's owner, the folder's owner or root replace "
             b"it\n"),
            (b"ok.stream", 1, NOT_BUILT),
            (b"sticky/own.stream", 1, NOT_BUILT),
        ]
        for output, expected, words in rows:
            with self.subTest(output=output):
                status, said = run_job(self.dir, [b"small.ppm", output], through=AS_NOBODY)
                self.assertEqual(status, expected)
                self.assertIn(words, said)
        self.assertEqual(tree(self.dir), before)

    def test_umasks_without_the_owners_bits(self):
        # Run as nobody (root's own rights would hide it) under a umask
        # that takes the owner's bits: the job's own folders and files,
        # the image's conversion among them, are still its own, and a
        # folder it makes for the output lets it write there; each row
        # gets as far as the missing build and leaves nothing behind.
        if os.geteuid() != 0 or subprocess.run(AS_NOBODY + ["true"]).returncode != 0:
            self.skipTest("another user's job needs root here (setpriv)")
        os.chmod(self.dir, 0o777)
        png(os.path.join(self.dir, b"small.png"), 8, 8)
        os.makedirs(os.path.join(self.dir, b"tmp.job"), mode=0o777)
        os.chmod(os.path.join(self.dir, b"tmp.job"), 0o777)
        before = tree(self.dir)
        for umask, output in ((0o277, b"out.stream"), (0o777, b"out.stream"), (0o277, b"new/out.stream"),
                              (0o777, b"new/out.stream")):
            with self.subTest(umask=oct(umask), output=output):
                status, said = run_job(self.dir, [b"small.png", output], umask=umask, through=AS_NOBODY)
                self.assertIn(NOT_BUILT, said)
                self.assertEqual(status, 1)
                self.assertEqual(tree(self.dir), before)

    def test_outputs_the_user_may_not_write(self):
        # The job's own user: a 0444 stream of its own is refused before
        # anything starts, as cp refuses it, unless the user is root, who
        # may write it (the job then stops only at the missing build); a
        # stream not even root may write (immutable) is refused with the
        # system's reason. What is refused stays as it was.
        me = os.fsencode(pwd.getpwuid(os.geteuid()).pw_name)
        root = os.geteuid() == 0
        rows = [(b"read-only.stream", 0o444, None, 1 if root else 2,
                 NOT_BUILT if root else b"main-job: read-only.stream: cannot be replaced: you may not write it "
                 b"(Permission denied: it is " + me + b"'s, mode 0444)\n"),
                (b"immutable.stream", 0o644, "+i", 2, b"main-job: immutable.stream: cannot be replaced: you may not "
                 b"write it (Operation not permitted: it is " + me + b"'s, mode 0644)\n")]
        ppm(os.path.join(self.dir, b"small.ppm"), 4, 4)
        for name, mode, attribute, expected, words in rows:
            with self.subTest(stream=name):
                stream = os.path.join(self.dir, name)
                with open(stream, "wb") as f:
                    f.write(b"an earlier stream")
                os.chmod(stream, mode)
                if attribute:
                    made = subprocess.run(["chattr", attribute, stream], stdout=subprocess.PIPE,
                                          stderr=subprocess.STDOUT)
                    if made.returncode != 0:
                        self.skipTest("the stream cannot be made immutable here (it takes root's CAP_LINUX_IMMUTABLE "
                                      "and a file system that keeps it): " + made.stdout.decode(errors="replace").strip())
                try:
                    status, said = run_job(self.dir, [b"small.ppm", name])
                finally:
                    if attribute:
                        subprocess.run(["chattr", "-" + attribute[1:], stream])
                self.assertEqual(status, expected)
                self.assertIn(words, said)
                with open(stream, "rb") as f:
                    self.assertEqual(f.read(), b"an earlier stream")

    def test_owner_that_cannot_be_kept(self):
        # The job's step that gives a new stream the replaced one's mode,
        # owner and attributes, run as nobody (not in root's or adm's
        # group) over a stream of root's: the owner and group cannot be
        # kept, and that is said. The set-id bits go (the owner changed);
        # nobody gains access: the new group, whose members were others,
        # gets what both the old group and the others had, the old group
        # keeps its own through an ACL entry, and the line says what the
        # new file allows; so is an attribute nobody may not set, while a
        # user's attribute is kept.
        if os.geteuid() != 0 or subprocess.run(AS_NOBODY + ["true"]).returncode != 0:
            self.skipTest("another user's job needs root here (setpriv)")
        os.chmod(self.dir, 0o777)
        (nobody, nogroup), adm, users = nobody_ids(), grp.getgrnam("adm").gr_gid, grp.getgrnam("users").gr_gid
        given = (b"main-job: out.stream: the file it replaces was %s:%s; the new stream is nobody:nogroup "
                 b"(Operation not permitted: ")
        root_only = b"only root may give a file away); it lets its owner "
        security = (b"main-job: out.stream: the new stream does not keep the extended attribute security.test "
                    b"(Operation not permitted) of the file it replaces\n")
        base = (("user_obj", 6, EVERYONE), ("other", 0, EVERYONE))
        # Each row: the replaced file's owner and group, mode and
        # attributes, whether the file system takes the new file's ACL;
        # the new file's mode, its ACL (None: none), the other attributes
        # it keeps, what is said after the error; what a user of no file's
        # own in the groups named (the first its own) may do to it, read
        # and write, by the groups.
        rows = [
            ((0, 0), 0o664, {}, True, 0o664,
             acl_of(("user_obj", 6, EVERYONE), ("group_obj", 4, EVERYONE), ("group", 6, 0), ("mask", 6, EVERYONE),
                    ("other", 4, EVERYONE)), [],
             root_only + b"rw-, the group nogroup r--, the group root rw- (an ACL entry), others r--\n", {}),
            ((0, 0), 0o6775, {}, True, 0o775,
             acl_of(("user_obj", 7, EVERYONE), ("group_obj", 5, EVERYONE), ("group", 7, 0), ("mask", 7, EVERYONE),
                    ("other", 5, EVERYONE)), [],
             root_only + b"rwx, the group nogroup r-x, the group root rwx (an ACL entry), others r-x\n", {}),
            # The mode's group bits are the ACL's mask (r--, not its rw-);
            # root's entry takes the owning group's rw-, cut by the mask.
            ((0, 0), 0o640, {"system.posix_acl_access": acl_bytes(("user", 6, nobody), ("group", 4, 0)),
                             "user.origin": b"kept", "security.test": b"root's"}, True, 0o640,
             acl_of(*base, ("user", 6, nobody), ("group_obj", 0, EVERYONE), ("group", 6, 0), ("mask", 4, EVERYONE)),
             ["user.origin"],
             root_only + b"rw-, the group nogroup ---, the group root r-- (an ACL entry), others ---\n" + security,
             {}),
            # Written by nobody through an ACL entry: nogroup's members
            # (others before) may not read it, adm's still may.
            ((0, adm), 0o660, {"system.posix_acl_access": acl_bytes(("user", 6, nobody))}, True, 0o660,
             acl_of(*base, ("user", 6, nobody), ("group_obj", 0, EVERYONE), ("group", 6, adm), ("mask", 6, EVERYONE)),
             [], root_only + b"rw-, the group nogroup ---, the group adm rw- (an ACL entry), others ---\n",
             {"nogroup": "--", "adm": "rw", "4242": "--"}),
            # An ACL that names the new group: its members had that entry,
            # not the others' -w- (nogroup's members may not write the new
            # file either).
            ((0, adm), 0o662, {"system.posix_acl_access": acl_of(("user_obj", 6, EVERYONE), ("user", 6, nobody),
                                                                 ("group_obj", 6, EVERYONE), ("group", 4, nogroup),
                                                                 ("mask", 6, EVERYONE), ("other", 2, EVERYONE))},
             True, 0o662,
             acl_of(("user_obj", 6, EVERYONE), ("user", 6, nobody), ("group_obj", 4, EVERYONE), ("group", 6, adm),
                    ("mask", 6, EVERYONE), ("other", 2, EVERYONE)), [],
             root_only + b"rw-, the group nogroup r--, the group adm rw- (an ACL entry), others -w-\n",
             {"nogroup": "r-", "adm": "rw", "4242": "-w", "4242,nogroup": "r-"}),
            # An ACL that names another group (users, ---): a member of
            # nogroup may be one of its members, who were denied.
            ((0, adm), 0o666, {"system.posix_acl_access": acl_of(("user_obj", 6, EVERYONE), ("group_obj", 6, EVERYONE),
                                                                 ("group", 0, users), ("mask", 6, EVERYONE),
                                                                 ("other", 6, EVERYONE))},
             True, 0o666,
             acl_of(("user_obj", 6, EVERYONE), ("group_obj", 0, EVERYONE), ("group", 0, users), ("mask", 6, EVERYONE),
                    ("other", 6, EVERYONE)), [],
             root_only + b"rw-, the group nogroup ---, others rw-\n",
             {"nogroup,users": "--", "users": "--", "adm": "rw", "4242": "rw"}),
            # Written by nobody as one of the others: adm's members, denied
            # before, still are (through an entry the kernel reads only
            # under a mask that is not empty: the mode's group bits).
            ((0, adm), 0o606, {}, True, 0o666,
             acl_of(("user_obj", 6, EVERYONE), ("group_obj", 0, EVERYONE), ("group", 0, adm), ("mask", 6, EVERYONE),
                    ("other", 6, EVERYONE)), [],
             root_only + b"rw-, the group nogroup ---, the group adm --- (an ACL entry), others rw-\n",
             {"nogroup": "--", "adm": "--", "4242": "rw"}),
            # The group had what the others had: no ACL is needed.
            ((0, adm), 0o666, {}, True, 0o666, None, [], root_only + b"rw-, the group nogroup rw-, others rw-\n",
             {"nogroup": "rw", "adm": "rw", "4242": "rw"}),
            # A file system without ACLs: the others lose what adm's
            # members, others now, were denied.
            ((0, adm), 0o606, {}, False, 0o600, None, [],
             root_only + b"rw-, the group nogroup ---, others --- (no more than the group adm had: an ACL entry for "
             b"it cannot be set: Operation not supported)\n", {"nogroup": "--", "adm": "--", "4242": "--"}),
            # nobody's own file, in a group nobody is not in.
            ((nobody, adm), 0o640, {}, True, 0o640,
             acl_of(*base, ("group_obj", 0, EVERYONE), ("group", 4, adm), ("mask", 4, EVERYONE)), [],
             b"only its members may give a file to the group adm); it lets its owner rw-, the group nogroup ---, "
             b"the group adm r-- (an ACL entry), others ---\n", {"nogroup": "--", "adm": "r-", "4242": "--"}),
        ]
        for (owner, group), mode, attributes, acls, expected_mode, acl, kept, said, access in rows:
            with self.subTest(owner=owner, group=group, mode=oct(mode), attributes=sorted(attributes), acls=acls):
                replaced, new = os.path.join(self.dir, b"out.stream"), os.path.join(self.dir, b"new.stream")
                for path in (replaced, new):
                    if os.path.exists(path):
                        os.unlink(path)
                with open(replaced, "wb") as f:
                    f.write(b"an earlier stream")
                os.chown(replaced, owner, group)
                for name, value in attributes.items():
                    os.setxattr(replaced, name, value)
                os.chmod(replaced, mode)
                subprocess.run(AS_NOBODY + ["touch", new], check=True)
                done = subprocess.run(AS_NOBODY + [sys.executable, "-c", "import errno, os, sys\n"
                                      "sys.path.insert(0, os.path.join(sys.argv[1], 'tools', 'main_job'))\n"
                                      "import output_modes\n"
                                      "if sys.argv[4] == 'no ACLs':\n"
                                      "    setxattr = os.setxattr\n"
                                      "    def refused(path, name, *args):\n"
                                      "        if name == 'system.posix_acl_access':\n"
                                      "            raise OSError(errno.EOPNOTSUPP, os.strerror(errno.EOPNOTSUPP))\n"
                                      "        setxattr(path, name, *args)\n"
                                      "    os.setxattr = refused\n"
                                      "output_modes.settle(os.fsencode(sys.argv[2]), [os.fsencode(sys.argv[3])], "
                                      "b'out.stream', b'stream', 0o077)", ROOT, new, replaced,
                                      "ACLs" if acls else "no ACLs"],
                                      stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                                      env=dict(os.environ, PYTHONDONTWRITEBYTECODE="1"))
                self.assertEqual(done.returncode, 0, done.stdout)
                st = os.stat(new)
                self.assertEqual((oct(stat.S_IMODE(st.st_mode)), (st.st_uid, st.st_gid)),
                                 (oct(expected_mode), nobody_ids()))
                wanted = {name: value for name, value in attributes_of(replaced).items() if name in kept}
                if acl is not None:
                    wanted["system.posix_acl_access"] = acl
                self.assertEqual(attributes_of(new), wanted)
                self.assertEqual({groups: access_of(groups, new) for groups in access}, access)
                self.assertEqual(done.stdout, given % (os.fsencode(pwd.getpwuid(owner).pw_name),
                                                       os.fsencode(grp.getgrgid(group).gr_name)) + said)

    def test_capabilities_stay_off_the_picture(self):
        # A replaced stream with file capabilities (a privilege, as set-id
        # bits are): a new stream keeps them and its bits, where root may
        # set them; the page picture beside it takes neither.
        if os.geteuid() != 0:
            self.skipTest("file capabilities are set by root")
        import output_modes
        stream = os.path.join(self.dir, b"out.stream")
        with open(stream, "wb") as f:
            f.write(b"an earlier stream")
        os.chmod(stream, 0o4755)
        # Version 2, effective, cap_net_raw permitted.
        capabilities = struct.pack("<IIIII", 0x02000001, 1 << 13, 0, 0, 0)
        os.setxattr(stream, "security.capability", capabilities)
        rows = [(b"new.stream", [stream], True, 0o4755, {"security.capability": capabilities}),
                (b"new.png", [stream + b".page1.png", stream], False, 0o755, {})]
        for name, replaced, set_id, mode, attributes in rows:
            with self.subTest(new=name):
                new = os.path.join(self.dir, name)
                open(new, "wb").close()
                output_modes.settle(new, replaced, b"out.stream", name, 0o022, set_id=set_id)
                self.assertEqual((oct(stat.S_IMODE(os.stat(new).st_mode)), attributes_of(new)),
                                 (oct(mode), attributes))

    def test_job_folders_in_a_set_group_id_folder(self):
        # A folder that gives its group to new files (2775 root:nogroup, or
        # 2777 root:adm to nobody, who is not in adm): the job's folder in
        # it is 0700 and keeps that bit and group, so that the files made
        # in it take the group a file touched there takes; one a job killed
        # outright left is taken away as the job's.
        rows = [((), "nogroup", 0o2775)]
        if os.geteuid() == 0 and subprocess.run(AS_NOBODY + ["true"]).returncode == 0:
            rows.append((AS_NOBODY, "adm", 0o2777))
        for through, group, mode in rows:
            with self.subTest(user=through[2] if through else "root", group=group):
                parent = os.path.join(self.dir, group.encode())
                os.mkdir(parent)
                os.chown(parent, 0, grp.getgrnam(group).gr_gid)
                os.chmod(parent, mode)
                subprocess.run(list(through) + ["touch", os.path.join(parent, b"touched")], check=True)
                done = subprocess.run(list(through) + [sys.executable, "-c", "import os, sys\n"
                                      "sys.path.insert(0, os.path.join(sys.argv[1], 'tools', 'main_job'))\n"
                                      "import job_folder\n"
                                      "parent = os.fsencode(sys.argv[2])\n"
                                      "folder = job_folder.JobFolder(parent, b'.main-job.')\n"
                                      "open(folder.file(b'page.stream'), 'wb').close()\n"
                                      "made, made_in = os.stat(folder.path), os.stat(folder.file(b'page.stream'))\n"
                                      "print('%o %d %d' % (made.st_mode & 0o7777, made.st_gid, made_in.st_gid))\n"
                                      "os.close(folder.lock_fd)\n"
                                      "os.close(folder.fd)\n"
                                      "job_folder.clear_stale(parent, b'.main-job.')\n"
                                      "print(sorted(os.listdir(parent)))", ROOT, parent],
                                      stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                                      preexec_fn=lambda: os.umask(0o022),
                                      env=dict(os.environ, PYTHONDONTWRITEBYTECODE="1"))
                touched = os.stat(os.path.join(parent, b"touched")).st_gid
                self.assertEqual(touched, grp.getgrnam(group).gr_gid)
                self.assertEqual(done.stdout, b"2700 %d %d\n[b'touched']\n" % (touched, touched))

    def test_job_folder_made_as_its_parent_moves(self):
        # The output's folder moved away just as the job makes its own
        # folder in it: the job holds its folder where it went, and takes
        # it away from there, leaving nothing of its own behind.
        parent = os.path.join(self.dir, b"out")
        os.mkdir(parent)
        mkdir = os.mkdir

        def made_then_moved(path, *args, **kwargs):
            mkdir(path, *args, **kwargs)
            os.rename(parent, parent + b".moved")

        with mock.patch.object(os, "mkdir", made_then_moved):
            folder = job_folder.JobFolder(parent, b".main-job.")
        name = os.path.basename(folder.path)
        self.assertEqual(os.listdir(parent + b".moved"), [name])
        self.assertEqual(os.listdir(os.path.join(parent + b".moved", name)), [job_folder.MARK])
        folder.remove()
        self.assertEqual(os.listdir(parent + b".moved"), [])

    def test_help(self):
        status, said = run_job(self.dir, [b"--help"])
        self.assertEqual(status, 0)
        self.assertIn(b"\nRenders the image ", said)
        self.assertIn(b" The stream goes to build/main-job/page.stream unless\nnamed. ", said)
        self.assertIn(b"stops by itself 600 s (MAIN_JOB_IDLE) after\nthe last job", said)

    def test_no_interpreter_shim_before_the_signal_handlers(self):
        # A version manager's python3 first on PATH (a shell script that
        # looks for the interpreter for seconds, dying silently on a signal
        # meanwhile) is not what starts the job where the system has one.
        if not os.access(b"/usr/bin/python3", os.X_OK):
            self.skipTest("no system interpreter here")
        bin_dir = os.path.join(self.dir, b"shims")
        os.makedirs(bin_dir)
        with open(os.path.join(bin_dir, b"python3"), "w") as f:
            f.write("#!/bin/sh\necho 'through the shim'\nexit 97\n")
        os.chmod(os.path.join(bin_dir, b"python3"), 0o755)
        status, said = run_job(self.dir, [b"--help"], extra={b"PATH": bin_dir + b":" + os.environb[b"PATH"]})
        self.assertEqual(status, 0, said)
        self.assertNotIn(b"through the shim", said)

    def test_stop_refused_while_the_image_converts(self):
        # ImageMagick held in its conversion (a stand-in on PATH that waits
        # for the test's word): `--stop` meanwhile is refused, as during
        # the render.
        build = os.path.join(self.dir, b"build")
        os.makedirs(os.path.join(build, b"main-job-session"))
        stand_in = os.path.join(self.dir, b"bin")
        os.mkdir(stand_in)
        with open(os.path.join(stand_in, b"convert-im6.q16"), "w") as f:
            f.write('#!/bin/sh\ntouch "$HELD"\nwhile [ ! -e "$GO" ]; do sleep 0.05; done\nexit 1\n')
        os.chmod(os.path.join(stand_in, b"convert-im6.q16"), 0o755)
        png(os.path.join(self.dir, b"small.png"), 8, 8)
        held, go = os.path.join(self.dir, b"held"), os.path.join(self.dir, b"go")
        extra = {b"PATH": stand_in + b":" + os.environb[b"PATH"], b"HELD": held, b"GO": go}
        os.makedirs(os.path.join(self.dir, b"tmp.job"))
        job = subprocess.Popen(["bash", SCRIPT, "small.png", "out.stream"], cwd=self.dir, stdin=subprocess.DEVNULL,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                               env=job_env(os.path.join(self.dir, b"tmp.job"), build, extra))
        try:
            until(lambda: os.path.exists(held) or job.poll() is not None, "the conversion to start")
            self.assertIsNone(job.poll(), "the job ended before its conversion")
            status, said = run_job(self.dir, [b"--stop"], build=build)
        finally:
            open(go, "wb").close()
            job.wait()
        self.assertEqual(status, 1)
        self.assertIn(b"main-job: a job is running in the wine session: not stopped", said)

    def test_build_trees_wine_cannot_take(self):
        # A build tree (the program's folder and the wine session's prefix)
        # at a path wine cannot take is refused before anything starts,
        # naming the path and what in it wine cannot take: a checkout's own
        # build/win64 (a copy of the job in a folder named with `*`) and one
        # MAIN_JOB_BUILD names. What wine takes (a colon, DEL, a space,
        # UTF-8 letters) gets as far as the missing build.
        png(os.path.join(self.dir, b"small.png"), 8, 8)
        copy = os.path.join(self.dir, b"ma*in")
        copied = job_copy(copy)
        rest = (b": wine runs render_page.exe and its session from there; work from a checkout whose path holds none "
                b"of * ? \" < > | \\, control characters or bytes that are not UTF-8, or name a build tree at such a "
                b"path in MAIN_JOB_BUILD\n")
        rows = [  # the job's script, its build tree (None: the checkout's), what the refusal says is in its path
            (copied, None, b"*"),
            (SCRIPT, b"a?b", b"?"), (SCRIPT, b'a"b', b'"'), (SCRIPT, b"a<b", b"<"), (SCRIPT, b"a>b", b">"),
            (SCRIPT, b"a|b", b"|"), (SCRIPT, b"a\\b", b"\\"), (SCRIPT, b"a\nb", b"a newline"),
            (SCRIPT, b"a\tb", b"a tab"), (SCRIPT, b"a\x1fb", b"control character 0x1f"),
            (SCRIPT, b"a\xffb", b"bytes that are not UTF-8"),
            (SCRIPT, b"a*b\n?c\nd*", b"*, a newline and ?"),
            (SCRIPT, "a:b\x7fc d\u00e9".encode(), None),
        ]
        for script, name, holds in rows:
            with self.subTest(build=name):
                if name is None:
                    build, extra = os.path.join(copy, b"build", b"win64"), {b"MAIN_JOB_BUILD": None}
                else:
                    build, extra = os.path.join(self.dir, name, b"build"), {}
                status, said = run_job(self.dir, [b"small.png", b"new/out.stream"], build=build, extra=extra,
                                       script=script)
                if holds is None:
                    self.assertEqual(status, 1)
                    self.assertIn(NOT_BUILT, said)
                    continue
                self.assertEqual(status, 2)
                self.assertIn(b"main-job: the build tree " + build + b" is at a path wine cannot take (it holds " +
                              holds + b")" + rest, said)
                self.assertNotIn(b"== image", said)
                self.assertFalse(os.path.exists(os.path.join(self.dir, b"new")))

    def test_build_tree_path_length(self):
        # A build tree whose path is longer than wine can make its prefix
        # under is refused before anything starts, naming the path and the
        # limit; one at the limit gets as far as the missing build.
        png(os.path.join(self.dir, b"small.png"), 8, 8)
        for extra_bytes, refused in ((0, False), (1, True)):
            with self.subTest(extra_bytes=extra_bytes):
                # A first folder as long as makes the rest whole folders of
                # 100 bytes (a last one of none would be a trailing slash).
                rest = 900 + extra_bytes - len(self.dir) - 1
                build = os.path.join(self.dir, b"l" * ((rest - 1) % 101 + 1))
                while len(build) < 900 + extra_bytes:
                    build = os.path.join(build, b"d" * 100)
                self.assertEqual(len(build), 900 + extra_bytes)
                os.makedirs(build)
                status, said = run_job(self.dir, [b"small.png", b"new/out.stream"], build=build)
                if not refused:
                    self.assertEqual(status, 1, said)
                    self.assertIn(NOT_BUILT, said)
                    continue
                self.assertEqual(status, 2, said)
                self.assertIn(b"main-job: the build tree " + build + b" is at a path of 901 bytes, longer than the 900 "
                              b"wine can make its prefix under", said)
                self.assertNotIn(b"== image", said)

    def test_build_jobs_from_the_processors_allowed(self):
        # The build runs as many jobs at once as the job may use
        # processors (as nproc counts them: one under taskset here), not
        # the machine's count, unless JOBS says how many.
        if os.cpu_count() < 2:
            self.skipTest("this machine has one processor: the job's set cannot be told from the machine's")
        ppm(os.path.join(self.dir, b"small.ppm"), 4, 4)
        started, extra = recording_cmake(self.dir)
        one = ["taskset", "-c", str(min(os.sched_getaffinity(0)))]
        for jobs, expected in ((None, b" -j 1 "), (b"3", b" -j 3 ")):
            with self.subTest(jobs=jobs):
                status, said = run_job(self.dir, [b"small.ppm", b"out.stream"], extra={**extra, b"JOBS": jobs},
                                       through=one)
                self.assertIn(b"the build of render_page failed", said)
                with open(started, "rb") as f:
                    self.assertIn(expected, f.read().splitlines()[1])

    def test_started_in_a_removed_folder(self):
        # Started in a folder that was removed (a shell still stood in it):
        # each relative name, of the command line or of the environment, is
        # refused, naming it and the folder, before anything starts;
        # absolute names go on, and the build (a stand-in cmake) starts in
        # a folder that exists.
        ppm(os.path.join(self.dir, b"small.ppm"), 4, 4)
        started, extra = recording_cmake(self.dir)
        gone = os.path.join(os.path.realpath(self.dir), b"gone")
        image, out = os.path.join(self.dir, b"small.ppm"), os.path.join(self.dir, b"new", b"out.stream")
        rows = [([b"small.ppm", out], {}, b"small.ppm"), ([image, b"new/out.stream"], {}, b"new/out.stream"),
                ([image, out], {b"TMPDIR": b"tmp"}, b"TMPDIR=tmp"),
                ([image, out], {b"MAIN_JOB_BUILD": b"build"}, b"MAIN_JOB_BUILD=build"),
                ([image, out], {}, None)]
        for args, more, refused in rows:
            with self.subTest(args=args, environment=more):
                os.mkdir(gone)
                status, said = run_job(self.dir, args, extra={**extra, **more},
                                       through=["sh", "-c", 'cd "$0" && rmdir "$0" && exec "$@"', gone])
                self.assertFalse(os.path.exists(os.path.join(self.dir, b"new")))
                if refused is None:
                    self.assertIn(b"the build of render_page failed", said)
                    with open(started, "rb") as f:
                        where = f.read().splitlines()[0]
                    self.assertTrue(os.path.isdir(where), where)
                    continue
                self.assertEqual(status, 2)
                self.assertIn(b"main-job: " + refused + b": a relative name, but the folder the job was started in (" +
                              gone + b") was removed: give the whole path, or start the job in a folder that exists\n",
                              said)

    def test_started_through_a_link_or_by_sh(self):
        # The script started by bash or by sh (dash, where it is the
        # system's sh), as it is or through a link to it: each finds the
        # job and gets as far as the missing build.
        ppm(os.path.join(self.dir, b"small.ppm"), 4, 4)
        os.makedirs(os.path.join(self.dir, b"bin"))
        link = os.path.join(self.dir, b"bin", b"job")
        os.symlink(SCRIPT, link)
        for shell, script in (("bash", link), ("sh", SCRIPT), ("sh", link)):
            with self.subTest(shell=shell, script=script):
                status, output = run_job(self.dir, [b"small.ppm", b"out.stream"], script=script, shell=shell)
                self.assertIn(NOT_BUILT, output)
                self.assertEqual(status, 1)


class Rendering(unittest.TestCase):
    """Rows that render, in the job's wine session: each in a folder of its
    own with two small images."""

    @classmethod
    def setUpClass(cls):
        cls.dir = os.path.join(WORK, b"jobs")
        shutil.rmtree(cls.dir, ignore_errors=True)
        os.makedirs(cls.dir)
        ppm(os.path.join(cls.dir, b"small.ppm"), 40, 30)
        png(os.path.join(cls.dir, b"small.png"), 40, 30)

    def setUp(self):
        self.dir = os.path.join(type(self).dir, self.id().rsplit(".", 1)[-1].encode())
        os.makedirs(self.dir)
        for name in (b"small.ppm", b"small.png"):
            shutil.copy(os.path.join(type(self).dir, name), self.dir)

    def rendered(self, args, stream, picture=None, **kw):
        status, output = run_job(self.dir, args, **kw)
        self.assertEqual(status, 0, output)
        shown = stream.decode("utf-8", "replace").encode()
        self.assertIn(b"\nstream:   " + shown + b"\n", output)
        self.assertGreater(os.path.getsize(os.path.join(self.dir, stream)), 1000)
        with open(os.path.join(self.dir, picture or stream + b".page1.png"), "rb") as f:
            self.assertEqual(f.read(8), b"\x89PNG\r\n\x1a\n")
        return output


class Jobs(Rendering):
    """Names, files, temporaries and failures."""

    def test_names(self):
        # The image and the output under names of every kind; a name with
        # a newline at its end beside the name without it (a stream and
        # picture, a FIFO), which stay as they were.
        with open(os.path.join(self.dir, b"page.stream"), "wb") as f:
            f.write(b"an earlier stream")
        with open(os.path.join(self.dir, b"page.stream.page1.png"), "wb") as f:
            f.write(b"an earlier picture")
        os.mkfifo(os.path.join(self.dir, b"fifo.stream"))
        os.mkdir(os.path.join(self.dir, b"a0"))
        before = tree(self.dir)
        rows = [
            (b"small.png", b"page.stream\n"),
            (b"small.ppm", b"fifo.stream\n"),
            (b"small.png", b"a%d/x.stream"),
            (b"small.png", b"50%dark/o.stream"),
            (b"small.ppm", b"pipe|amp&back\\slash.stream"),
            (b"small.png", b"-dash folder/-out.stream"),
            (b"small.png", b"sp ace/byte\xff/out.stream"),
            (b"small.png", b"l" * 245),
        ]
        for image, stream in rows:
            with self.subTest(stream=stream):
                named = b"-" + image.replace(b"small", b"im age %d|&\\\xfe") if b"dash" in stream else image
                if named != image:
                    shutil.copy(os.path.join(self.dir, image), os.path.join(self.dir, named))
                output = self.rendered([b"--", named, stream], stream)
                self.assertIn(b"\nimage:    " + named.decode("utf-8", "replace").encode() + b", 40 x 30 RGB", output)
        # TMPDIR named with bytes that are not UTF-8 (which wine cannot
        # make a working folder's name of), ImageMagick's syntax and a
        # newline.
        with self.subTest(tmp=b"tmp \xff%d[0]\n"):
            tmp = os.path.join(self.dir, b"tmp \xff%d[0]\n")
            self.rendered([b"small.png", b"t.stream"], b"t.stream", tmp=tmp)
            self.assertEqual(os.listdir(tmp), [])
        self.assertEqual(os.listdir(os.path.join(self.dir, b"a0")), [])
        self.assertTrue(stat.S_ISFIFO(os.lstat(os.path.join(self.dir, b"fifo.stream")).st_mode))
        after = tree(self.dir)
        for name, entry in before.items():
            if name.startswith(b"tmp"):
                continue
            self.assertEqual(after.get(name), entry, name)
        self.assertEqual(job_folders(self.dir), [])

    def test_options_after_the_names(self):
        output = self.rendered([b"small.ppm", b"out.stream", b"--one-bit"], b"out.stream")
        self.assertIn(b"\ndots:     1 bit per dot\n", output)
        output = self.rendered([b"--mode", b"split-2", b"small.ppm", b"--", b"--one-bit"], b"--one-bit")
        self.assertIn(b"\nmode:     split 2", output)

    def test_two_jobs_to_one_output(self):
        # The first job, to a folder it makes, is stopped while a second to
        # the same output waits; beside them a job whose image is empty
        # says so. The first is held in its render (its program stopped,
        # which its watchdog does not count against it) until it is
        # stopped: however slow the second's start, the first still holds
        # the output then. The same output through another mount of its
        # folder (a bind mount) is the same output: the second waits too.
        ppm(os.path.join(self.dir, b"large.ppm"), 2000, 3000)
        open(os.path.join(self.dir, b"empty.jpg"), "wb").close()
        rows = [(b"new/folder/page.stream", b"new/folder/page.stream", None),
                (b"bound/page.stream", b"mounted/page.stream", (b"bound", b"mounted"))]
        for first_out, second_out, mount in rows:
            with self.subTest(second=second_out):
                if mount:
                    for folder in mount:
                        os.mkdir(os.path.join(self.dir, folder))
                    if os.geteuid() != 0 or subprocess.run([b"mount", b"--bind"] + [os.path.join(self.dir, folder)
                                                                                   for folder in mount]).returncode:
                        self.skipTest("no folder can be mounted elsewhere here (not root)")
                try:
                    self.two_jobs(first_out, second_out)
                finally:
                    if mount:
                        subprocess.run([b"umount", os.path.join(self.dir, mount[1])], check=True)

    def two_jobs(self, first_out, second_out):
        """The first job to `first_out` held in its render and stopped while
        the second, to `second_out`, waits for it; the second's output."""
        first = start_job(self.dir, [b"large.ppm", first_out], b"first.log")
        program = None
        try:
            _, program = rendering_program(first, os.path.join(self.dir, first_out.split(b"/")[0]))
            signal.pidfd_send_signal(program, signal.SIGSTOP)
            with self.subTest("errors beside a running job"):
                status, output = run_job(self.dir, [b"empty.jpg", b"beside.stream"])
                self.assertEqual(status, 2)
                self.assertIn(b"main-job: empty.jpg: the file is empty\n", output)
            second = start_job(self.dir, [b"small.ppm", second_out], b"second.log")
            log = os.path.join(self.dir, b"second.log")
            until(lambda: b"== waiting" in open(log, "rb").read() or second.poll() is not None,
                  "the second job to wait")
            os.killpg(first.pid, signal.SIGINT)
            signal.pidfd_send_signal(program, signal.SIGCONT)
            self.assertEqual(first.wait(), 130)
            status = second.wait()
            output = open(log, "rb").read()
            sys.stdout.buffer.write(b"--- the second job\n" + output)
            self.assertEqual(status, 0)
            self.assertIn(b"== waiting for the other job writing " + second_out + b"\n", output)
            self.assertIn(b"\nstream:   " + second_out + b"\n", output)
            self.assertTrue(os.path.isfile(os.path.join(self.dir, second_out + b".page1.png")))
            self.assertEqual(job_folders(os.path.join(self.dir, os.path.dirname(second_out))), [])
        finally:
            if first.poll() is None:
                os.killpg(first.pid, signal.SIGKILL)
                first.wait()
            if program is not None:
                # A row that failed leaves no program (stopped) behind.
                try:
                    signal.pidfd_send_signal(program, signal.SIGKILL)
                except ProcessLookupError:
                    pass
                os.close(program)

    def test_stream_and_picture_as_a_pair(self):
        # The stream's rename fails (a file is mounted over the earlier
        # stream: it may be written, not replaced): the earlier picture is
        # put back, the new one is not kept.
        stream = os.path.join(self.dir, b"kept.stream")
        with open(stream, "wb") as f:
            f.write(b"an earlier stream")
        with open(stream + b".page1.png", "wb") as f:
            f.write(b"an earlier picture")
        if os.geteuid() != 0 or subprocess.run(["mount", "--bind", stream, stream]).returncode != 0:
            self.skipTest("no file can be mounted over the stream here (not root)")
        try:
            before = tree(self.dir)
            status, output = run_job(self.dir, [b"small.ppm", b"kept.stream"])
        finally:
            subprocess.run(["umount", stream])
        self.assertEqual(status, 1)
        self.assertIn(b"main-job: kept.stream: the checked stream and its picture cannot take the output's names (",
                      output)
        self.assertIn(b"Device or resource busy); nothing at kept.stream changed\n", output)
        after = tree(self.dir)
        after.pop(b"tmp.job", None)
        before.pop(b"tmp.job", None)
        self.assertEqual(after, before)

    def test_full_file_system(self):
        # The output on a file system of 300 KB: the stream fits, its page
        # picture (360 000 bytes) does not; then, with the file system
        # nearly full, the stream does not fit either (the program must not
        # try its stand-in libraries after the failed write); then on one
        # with room but five inodes, of which the job's folder and its mark
        # take the last two: the stream's first file cannot be made. Each
        # failure names the system's reason.
        ppm(os.path.join(self.dir, b"photo.ppm"), 200, 150)
        no_space = rb"\(No space left on device\)\n"
        rows = [("size=300k", 0, rb"full/page\.stream(\.page1\.png)?: cannot write the (stream|page picture) " + no_space),
                ("size=300k", 250000, rb"full/page\.stream(\.page1\.png)?: cannot write the (stream|page "
                 rb"picture) " + no_space),
                ("size=300k,nr_inodes=5", 0, rb"full/page\.stream: cannot write the stream there \(out/page\.stream"
                 rb"\.part cannot be made: No space left on device\)\n")]
        for options, filler, said in rows:
            with self.subTest(options=options, filler=filler):
                full = os.path.join(self.dir, b"full")
                os.makedirs(full, exist_ok=True)
                if os.geteuid() != 0 or subprocess.run(["mount", "-t", "tmpfs", "-o", options, "tmpfs", full]).returncode:
                    self.skipTest("no tmpfs can be mounted here (not root)")
                try:
                    with open(os.path.join(full, b"page.stream"), "wb") as f:
                        f.write(b"an earlier stream")
                    with open(os.path.join(full, b"page.stream.page1.png"), "wb") as f:
                        f.write(b"an earlier picture")
                    if filler:
                        with open(os.path.join(full, b"filler"), "wb") as f:
                            f.write(b"x" * filler)
                    before = tree(full)
                    status, output = run_job(self.dir, [b"photo.ppm", b"full/page.stream"])
                    self.assertNotEqual(status, 0)
                    self.assertRegex(output, said)
                    self.assertIn(b"nothing at full/page.stream changed\n", output)
                    self.assertNotIn(b"stand-in", output)
                    self.assertEqual(tree(full), before)
                finally:
                    subprocess.run(["umount", full])


class Outputs(Rendering):
    """What the job writes: modes, owners, its temporary folder, its
    program's end."""

    def test_modes_of_new_outputs(self):
        # Whatever umask started the session (the tests' set-up), the new
        # stream and picture take the job's own, and so does a folder the
        # job makes for them (its owner may go through it and write in it
        # whatever the umask, as mkdir -p lets it). A umask that takes the
        # owner's own bits (0277, 0777) gives the outputs those modes, as
        # cp would, and the job still works: its own files are its own.
        rows = [(0o077, b"small.ppm", b""), (0o022, b"small.ppm", b""), (0o027, b"small.ppm", b""),
                (0o277, b"small.png", b""), (0o777, b"small.png", b"new/")]
        for umask, image, folder in rows:
            with self.subTest(umask=oct(umask)):
                stream = folder + b"u%03o.stream" % umask
                status, output = run_job(self.dir, [image, stream], umask=umask)
                self.assertEqual(status, 0, output)
                made = [(folder, 0o777 & ~umask | 0o700)] if folder else []
                for name, mode in [(stream, 0o666 & ~umask), (stream + b".page1.png", 0o666 & ~umask)] + made:
                    self.assertEqual(oct(stat.S_IMODE(os.stat(os.path.join(self.dir, name)).st_mode)), oct(mode), name)
                # Read as the test's user, who may not be root.
                for name in (stream, stream + b".page1.png"):
                    os.chmod(os.path.join(self.dir, name), 0o600)
                self.assertGreater(os.path.getsize(os.path.join(self.dir, stream)), 1000)
                with open(os.path.join(self.dir, stream + b".page1.png"), "rb") as f:
                    self.assertEqual(f.read(8), b"\x89PNG\r\n\x1a\n")
                self.assertEqual(job_folders(os.path.join(self.dir, folder)), [])

    def test_replaced_outputs_keep_their_modes(self):
        # Each row: the stream's mode and owner, and the earlier picture's
        # (None: no picture there); the new stream and picture keep them, a
        # new picture takes the stream's; set-id bits stay on the stream
        # only. A 0444 file of the user's own is replaced by root, as cp
        # does, and refused for anyone else, as cp refuses it.
        mine = (os.geteuid(), os.getegid())
        rows = [(b"private.stream", 0o600, mine, 0o600, mine), (b"read-only.stream", 0o444, mine, None, None),
                (b"apart.stream", 0o644, mine, 0o600, mine), (b"alone.stream", 0o600, mine, None, None),
                (b"set-id.stream", 0o6755, mine, None, None), (b"set-id-pair.stream", 0o4750, mine, 0o2750, mine)]
        if os.geteuid() == 0:
            rows.append((b"nobodys.stream", 0o640, nobody_ids(), 0o640, nobody_ids()))
        for name, mode, owner, picture_mode, picture_owner in rows:
            with self.subTest(stream=name):
                made = [(name, mode, owner)]
                if picture_mode is not None:
                    made.append((name + b".page1.png", picture_mode, picture_owner))
                for path, its_mode, its_owner in made:
                    with open(os.path.join(self.dir, path), "wb") as f:
                        f.write(b"an earlier file")
                    os.chown(os.path.join(self.dir, path), *its_owner)
                    os.chmod(os.path.join(self.dir, path), its_mode)
                if mode & 0o200 == 0 and os.geteuid() != 0:
                    before = tree(self.dir)
                    status, output = run_job(self.dir, [b"small.ppm", name], umask=0o022)
                    self.assertEqual(status, 2)
                    self.assertIn(b"main-job: " + name + b": cannot be replaced: you may not write it (Permission "
                                  b"denied: it is " + os.fsencode(pwd.getpwuid(owner[0]).pw_name) +
                                  b"'s, mode %04o)\n" % mode, output)
                    self.assertEqual(tree(self.dir), before)
                    continue
                output = self.rendered([b"small.ppm", name], name, umask=0o022)
                self.assertNotIn(b"only root may give a file away", output)
                expected = [(name, mode, owner),
                            (name + b".page1.png", (mode if picture_mode is None else picture_mode) & ~0o6000,
                             owner if picture_owner is None else picture_owner)]
                for path, its_mode, its_owner in expected:
                    st = os.stat(os.path.join(self.dir, path))
                    self.assertEqual((oct(stat.S_IMODE(st.st_mode)), (st.st_uid, st.st_gid)),
                                     (oct(its_mode), its_owner), path)

    def test_replaced_outputs_keep_their_attributes(self):
        # A stream whose ACL lets nobody read and write it, with a user's
        # attribute: the new stream and picture keep both (nobody reads
        # them, where root can try). In a folder whose default ACL would
        # give nobody a new file, a stream without an ACL is replaced by
        # one without: the default's entries are not the replaced file's.
        stream = os.path.join(self.dir, b"shared.stream")
        with open(stream, "wb") as f:
            f.write(b"an earlier stream")
        os.setxattr(stream, "system.posix_acl_access", acl_bytes(("user", 6, nobody_ids()[0])))
        os.setxattr(stream, "user.origin", b"the user's")
        os.chmod(stream, 0o660)
        wanted = attributes_of(stream)
        os.mkdir(os.path.join(self.dir, b"shared"))
        os.setxattr(os.path.join(self.dir, b"shared"), "system.posix_acl_default",
                    acl_bytes(("user", 6, nobody_ids()[0])))
        plain = os.path.join(self.dir, b"shared", b"plain.stream")
        with open(plain, "wb") as f:
            f.write(b"an earlier stream")
        os.removexattr(plain, "system.posix_acl_access")
        os.chmod(plain, 0o640)
        for name, attributes, mode in ((b"shared.stream", wanted, 0o660), (b"shared/plain.stream", {}, 0o640)):
            with self.subTest(stream=name):
                self.rendered([b"small.ppm", name], name)
                for path in (name, name + b".page1.png"):
                    path = os.path.join(self.dir, path)
                    self.assertEqual((attributes_of(path), oct(stat.S_IMODE(os.stat(path).st_mode))),
                                     (attributes, oct(mode)), path)
        if os.geteuid() == 0 and subprocess.run(AS_NOBODY + ["true"]).returncode == 0:
            os.chmod(self.dir, 0o755)
            for path in (b"shared.stream", b"shared.stream.page1.png"):
                read = subprocess.run(AS_NOBODY + ["cat", path], cwd=self.dir, stdout=subprocess.PIPE)
                self.assertEqual(read.returncode, 0, path)

    def test_new_outputs_in_a_set_group_id_folder(self):
        # A folder that gives its group to new files (2775 root:nogroup):
        # the new stream and picture take that group, as a file touched
        # there does.
        folder = os.path.join(self.dir, b"shared")
        os.mkdir(folder)
        os.chown(folder, -1, grp.getgrnam("nogroup").gr_gid)
        os.chmod(folder, 0o2775)
        subprocess.run(["touch", os.path.join(folder, b"touched")], check=True)
        touched = os.stat(os.path.join(folder, b"touched")).st_gid
        self.rendered([b"small.ppm", b"shared/new.stream"], b"shared/new.stream")
        for name in (b"new.stream", b"new.stream.page1.png"):
            self.assertEqual(os.stat(os.path.join(folder, name)).st_gid, touched, name)

    def test_standard_streams_closed_or_full(self):
        # Started without its standard output, or without all three, the
        # job runs with what is open and says nothing; a summary lost to a
        # full device is said, with a status of 1, and the stream and its
        # picture stay.
        rows = [("closed output", ">&-", 0, b""),
                ("all closed", ">&- 2>&- <&-", 0, b""),
                ("full device", ">/dev/full", 1, b"main-job: the summary could not be written (No space left on "
                 b"device); s.stream and its page picture were written\n")]
        for name, streams, expected, said in rows:
            with self.subTest(streams=name):
                for path in (b"s.stream", b"s.stream.page1.png"):
                    if os.path.exists(os.path.join(self.dir, path)):
                        os.unlink(os.path.join(self.dir, path))
                status, output = run_job(self.dir, [b"small.ppm", b"s.stream"],
                                         through=["bash", "-c", 'exec "$@" ' + streams, "-"])
                self.assertEqual((status, output), (expected, said))
                self.assertGreater(os.path.getsize(os.path.join(self.dir, b"s.stream")), 1000)
                with open(os.path.join(self.dir, b"s.stream.page1.png"), "rb") as f:
                    self.assertEqual(f.read(8), b"\x89PNG\r\n\x1a\n")
                self.assertEqual(job_folders(self.dir), [])

    def test_output_folder_moved_while_the_job_runs(self):
        # The output's folder is moved away after the job made its own
        # folder in it, or the job's folder renamed, while the job waits for
        # the session's start (held here). The output's folder moved away:
        # the job refuses to go on, and the job's folder goes from wherever
        # it went. The job's folder renamed: the job writes through it
        # still, and the output is where it was asked for. An output folder
        # the job made, moved away and replaced by the user's own empty one
        # of the same name: nothing is written in either, and the user's
        # stays (the job takes away only the folders it made, known by
        # their identity).
        session = os.path.join(BUILD, b"main-job-session")

        def replace(out, made):
            os.rename(out, out + b".moved")
            os.mkdir(out)

        for row, made, move in ((b"moved", b"", lambda out, made: os.rename(out, out + b".moved")),
                                (b"renamed", b"", lambda out, made: os.rename(os.path.join(out, made),
                                                                              os.path.join(out, b"x"))),
                                (b"replaced", b"new", replace)):
            with self.subTest(row=row):
                os.mkdir(os.path.join(self.dir, row))
                out = os.path.join(self.dir, row, made) if made else os.path.join(self.dir, row)
                given = os.path.join(row, made, b"page.stream") if made else row + b"/page.stream"
                lock = os.open(os.path.join(session, b"start.lock"), os.O_WRONLY | os.O_CREAT | os.O_CLOEXEC, 0o644)
                job = None
                try:
                    fcntl.flock(lock, fcntl.LOCK_EX)
                    job = start_job(self.dir, [b"small.ppm", given], row + b".log")
                    try:
                        # Moved once the job holds its folder (its mark is written).
                        until(lambda: job.poll() is not None or os.path.isdir(out) and job_folders(out) and
                              os.path.exists(os.path.join(out, job_folders(out)[0], job_folder.MARK)),
                              "the job's folder in " + repr(out))
                        self.assertIsNone(job.poll(), "the job ended before its folder was moved")
                        move(out, job_folders(out)[0])
                    finally:
                        os.close(lock)
                    status = job.wait()
                finally:
                    if job is not None and job.poll() is None:
                        os.killpg(job.pid, signal.SIGKILL)
                        job.wait()
                output = open(os.path.join(self.dir, row + b".log"), "rb").read()
                sys.stdout.buffer.write(b"--- " + row + b"\n" + output)
                if row == b"renamed":
                    self.assertEqual(status, 0)
                    self.assertEqual(sorted(os.listdir(out)), [b"page.stream", b"page.stream.page1.png"])
                    continue
                self.assertNotEqual(status, 0)
                self.assertIn(b"nothing at " + given + b" changed\n", output)
                self.assertEqual(os.listdir(out + b".moved"), [])
                if row == b"replaced":
                    self.assertTrue(os.path.isdir(out), "the user's folder at the name of one the job made went")

    def test_relative_temporary_folder(self):
        # TMPDIR as a relative name: the folder it names from where the job
        # started, for a converted image and for one the program reads.
        os.mkdir(os.path.join(self.dir, b"rel"))
        for image in (b"small.png", b"small.ppm"):
            with self.subTest(image=image):
                self.rendered([image, image + b".stream"], image + b".stream", tmp=b"rel")
                self.assertEqual(os.listdir(os.path.join(self.dir, b"rel")), [])

    def test_program_ended_by_a_signal(self):
        # render_page.exe killed outright part-way: the job names the signal.
        ppm(os.path.join(self.dir, b"large.ppm"), 2000, 3000)
        job = start_job(self.dir, [b"large.ppm", b"page.stream"], b"job.log")
        try:
            _, program = rendering_program(job, self.dir)
            try:
                signal.pidfd_send_signal(program, signal.SIGKILL)
            finally:
                os.close(program)
            status = job.wait()
        finally:
            if job.poll() is None:
                os.killpg(job.pid, signal.SIGKILL)
                job.wait()
        output = open(os.path.join(self.dir, b"job.log"), "rb").read()
        sys.stdout.buffer.write(b"--- killed render_page.exe\n" + output)
        self.assertEqual(status, 1)
        self.assertIn(b"main-job: the job failed (render_page.exe was ended by SIGKILL); nothing at page.stream "
                      b"changed\n", output)
        self.assertFalse(os.path.exists(os.path.join(self.dir, b"page.stream")))


if __name__ == "__main__":
    suite = unittest.defaultTestLoader.loadTestsFromTestCase({"checks": Checks, "jobs": Jobs, "outputs": Outputs}[MODE])
    # MAIN_JOB_TESTS=name,name runs only those rows' tests.
    chosen = os.environ.get("MAIN_JOB_TESTS")
    if chosen:
        suite = unittest.TestSuite(t for t in suite if t.id().rsplit(".", 1)[-1] in chosen.split(","))
    result = unittest.TextTestRunner(stream=sys.stdout, verbosity=2).run(suite)
    sys.exit(0 if result.wasSuccessful() else 1)
