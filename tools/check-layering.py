#!/usr/bin/env python3
"""Fails on an include arrow that runs upward, and on a call that only a
seam may make found outside it.

Every source file (C++, assembly, resource scripts) is checked against the
rule of the most specific folder it lies in: the include roots that folder may
use. Code in a tests/, fuzz/ or bench/ folder may also include testing/. An
include arrow that no rule allows is a violation unless it is listed in
EXCEPTIONS, each with the reason it is still there. Two folders whose code
includes each other are a violation too (MUTUAL_EXCEPTIONS lists known pairs).

    python3 tools/check-layering.py [--arrows] [repo]

SEAM_CALLS lists, per part of the tree, the outside calls that only its
seam's folder makes (tests and testing/ excepted).

--arrows also prints every allowed cross-folder arrow with its count, and the
listed exceptions that still match, to see the graph before and after a move.
"""
import os
import re
import subprocess
import sys
from collections import Counter

# Folder -> the include roots its code may use. The most specific folder
# wins; a folder always may include its own files. Read as "X stands on".
RULES = {
    "common": ["common"],
    "cmake": ["cmake", "common", "testing"],
    "tools": ["common", "render", "monitor", "ui", "testing", "tools"],
    # The contract headers of the library boundaries stand on nothing.
    "render/passes/api": [],
    "render/halftone/api": [],
    "monitor/core/api": [],
    # Libraries of the rendering side: the back end binds the other two only
    # through their contracts; the halftone and pass libraries know no caller.
    "render/passes": ["common"],
    "render/halftone": ["common"],
    # The kernel ground both engines stand on knows neither engine.
    "render/halftone/kernels": ["common", "render/halftone/api", "render/halftone/support"],
    # The two engines are siblings: each stands on the shared kernel ground
    # and the readers both use, never on the other engine.
    "render/halftone/engine1": ["common", "render/halftone/api", "render/halftone/support", "render/halftone/levels",
                                "render/halftone/kernels", "render/halftone/inks", "render/halftone/lut_records"],
    "render/halftone/engine2": ["common", "render/halftone/api", "render/halftone/support", "render/halftone/levels",
                                "render/halftone/kernels", "render/halftone/mode7", "render/halftone/dot_tables"],
    "render/backend": ["common", "render/passes/api", "render/halftone/api"],
    # The monitoring side: core at the bottom; ui, tray and query64 include
    # core, never one another; core never includes them.
    "monitor/resources": [],
    "monitor/core": ["common", "monitor/resources"],
    # pellark's export layer stands above core and ui: it is where the windows
    # are handed to the core. Nothing includes it.
    "monitor/dll": ["common", "monitor/core", "monitor/resources", "monitor/ui"],
    "monitor/ui": ["common", "monitor/core", "monitor/resources", "ui/controls"],
    "monitor/tray": ["common", "monitor/core", "monitor/resources"],
    "monitor/query64": ["common", "monitor/core"],
    "ui/controls": ["common"],
    # Test code reaches every deliverable it tests, never tools/.
    "testing": ["common", "render", "monitor", "ui", "testing"],
}

# Folders below a deliverable that hold its tests, fuzz targets, benchmarks.
TEST_FOLDERS = {"tests", "fuzz", "bench"}
TEST_ROOTS = ["testing"]

# Arrows that no rule and no listed exception may open, whatever folder below
# the source asks for it: (source folder, include root).
NEVER = [
    ("monitor/core", "monitor/ui"),
    ("monitor/core", "monitor/tray"),
    ("monitor/core", "monitor/query64"),
    ("monitor/core", "monitor/dll"),
    ("monitor/ui", "monitor/dll"),
    ("monitor/tray", "monitor/dll"),
    ("monitor/query64", "monitor/dll"),
]

# Known arrows that still run upward: (source folder, include root, why).
# Each is someone's open move; remove the line with the move.
EXCEPTIONS = [
]

# Two folders that include each other are one folder in two places; known
# pairs still waiting for their split: (folder, folder, why).
MUTUAL_EXCEPTIONS = [
]

# Calls that only one folder makes: (where the rule holds, the seam's folder,
# the calls, each also in its A and W forms).
SEAM_CALLS = [
    ("monitor", "monitor/core/spooler",
     ["OpenPrinter", "ClosePrinter", "GetPrinter", "GetPrinterDriver", "EnumPrinters", "EnumPrinterDrivers",
      "EnumJobs", "GetJob", "SetJob", "CreateDC"]),
]

SOURCE_SUFFIXES = (".h", ".hpp", ".inc", ".c", ".cc", ".cpp", ".S", ".rc")
SKIP_DIRS = {".git"}
INCLUDE = re.compile(r'^\s*#\s*include\s*[<"]([^>"]+)[>"]')


def under(path, folder):
    return folder == "" or path == folder or path.startswith(folder + "/")


def rule_of(path):
    best = None
    for folder in RULES:
        if under(path, folder) and (best is None or len(folder) > len(best)):
            best = folder
    return best


def in_test_folder(path):
    return any(part in TEST_FOLDERS for part in path.split("/")[:-1])


