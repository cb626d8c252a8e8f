"""The main job from its command line to the final renames: checks, the
job's temporary folders, the image's conversion, the build and the wine
session, the render under wine, the page picture and the pair of renames;
whatever ends it, it says why, and what it made goes (see README)."""

import os
import signal
import threading

import command_line
import exec_mount
import final_renames
import image
import limits
import output_modes
import output_lock
import paths
import program_build
import say
import session
import session_stop
import stopping
import watchdog
import wine_path
from final_renames import replace_pair
from job_folder import JobFolder, clear_stale
from say import Failure, JobEnd, Refusal, line, message, raw_error, reason
from stopping import Stopped

STREAM = b"page.stream"  # the program's stream in the job's folder beside the output
# How often the job looks whether its wine session still runs while the
# program renders.
SESSION_CHECK_SECONDS = 0.5


def _utf8(name):
    """A name for the program's summary (it reads its wide command line):
    bytes that are no UTF-8 show as U+FFFD."""
    return name.decode("utf-8", "replace")


def _copy(source, target, note):
    """Passes the program's output on to the job's stream `target` (wine
    would make a console of a terminal, with escapes of its own, and keep
    Ctrl-C from the job); each write's error, or None, goes to `note`. Read
    to its end whatever is lost: the program never waits on a full pipe."""
    while True:
        try:
            data = os.read(source, 65536)
        except OSError:
            break
        if not data:
            break
        note(say.put(target, data))
    os.close(source)


