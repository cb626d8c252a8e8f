#!/usr/bin/env python3
"""Checks that two language libraries hold the same things: the same string
ids, each with the same placeholders in the same order (so that a formatter
that accepts one language's text accepts the other's), the same template
captions (TXT_ names) and the same data pages apart from their caption.

Usage: check_languages.py <resource_ids.h> <first.rc> <second.rc> [stamp]
Each .rc is a language library; the files it includes by a relative name
are read too. Ids are numbers or names that resource_ids.h defines.
Exit status 0 when they agree (and the stamp file is written), 1 with the
differences listed otherwise.
"""
import os
import re
import sys

PLACEHOLDER = re.compile(r"%%|%[-+ #0]*\d*(?:\.\d*)?l?[a-zA-Z]")


def read_ids(header):
    ids = {}
    for name, value in re.findall(r"^#define\s+(\w+)\s+(\d+)\b", open(header, encoding="utf-8").read(), re.M):
        ids[name] = int(value)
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
    problems.append("%s: id %s is not defined in the header" % (where, token))
    return None


def strings(text, ids, problems, where):
    table = {}
    for block in re.findall(r"STRINGTABLE\s*BEGIN(.*?)\nEND", text, re.S):
        for token, value in re.findall(r'^\s*(\w+)\s*,?\s*"((?:[^"]|"")*)"', block, re.M):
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


def main():
    if len(sys.argv) not in (4, 5):
        print(__doc__)
        return 2
    ids = read_ids(sys.argv[1])
    problems = []
    first_path, second_path = sys.argv[2], sys.argv[3]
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
    for problem in problems:
        print(problem)
    if problems:
        return 1
    if len(sys.argv) == 5:
        open(sys.argv[4], "w").write("%d strings agree\n" % len(a))
    return 0


if __name__ == "__main__":
    sys.exit(main())
