"""The stream and its page picture take the output's names as a pair. An
earlier picture at the output (either kind) is first put aside in the job's
folder; the new picture and then the stream are renamed into place. When a
rename fails, what was renamed goes back and the earlier picture is put back,
so the output's stream and picture are always one job's."""

import os

from paths import PICTURE, PICTURE_PPM
from say import Failure, reason

KINDS = {b"png": PICTURE, b"ppm": PICTURE_PPM}


def replace_pair(folder, stream, picture, kind, out, shown):
    """Renames `folder`/`stream` to `out` and `folder`/`picture` (a page
    picture of `kind`, or None) beside it; raises Failure, with both as they
    were, when that cannot be done."""
    aside = []
    placed = None
    try:
        for other, ending in KINDS.items():
            if os.path.lexists(out + ending):
                kept = os.path.join(folder, b"earlier." + other)
                os.rename(out + ending, kept)
                aside.append((kept, out + ending))
        if picture:
            os.rename(os.path.join(folder, picture), out + KINDS[kind])
            placed = out + KINDS[kind]
        os.rename(os.path.join(folder, stream), out)
    except OSError as error:
        failed = error.filename2 if error.filename2 is not None else error.filename
        undone = []
        if placed:
            try:
                os.rename(placed, os.path.join(folder, picture))
            except OSError as second:
                undone.append(b"the new picture stays at " + placed + b" (" + reason(second) + b")")
        for kept, name in aside:
            try:
                os.rename(kept, name)
            except OSError as second:
                undone.append(b"the earlier picture could not be put back at " + name + b" (" + reason(second) + b")")
        raise Failure(shown, b": the checked stream and its picture cannot take the output's names (",
                      os.fsencode(failed) if failed else b"a rename", b": ", reason(error), b")",
                      b"; " + b"; ".join(undone) if undone else b"; nothing at " + shown + b" changed")
