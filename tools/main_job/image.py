"""The job's image through ImageMagick, for an image that is not a binary
PPM or PGM: its first frame or page, turned as its EXIF orientation says,
transparent pixels put on white (the paper), 8 bits a sample, as a PPM (a
grey image as a PGM). ImageMagick runs in the job's temporary folder and
is given only names of the job's own there, each with an explicit format
where it writes: it reads syntax of its own in any name (`%d`, `[0]`,
`png:`), so no name of the user's ever reaches it; its own temporary files
go to that folder too. An image it cannot read is refused saying why."""

import os
import re
import shutil
import subprocess

import limits
import stopping
from say import Failure, Refusal, line, message

# The largest side Debian's ImageMagick policy reads.
POLICY_SIDE = 16384

# What a decoder says when the data is not whole or not right.
DAMAGE_WORDS = re.compile(rb"premature end|corrupt|crc|truncat|damaged|unexpected end|not enough|insufficient"
                          rb"|read error|read exception|decompression error|too much image data|incomplete", re.I)

TURNS = {
    b"TopRight": b"mirrored left to right",
    b"BottomRight": b"turned 180 degrees",
    b"BottomLeft": b"mirrored top to bottom",
    b"LeftTop": b"turned 90 degrees clockwise and mirrored",
    b"RightTop": b"turned 90 degrees clockwise",
    b"RightBottom": b"turned 90 degrees counter-clockwise and mirrored",
    b"LeftBottom": b"turned 90 degrees counter-clockwise",
}


def find_magick():
    for name in ("convert-im6.q16", "convert"):
        path = shutil.which(name)
        if path:
            return path
    return None


def magick_env():
    """ImageMagick's temporary files in the folder it runs in."""
    env = dict(os.environ)
    env["MAGICK_TEMPORARY_PATH"] = "."
    return env


