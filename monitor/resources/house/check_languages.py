#!/usr/bin/env python3
"""Checks that two language libraries hold the same things: the same string
ids, each with the same placeholders in the same order (so that a formatter
that accepts one language's text accepts the other's), the same template
captions (TXT_ names) and the same data pages apart from their caption;
and that every string id the given C++ sources name is in both.

Usage: check_languages.py <resource_ids.h> <first.rc> <second.rc> [stamp]
                          [--used <source file or folder>...]
Each .rc is a language library; the files it includes by a relative name
are read too. Ids are numbers, names that resource_ids.h defines, or its
ranges' NAME(n). The sources after --used (folders are read whole, their
tests/ left out) are scanned for IDS_ names; each must be a string of both
libraries unless OPTIONAL lists it.
Exit status 0 when they agree (and the stamp file is written), 1 with the
differences listed otherwise.
"""
import os
import re
import sys

PLACEHOLDER = re.compile(r"%%|%[-+ #0]*\d*(?:\.\d*)?l?[a-zA-Z]")
# An id as the .rc files and the sources write it: a number, a name, or a
# range's NAME(n).
ID_TOKEN = r"\w+(?:\(\s*\d+\s*\))?"
USED_ID = re.compile(r"\b(IDS_\w+)\b(?:\s*\(\s*(\d+)\s*\))?")
SOURCE_SUFFIXES = (".cpp", ".h")

# String ids the code reads with a fallback of its own, which the house
# libraries therefore need not hold: the cartridge warnings' look (icon
# place and size, background, text styles) and help file names, and the
# monitoring period (the driver key or a default gives it).
OPTIONAL = re.compile(r"IDS_CSICWR\d_(ICON_POSITION|ICON_SIZE|BACKGROUND|STYLE|HELP_NAME)|IDS_MONITOR_TIMER")


def read_ids(header):
    """Names to numbers, and each range NAME(n) defined as (BASE + (n)) to
    its base's number under the key "NAME()"."""
    text = open(header, encoding="utf-8").read()
    ids = {}
    for name, value in re.findall(r"^#define\s+(\w+)\s+(\d+)\b", text, re.M):
        ids[name] = int(value)
    for name, base in re.findall(r"^#define\s+(\w+)\(\w+\)\s+\((\w+)\s*\+\s*\(\w+\)\)", text, re.M):
        if base in ids:
            ids[name + "()"] = ids[base]
    return ids


def read_library(path, seen=None):
    """The text of the .rc and of every file it includes by a quoted name
    that exists beside it, with // comments removed."""
    seen = seen if seen is not None else set()
    path = os.path.abspath(path)
    if path in seen:
        return ""
    seen.add(path)
    text = []
    for line in open(path, encoding="utf-8"):
        include = re.match(r'\s*#include\s+"([^"]+)"', line)
        if include:
            nested = os.path.join(os.path.dirname(path), include.group(1))
            if os.path.exists(nested):
                text.append(read_library(nested, seen))
            continue
        text.append(re.sub(r"^\s*//.*$", "", line))
    return "".join(text)


def resolve(token, ids, problems, where):
    if token.isdigit():
        return int(token)
    if token in ids:
        return ids[token]
    call = re.fullmatch(r"(\w+)\(\s*(\d+)\s*\)", token)
    if call and call.group(1) + "()" in ids:
        return ids[call.group(1) + "()"] + int(call.group(2))
    problems.append("%s: id %s is not defined in the header" % (where, token))
    return None


def strings(text, ids, problems, where):
    table = {}
    for block in re.findall(r"STRINGTABLE\s*BEGIN(.*?)\nEND", text, re.S):
        for token, value in re.findall(r'^\s*(' + ID_TOKEN + r')\s*,?\s*"((?:[^"]|"")*)"', block, re.M):
            number = resolve(token, ids, problems, where)
            if number is None:
                continue
            if number in table:
                problems.append("%s: string %d given twice" % (where, number))
            table[number] = value.replace('""', '"')
    return table


def captions(text):
    return set(re.findall(r'^#define\s+(TXT_\w+)\s+"', text, re.M))


def pages(text, ids, problems, where):
    found = {}
    for token, body in re.findall(r"^(\w+)\s+RCDATA\s*BEGIN(.*?)\nEND", text, re.M | re.S):
        number = resolve(token, ids, problems, where)
        numbers = re.sub(r'"(?:[^"]|"")*"', "", body)
        found[number] = [eval(part, {}) for part in numbers.replace("\n", " ").split(",") if part.strip()]  # noqa: S307 (our own files)
    return found


def sources(paths):
    """The C++ files of the paths: files as given, folders walked without
    their tests/."""
    for path in paths:
        if os.path.isfile(path):
            yield path
            continue
        for root, dirs, files in os.walk(path):
            dirs[:] = sorted(d for d in dirs if d != "tests")
            for name in sorted(files):
                if name.endswith(SOURCE_SUFFIXES):
                    yield os.path.join(root, name)


def used_strings(paths, ids, problems):
    """Every string id the sources name: id -> (name as written, first file)."""
    used = {}
    for path in sources(paths):
        text = open(path, encoding="utf-8").read()
        for name, argument in USED_ID.findall(text):
            if OPTIONAL.fullmatch(name):
                continue
            token = "%s(%s)" % (name, argument) if argument else name
            number = resolve(token, ids, problems, path)
            if number is not None:
                used.setdefault(number, (token, path))
    return used


def main():
    args = sys.argv[1:]
    used_paths = []
    if "--used" in args:
        used_paths = args[args.index("--used") + 1:]
        args = args[:args.index("--used")]
    if len(args) not in (3, 4):
        print(__doc__)
        return 2
    ids = read_ids(args[0])
    problems = []
    first_path, second_path = args[1], args[2]
    first, second = read_library(first_path), read_library(second_path)
    a = strings(first, ids, problems, first_path)
    b = strings(second, ids, problems, second_path)
    for number in sorted(set(a) - set(b)):
        problems.append("string %d only in %s" % (number, first_path))
    for number in sorted(set(b) - set(a)):
        problems.append("string %d only in %s" % (number, second_path))
    for number in sorted(set(a) & set(b)):
        pa, pb = PLACEHOLDER.findall(a[number]), PLACEHOLDER.findall(b[number])
        if pa != pb:
            problems.append("string %d: placeholders %s against %s" % (number, pa, pb))
    ca, cb = captions(first), captions(second)
    for name in sorted(ca ^ cb):
        problems.append("template caption %s in one library only" % name)
    ra, rb = pages(first, ids, problems, first_path), pages(second, ids, problems, second_path)
    for number in sorted(set(ra) | set(rb)):
        if ra.get(number) != rb.get(number):
            problems.append("data page %s differs: %s against %s" % (number, ra.get(number), rb.get(number)))
    if not a:
        problems.append("no strings found in %s" % first_path)
    for number, (token, path) in sorted(used_strings(used_paths, ids, problems).items()):
        for table, library in ((a, first_path), (b, second_path)):
            if number not in table:
                problems.append("string %d (%s in %s) missing from %s" % (number, token, path, library))
    for problem in problems:
        print(problem)
    if problems:
        return 1
    if len(args) == 4:
        open(args[3], "w").write("%d strings agree\n" % len(a))
    return 0


if __name__ == "__main__":
    sys.exit(main())