def source_files(repo):
    """Tracked and new (not ignored) files in a git checkout, else every file."""
    try:
        listed = subprocess.run(["git", "-C", repo, "ls-files", "-co", "--exclude-standard"], check=True,
                                capture_output=True, text=True).stdout.splitlines()
        if os.path.isdir(os.path.join(repo, ".git")) or os.path.isfile(os.path.join(repo, ".git")):
            yield from sorted(p for p in listed if p.endswith(SOURCE_SUFFIXES) and
                              os.path.exists(os.path.join(repo, p)))
            return
    except (OSError, subprocess.CalledProcessError):
        pass
    for top, dirs, files in os.walk(repo):
        at_top = os.path.samefile(top, repo)
        dirs[:] = sorted(d for d in dirs if d not in SKIP_DIRS and not (at_top and d.startswith("build")))
        for name in sorted(files):
            if name.endswith(SOURCE_SUFFIXES):
                yield os.path.relpath(os.path.join(top, name), repo).replace(os.sep, "/")


def includes(repo, path, roots):
    """Project files that path includes, as paths from the repo root."""
    with open(os.path.join(repo, path), encoding="utf-8", errors="replace") as f:
        for number, line in enumerate(f, 1):
            m = INCLUDE.match(line)
            if not m:
                continue
            target = m.group(1)
            local = os.path.normpath(os.path.join(os.path.dirname(path), target)).replace(os.sep, "/")
            if "/" in target and target.split("/")[0] in roots:
                yield number, target
            elif os.path.exists(os.path.join(repo, local)) and not local.startswith(".."):
                yield number, local


STRING_OR_COMMENT = re.compile(r'L?"(?:[^"\\\n]|\\.)*"|//.*$')


def seam_calls(repo, path):
    """Calls of SEAM_CALLS that path makes outside their seam: (line, call, seam)."""
    if in_test_folder(path) or under(path, "testing"):
        return
    rules = [(seam, re.compile(r"\b(" + "|".join(calls) + r")[AW]?\s*\("))
             for where, seam, calls in SEAM_CALLS if under(path, where) and not under(path, seam)]
    if not rules:
        return
    with open(os.path.join(repo, path), encoding="utf-8", errors="replace") as f:
        for number, line in enumerate(f, 1):
            code = STRING_OR_COMMENT.sub("", line)
            for seam, call in rules:
                m = call.search(code)
                if m:
                    yield number, m.group(0).rstrip("( "), seam


def code_folder(path):
    """The folder of a file, its tests/fuzz/bench counted as the folder's own."""
    return "/".join(p for p in path.split("/")[:-1] if p not in TEST_FOLDERS)


def never_opened():
    """Rules and exceptions that open an arrow NEVER forbids."""
    found = []
    for source, root in NEVER:
        for folder, stands_on in RULES.items():
            for allowed in stands_on:
                if under(folder, source) and (under(allowed, root) or under(root, allowed)):
                    found.append(f"rule {folder} stands on {allowed}: {source} never includes {root}")
        for e in EXCEPTIONS:
            if under(e[0], source) and (under(e[1], root) or under(root, e[1])):
                found.append(f"exception {e[0]} -> {e[1]}: {source} never includes {root}")
    return found


def main(argv):
    show = "--arrows" in argv
    args = [a for a in argv if not a.startswith("--")]
    repo = os.path.abspath(args[0] if args else os.path.join(os.path.dirname(__file__), ".."))
    roots = {folder.split("/")[0] for folder in RULES}

    violations = never_opened()
    allowed_arrows = Counter()
    used_exceptions = Counter()
    folder_arrows = {}
    for path in source_files(repo):
        folder = rule_of(path)
        if folder is None:
            violations.append(f"{path}: no layering rule covers this folder (add one to RULES)")
            continue
        for number, call, seam in seam_calls(repo, path):
            violations.append(f"{path}:{number}: calls {call}, which only {seam} calls")
        allowed = [folder] + RULES[folder]
        if in_test_folder(path):
            allowed += TEST_ROOTS
        for number, target in includes(repo, path, roots):
            if not in_test_folder(path) and code_folder(path) != code_folder(target):
                folder_arrows.setdefault((code_folder(path), code_folder(target)), f"{path}:{number}")
            if any(under(target, root) for root in allowed):
                owner = rule_of(target)
                if owner and owner != folder and not under(folder, owner):
                    allowed_arrows[(folder, owner)] += 1
                continue
            exception = next((e for e in EXCEPTIONS if under(path, e[0]) and under(target, e[1])), None)
            if exception:
                used_exceptions[exception] += 1
                continue
            violations.append(f"{path}:{number}: includes {target} ({folder} stands on: "
                              f"{', '.join(RULES[folder]) or 'nothing'})")

    for (a, b), where in sorted(folder_arrows.items()):
        if a < b and (b, a) in folder_arrows:
            known = next((e for e in MUTUAL_EXCEPTIONS if {e[0], e[1]} == {a, b}), None)
            if known:
                used_exceptions[known] += 1
            else:
                violations.append(f"{a} and {b} include each other ({where}; {folder_arrows[(b, a)]})")

    if show:
        print("allowed arrows between folders:")
        for (a, b), n in sorted(allowed_arrows.items()):
            print(f"  {a} -> {b}  {n}")
        print("listed exceptions still in use:")
        for (a, b, why), n in sorted(used_exceptions.items()):
            print(f"  {a} -> {b}  {n}  ({why})")
    for e in EXCEPTIONS + MUTUAL_EXCEPTIONS:
        if e not in used_exceptions:
            violations.append(f"exception {e[0]} -> {e[1]} no longer matches anything: remove it")
    for v in violations:
        print(v)
    if violations:
        print(f"layering: {len(violations)} upward include arrow(s), call(s) outside their seam or stale exception(s)")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