def run_magick(magick, args, folder):
    """ImageMagick's status, standard output and error output, and the
    processor time it used (seconds)."""
    before = limits.reaped_seconds()
    status, out, errors = stopping.run([magick] + args, cwd=folder, env=magick_env(), stdin=subprocess.DEVNULL,
                                       stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    return status, out, errors, limits.reaped_seconds() - before


def ended_by_signal(status, used):
    """What ImageMagick was ended by, in words, when a signal ended it
    (having used `used` seconds of processor time), with the limit of the
    job's that sent it, or None. It ends itself with the signal's number
    as its status on most signals (and fails with status 1)."""
    number = -status if status < 0 else status if status > 1 else None
    if number is None:
        return None
    return b"ImageMagick was ended by " + stopping.signal_name(number) + limits.why(number, used)


def _fail_when_ended(status, used, name):
    """A conversion a signal ended is no fault of the image's."""
    ended = ended_by_signal(status, used)
    if ended:
        raise Failure(name, b": the image could not be converted (", ended, b")")


def words(text):
    """ImageMagick's message lines without the program's name and the place
    in its source: "Premature end of JPEG file"."""
    out = []
    for raw in text.splitlines():
        raw = re.sub(rb"^[^:\s]*convert[^:\s]*: ", b"", raw)
        raw = re.sub(rb" `[^`]*' @ .*$", b"", raw)
        raw = re.sub(rb" @ [a-z]*/.*$", b"", raw)
        raw = re.sub(rb" `[^`]*'$", b"", raw)
        raw = raw.strip()
        if raw and raw not in out:
            out.append(raw)
    return out


def header_size(folder, name):
    """Width and height as `file` reads them from the header, or None."""
    try:
        text = stopping.run(["file", "-b", "-L", "--", name], cwd=folder, stdout=subprocess.PIPE,
                            stderr=subprocess.DEVNULL)[1]
    except OSError:
        return None
    found = re.search(rb"width=(\d+)", text)
    if found:
        high = re.search(rb"height=(\d+)", text)
        return (int(found.group(1)), int(high.group(1))) if high else None
    # The last "W x H" (a JPEG's density "1x1" comes before its size).
    found = re.findall(rb"(?:^|[^0-9])(\d+) ?x ?(\d+)", text)
    return (int(found[-1][0]), int(found[-1][1])) if found else None


def _refuse_unreadable(magick, folder, source, plain, path, name, errors):
    cannot = name + b": ImageMagick cannot read this image"
    if os.path.getsize(path) == 0:
        raise Refusal(name, b": the file is empty")
    size = header_size(folder, plain)
    size_words = b"it is %d x %d pixels, " % size if size else b""
    if b"exceeds limit" in errors.lower() or (size and max(size) > POLICY_SIDE):
        raise Refusal(cannot, b": ", size_words, b"over the %d pixels either way Debian's ImageMagick policy "
                      b"allows; give it as a binary PPM or PGM, which the job reads itself" % POLICY_SIDE)
    if b"cache resources exhausted" in errors.lower():
        raise Refusal(cannot, b": ", size_words, b"too large for this machine's ImageMagick limits (its pixel cache "
                      b"cannot be had); give it as a binary PPM or PGM, which the job reads directly")
    policy = re.search(rb"not allowed by the security policy `([^']*)'", errors)
    if policy:
        raise Refusal(cannot, b": the system's ImageMagick policy does not allow reading ", policy.group(1),
                      b" files (/etc/ImageMagick-6/policy.xml); convert it to PNG or a binary PPM another way")
    # A format ImageMagick hands to a helper program (SVG, say) writes a
    # temporary file of its own that is not there when the helper is missing.
    if re.search(rb"unable to open (image|file) `[^']*magick-", errors):
        kind = os.path.splitext(plain)[1][1:] or b"such"
        raise Refusal(cannot, b": ImageMagick reads ", kind, b" files through a helper program that is missing or "
                      b"failed here; convert it to PNG or a binary PPM another way")
    # Known by its first bytes at all? (Its name's ending chose the decoder
    # so far: a text file named .jpg is no damaged JPEG.)
    status, out, ping_errors, _ = run_magick(magick, ["-ping", "unnamed", "-format", "%m\n", "info:"], folder)
    if b"no decode delegate" in ping_errors:
        raise Refusal(name, b": ImageMagick does not know it as an image: its first bytes are of no image format "
                      b"ImageMagick reads")
    # The decoder's own words are only in ImageMagick's exception log.
    status, out, log, _ = run_magick(magick, ["-debug", "exception", source, "-format", "x", "info:"], folder)
    said = [w for w in words(b"\n".join(l for l in log.splitlines() if l.startswith(b"  ")))
            if b"no images defined" not in w][:3]
    if not said:
        said = [w for w in words(errors) if b"no images defined" not in w][:1]
    text = b"; ".join(said)
    if DAMAGE_WORDS.search(text):
        raise Refusal(cannot, b": it is damaged (", text, b")")
    raise Refusal(cannot, b" (" + text + b")" if text else b"")


def convert(magick, image, name, folder):
    """Converts `image` (a real path) for the program into `folder`; returns
    the converted file's name there and the note for the summary."""
    if not magick:
        raise Refusal(name, b": not a binary PPM or PGM, and ImageMagick is not installed")
    # The link's ending may tell ImageMagick the format, as the name did.
    ending = re.search(rb"\.([A-Za-z0-9]{1,8})$", os.path.basename(image))
    plain = b"source." + (ending.group(1) if ending else b"img")
    os.symlink(image, os.path.join(folder, plain))
    os.symlink(image, os.path.join(folder, b"unnamed"))
    source = plain + b"[0]"
    status, info, errors, used = run_magick(magick, [source, "-print", "%[colorspace] %[orientation]", "-auto-orient",
                                               "-background", "white", "-alpha", "remove", "-alpha", "off",
                                               "-depth", "8", "ppm:image.ppm"], folder)
    _fail_when_ended(status, used, name)
    if status != 0:
        if b"no images defined" in errors:
            _refuse_unreadable(magick, folder, source, plain, image, name, errors)
        said = words(errors)
        raise Refusal(name, b": ImageMagick cannot convert this image: ", said[0] if said else b"(no reason given)")
    space, _, orientation = info.strip().partition(b" ")
    turn = TURNS.get(orientation, b"")
    status, count, _, _ = run_magick(magick, ["-ping", plain, "-format", "%n\n", "info:"], folder)
    first = count.split(b"\n", 1)[0]
    frames = int(first) if first.isdigit() else 1
    notes = []
    if turn:
        notes.append(turn + b" as its EXIF orientation says")
    if frames > 1:
        kind = stopping.run(["file", "-b", "-L", "--", plain], cwd=folder, stdout=subprocess.PIPE,
                            stderr=subprocess.DEVNULL)[1]
        unit = b"pages" if b"TIFF" in kind or b"PDF" in kind else b"frames"
        notes.append(b"the first of its %d %s only" % (frames, unit))
    kind = b"ppm"
    if space == b"Gray":
        kind = b"pgm"
        status, _, more, used = run_magick(magick, ["ppm:image.ppm", "-colorspace", "Gray", "-depth", "8",
                                              "pgm:image.pgm"], folder)
        errors += more
        _fail_when_ended(status, used, name)
        if status != 0:
            said = words(more)
            raise Refusal(name, b": ImageMagick cannot convert this image: ", said[0] if said else b"")
        os.unlink(os.path.join(folder, b"image.ppm"))
    damage = [w for w in words(errors) if DAMAGE_WORDS.search(w)][:3]
    if damage:
        raise Refusal(name, b": the image is damaged: ", b"; ".join(damage), b"; nothing printed")
    # Other warnings (about metadata, say) are passed on.
    for said in words(errors):
        message(name, b": ImageMagick: ", said)
    note = b", ".join(notes)
    line(b"== image ", name, b", converted by ImageMagick to a binary ", kind.upper(), b", " + note if note else b"")
    return b"image." + kind, (b" (" + note + b")" if note else b"")


def make_png(magick, folder, ppm, png):
    """The page picture as PNG; None, or ImageMagick's words on failure."""
    status, _, errors, used = run_magick(magick, [b"ppm:" + ppm, b"png:" + png], folder)
    if status == 0:
        return None
    said = words(errors)
    return ended_by_signal(status, used) or (said[0] if said else b"ImageMagick's status %d" % status)
