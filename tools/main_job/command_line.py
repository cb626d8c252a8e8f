"""The job's command line, taken as bytes: options may stand anywhere before
`--`, as GNU tools take them; after `--` every argument is a name, so a name
that begins with `-` goes there."""

from dataclasses import dataclass, field

MODES = (b"plain-band", b"interleave-2", b"split-2", b"plane-offsets", b"grey-8", b"grey-8-1440", b"grey-8-2880")

USAGE = (b"usage: bash tools/main-job.sh [--one-bit] [--mode " + b"|".join(MODES) + b"] [--] [image] [out.stream]\n"
         b"       bash tools/main-job.sh --stop\n"
         b"options may stand anywhere before --; a name that begins with - goes after --")


HELP = USAGE + (b"\n\n"
                b"Renders the image (any image ImageMagick reads, or the built-in test chart when none is named)\n"
                b"through chromel.dll under wine into a printer stream, reads the stream back and draws its page\n"
                b"picture beside it (<out.stream>.page1.png). The stream goes to build/main-job/page.stream unless\n"
                b"named. Jobs share a wine session of their own, which stops by itself 600 s (MAIN_JOB_IDLE) after\n"
                b"the last job; --stop stops it at once. More in tools/README.md.")


class UsageError(Exception):
    """A wrong command line: the words (or none) before the usage lines."""

    def __init__(self, words=b""):
        super().__init__(words)
        self.words = words


@dataclass
class Options:
    one_bit: bool = False
    mode: bytes = b"plain-band"
    stop: bool = False
    help: bool = False
    given_options: int = 0
    paths: list = field(default_factory=list)


def _take_mode(options, name):
    if not name:
        raise UsageError(b"--mode needs a mode's name")
    if name not in MODES:
        raise UsageError(name + b": no such print mode")
    options.mode = name


def parse(args):
    """Options from the arguments (bytes); raises UsageError."""
    options = Options()
    i = 0
    while i < len(args):
        arg = args[i]
        i += 1
        if arg == b"--":
            options.paths.extend(args[i:])
            break
        if not arg.startswith(b"-") or arg == b"-":
            options.paths.append(arg)
            continue
        options.given_options += 1
        if arg == b"--one-bit":
            options.one_bit = True
        elif arg == b"--mode":
            if i >= len(args):
                raise UsageError(b"--mode needs a mode's name")
            _take_mode(options, args[i])
            i += 1
        elif arg.startswith(b"--mode="):
            _take_mode(options, arg[len(b"--mode="):])
        elif arg == b"--stop":
            options.stop = True
        elif arg in (b"-h", b"--help"):
            options.help = True
        else:
            raise UsageError(arg + b": no such option")
    if len(options.paths) > 2:
        raise UsageError(b"too many arguments (%d): an image and an output at most" % len(options.paths))
    if options.stop and (options.paths or options.given_options > 1):
        raise UsageError(b"--stop takes nothing else")
    return options