class Job:
    def __init__(self, root, options, umask):
        self.root = root
        self.options = options
        self.build_dir = os.path.realpath(os.environb.get(b"MAIN_JOB_BUILD") or os.path.join(root, b"build", b"win64"))
        self.output = None
        self.beside = None  # the job's folder beside the output
        self.work = None  # the job's folder under TMPDIR
        self.wine_folder = None  # wine's working folder, in the session's folder
        self.made = paths.MadeFolders(umask)  # output folders the job made
        self.session = None
        self.out_lock = None
        self.program = None
        self.summary_lost = []  # the first error that lost some of the summary
        self.phase = b""
        self.done = False
        self.magick = image.find_magick()
        self.umask = umask
        # TMPDIR taken once, as mktemp takes it: a relative one is the
        # folder it names from where the job started, for every program
        # the job starts too (wine's working folder links into it).
        self.tmp = os.path.abspath(os.environb.get(b"TMPDIR") or b"/tmp")
        os.environb[b"TMPDIR"] = self.tmp
        self.jobs_lock = None

    # -- the whole run ----------------------------------------------------
    def run(self):
        try:
            try:
                self._run()
                return 0
            finally:
                self._clean_up_whole()
        except Stopped as stopped:
            raw_error(b"\n")
            what = b"the job did not finish"
            if self.phase == b"picture":
                what = b"the stream was checked, but is not kept without its picture"
            when = {b"": b"", b"render": b" during the render",
                    b"picture": b" while the page picture was drawn"}[self.phase]
            return stopping.say_stopped(stopped.number, when, b": ", what, self._unchanged())
        except JobEnd as end:
            if self._build_tree_gone():
                return 1
            if end.text:
                message(end.text)
            return end.status
        except OSError as error:
            if self._build_tree_gone():
                return 1
            # An error of the job's own files: named with its reason.
            name = os.fsencode(error.filename) if error.filename is not None else b"a file of the job"
            message(name, b": ", reason(error), self._unchanged())
            return 1

    def _unchanged(self):
        return b"; nothing at " + self.output.given + b" changed" if self.output else b""

    def _run(self):
        options = self.options
        session.check_idle()
        wine_path.check(self.build_dir)
        exec_mount.check(self.root, self.build_dir)
        if options.one_bit and options.mode == b"grey-8-2880":
            raise Refusal(b"grey-8-2880 prints two-bit dots only: leave out --one-bit, or take grey-8 or grey-8-1440")
        image_given = options.paths[0] if options.paths else None
        image_path = paths.check_image(image_given) if image_given is not None else None
        out_given = options.paths[1] if len(options.paths) > 1 else os.path.join(self.root, b"build", b"main-job",
                                                                                   STREAM)
        output = paths.check_output(out_given, image_path, image_given, self.build_dir)
        self._make_folders(output)
        self.output = output
        clear_stale(output.folder, b".main-job.")
        tmp = self.tmp
        clear_stale(tmp, b"main-job.")
        try:
            self.work = JobFolder(tmp, b"main-job.")
        except OSError as error:
            raise Failure(b"no temporary folder can be made in ", tmp, b" (TMPDIR): ", reason(error))

        # From here on the job counts as running: --stop is refused.
        self.jobs_lock = session.hold_running(self.build_dir)
        program_image, note = None, b""
        if image_path is not None:
            with open(image_path, "rb") as f:
                magic = f.read(2)
            if magic in (b"P5", b"P6"):
                os.symlink(image_path, self.work.file(b"image.pnm"))
                program_image = b"image.pnm"
            else:
                program_image, note = image.convert(self.magick, image_path, image_given, self.work.path)

        if not os.environ.get("MAIN_JOB_PREBUILT"):
            program_build.build(self.root, self.build_dir)
        program = os.path.join(self.build_dir, b"bin", b"render_page.exe")
        if not os.path.isfile(program):
            raise Failure(program, b" is not built")
        self.session = session.Session(self.root, self.build_dir)
        self.session.start()
        self._make_wine_folder(program_image)
        self.out_lock = output_lock.OutputLock(self.session.folder, output.path, output.given)

        line(b"== render")
        self.phase = b"render"
        args = [self.session.env["WINE"], program]
        if options.one_bit:
            args.append("--one-bit")
        if options.mode != b"plain-band":
            args += ["--mode", options.mode]
        args += ["--watch-input", "--stream-name", _utf8(output.given), "--picture-name",
                 _utf8(output.picture_given)]
        if os.isatty(2):
            args.append("--progress")
        if image_given is not None:
            args += ["--image-name", _utf8(image_given + note)]
        args += ["--", b"out/" + STREAM]
        if program_image:
            args.append(program_image)
        before = limits.reaped_seconds()
        status = self._run_program(args)
        self._after_program(status, limits.reaped_seconds() - before)

    # -- folders ------------------------------------------------------------
    def _make_folders(self, output):
        """Makes a missing output folder (as the default one is on a fresh
        clone) and the job's folder in it, which also shows that the folder
        takes new files. Another job's clean-up may take away a folder it
        made just before: made again then."""
        shown = output.folder_shown
        for attempt in range(5):
            try:
                self.made.make(output.folder)
            except OSError as error:
                raise Refusal(output.given, b": its folder cannot be made: ", reason(error))
            try:
                self.beside = JobFolder(output.folder, b".main-job.")
                return
            except FileNotFoundError:
                continue
            except OSError as error:
                self.made.unmake()
                raise Refusal(output.given, b": cannot write in the folder ", shown, b": ", reason(error))
        raise Failure(output.given, b": its folder keeps vanishing")

    def _make_wine_folder(self, program_image):
        """Wine's working folder: wine turns its path into a Windows one,
        which TMPDIR's bytes may not make (bytes that are not UTF-8), so it
        lies in the session's folder, beside the program, and holds only
        links of plain names: `out` to the job's folder beside the output
        (through the job's descriptor of it: the output's folder may be
        moved with the checkout during the render), and the image."""
        jobs = os.path.join(self.session.folder, b"jobs")
        os.makedirs(jobs, exist_ok=True)
        clear_stale(jobs, b"main-job.")
        self.wine_folder = JobFolder(jobs, b"main-job.")
        os.symlink(self.beside.here(), self.wine_folder.file(b"out"))
        if program_image:
            os.symlink(self.work.file(program_image), self.wine_folder.file(program_image))

    def _clean_up_whole(self):
        """The clean-up, whatever signals come (they are passed on to the
        program and noted only)."""
        while True:
            try:
                stopping.hold()
                break
            except Stopped:
                continue  # came just before: held since, and the job ends anyway
        self._clean_up()

    def _clean_up(self):
        if self.program is not None:
            stopping.end(self.program, signal.SIGTERM)
        stopping.end_all()
        for folder in (self.beside, self.work, self.wine_folder):
            if folder is not None:
                folder.remove()
        if self.output and not self.done:
            self.made.unmake()
        if self.out_lock:
            self.out_lock.release()
        if self.jobs_lock is not None:
            os.close(self.jobs_lock)
            self.jobs_lock = None

    # -- the program ----------------------------------------------------------
    def _run_program(self, args):
        """Runs render_page.exe in the session; its status."""
        # Its standard input is a pipe only this job writes to: when the job
        # ends, even killed outright, the program reads its end and stops.
        reader, writer = os.pipe()
        copies = []
        outputs = {}
        # Its summary always comes through the job, which so knows whether it
        # was written; its error output only from a terminal.
        for number, name in ((say.STDOUT, "stdout"), (say.STDERR, "stderr")):
            if number == say.STDOUT or os.isatty(number):
                source, sink = os.pipe()
                outputs[name] = sink
                note = self._note_summary if number == say.STDOUT else lambda error: None
                copies.append(threading.Thread(target=_copy, args=(source, number, note), daemon=True))
        try:
            # The program keeps the locks of the job's folders while it runs.
            self.program = stopping.start(args, cwd=self.wine_folder.path, env=self.session.render_env(),
                                          stdin=reader, stdout=outputs.get("stdout"), stderr=outputs.get("stderr"),
                                          pass_fds=(self.beside.lock_fd, self.work.lock_fd,
                                                    self.wine_folder.lock_fd))
        finally:
            os.close(reader)
            for sink in outputs.values():
                os.close(sink)
        # The copies take no signal: the job's main thread takes each at once,
        # whatever it waits for.
        signal.pthread_sigmask(signal.SIG_BLOCK, stopping.SIGNALS)
        try:
            for copy in copies:
                copy.start()
        finally:
            signal.pthread_sigmask(signal.SIG_UNBLOCK, stopping.SIGNALS)
        try:
            status = self._wait_for_program()
        finally:
            os.close(writer)
        for copy in copies:
            # A process the program left holding its output (none should)
            # does not keep the job.
            copy.join(timeout=stopping.GRACE_SECONDS)
        return status

    def _wait_for_program(self):
        """The program's status; a session whose server ended under it, or
        a program that makes no progress, ends the job (the program would
        wait for good)."""
        watch = watchdog.Watchdog(self.program.pid, SESSION_CHECK_SECONDS)
        while True:
            status = stopping.wait(self.program, SESSION_CHECK_SECONDS)
            if status == 0 or self.session.server_running():
                if status is not None:
                    return status
                if watch.stalled():
                    # It does not answer a signal it would have to handle.
                    stopping.end(self.program, signal.SIGKILL)
                    self._end_progress_line()
                    raise Failure(b"the render made no progress for %d s: the job did not finish"
                                  % watchdog.NO_PROGRESS_SECONDS, self._unchanged())
                continue
            if status is None:
                stopping.end(self.program, signal.SIGKILL)
            self._end_progress_line()
            raise Failure(b"the wine session stopped during the render: the job did not finish", self._unchanged())

    def _build_tree_gone(self):
        """A build tree removed under the job (its session ends with it) is
        what stopped the job, whatever failed first."""
        if self.session is None or not self.session.build_tree_gone():
            return False
        message(b"the build tree ", self.build_dir, b" was removed during the job: the job did not finish",
                self._unchanged())
        return True

    @staticmethod
    def _end_progress_line():
        """A message of a render cut short starts a line of its own: on a
        terminal the program's progress line has no end."""
        if os.isatty(2):
            raw_error(b"\n")

    def _after_program(self, status, used):
        """What the program's end (its status, having used `used` seconds
        of processor time) makes of the job."""
        output = self.output
        here = self.beside.here()
        stream = os.path.join(here, STREAM)
        if status == 3 and os.path.isfile(stream + paths.PART):
            out = self._output_now(here)
            output_modes.settle(stream + paths.PART, [out + paths.PART, out],
                                output.given + paths.PART, b"part", self.umask)
            os.rename(stream + paths.PART, out + paths.PART)
            raise Failure(b"the stream does not read back; what was written is in ", output.given, paths.PART,
                          self._unchanged(), status=3)
        if status < 0:
            raise Failure(b"the job failed (render_page.exe was ended by ", stopping.signal_name(-status),
                          limits.why(-status, used), b")", self._unchanged())
        if status != 0:
            raise Failure(b"the job failed (render_page.exe status %d)" % status, self._unchanged(),
                          status=status if 0 < status < 256 else 1)
        if not os.path.isfile(stream):
            raise Failure(b"render_page.exe ended before its stream was complete (its wine session stopped?)",
                          self._unchanged())
        out = self._output_now(here)
        ppm = STREAM + paths.PICTURE_PPM
        picture, kind = None, None
        if os.path.isfile(os.path.join(here, ppm)):
            with open(os.path.join(here, ppm), "rb") as f:
                fields = f.read(64).split()
            self._summary(b"== page picture: drawing ", output.picture_given,
                          b" (%s x %s pixels)" % (fields[1], fields[2]))
            self.phase = b"picture"
            if self.magick:
                png = STREAM + paths.PICTURE
                failed = image.make_png(self.magick, here, ppm, png)
                if failed:
                    raise Failure(output.picture_given, b": the page picture could not be made a PNG (", failed,
                                  b")", self._unchanged())
                os.unlink(os.path.join(here, ppm))
                picture, kind = png, b"png"
            else:
                picture, kind = ppm, b"ppm"
                message(b"ImageMagick is not installed: the page picture is a PPM, ", output.path,
                        paths.PICTURE_PPM)
        output_modes.settle(stream, [out], output.given, b"stream", self.umask)
        if picture:
            # A new picture beside a stream it replaces is kept as that stream is.
            output_modes.settle(os.path.join(here, picture), [out + final_renames.KINDS[kind], out],
                                output.picture_given, b"page picture", self.umask, set_id=False)
        # The stream and its picture take the output's names together.
        stopping.hold()
        replace_pair(here, STREAM, picture, kind, out, output.given)
        self.done = True
        if self.made:
            self._summary(b"folder:   ", paths.parent_of(output.given), b" was made for the stream (it did not exist)")
        if self.summary_lost:
            # As coreutils say a lost output: the job's files stay.
            raise Failure(b"the summary could not be written (", reason(self.summary_lost[0]), b"); ", output.given,
                          b" and its page picture were written")

    def _output_now(self, here):
        """Where the output goes, its folder's path `here` being the job's
        folder's through the job's descriptor: the output's folder moved
        during the render (with the checkout, say), so that its path names
        nothing any more, is followed; one the user replaced by another is
        not written into."""
        folder = os.path.join(here, b"..")
        try:
            now = os.stat(self.output.folder)
        except FileNotFoundError:
            now = None
        if now is not None and not os.path.samestat(now, os.stat(folder)):
            raise Failure(self.output.given, b": its folder ", self.output.folder_shown,
                          b" was replaced by another during the job", self._unchanged())
        return os.path.join(folder, os.path.basename(self.output.path))

    def _summary(self, *parts):
        """A line of the summary, after the program's."""
        self._note_summary(line(*parts))

    def _note_summary(self, error):
        """Notes the first error that lost some of the summary."""
        if error is not None and not self.summary_lost:
            self.summary_lost.append(error)


def main(root, argv):
    umask = output_modes.take_umask()
    try:
        options = command_line.parse(argv)
    except command_line.UsageError as wrong:
        if wrong.words:
            message(wrong.words)
        raw_error(command_line.USAGE, b"\n")
        return 2
    if options.help:
        line(command_line.HELP)
        return 0
    if options.stop:
        build_dir = os.path.realpath(os.environb.get(b"MAIN_JOB_BUILD") or os.path.join(root, b"build", b"win64"))
        return session_stop.stop(build_dir)
    return Job(root, options, umask).run()
