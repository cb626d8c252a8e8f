#!/usr/bin/env python3
"""Prints the slowest ctest entries of the last test run of each build tree,
with their times and limits, as a Markdown table.

    python3 tools/slowest-tests.py [--count N] [build/<preset> ...]

Without build trees it reads build/host and build/win64 (those that have a
log). The times are ctest's own record of its last run in the tree
(Testing/Temporary/LastTest.log: only the entries that run ran; an entry run
twice keeps its longer time); the limits are the entries' TIMEOUT
properties as the configuration wrote them ("none": the ctest preset's
default applies). A tree whose log lists no entry is named, with status 1.
Every entry should need at most a quarter of its limit on
one idle core: measure with
    taskset -c 7 ctest --preset host -LE fuzz -j1
    taskset -c 7 ctest --preset win64 -j1
and then run this script.
"""
import argparse
import os
import re
import sys

TESTING = re.compile(r"^\d+/\d+ Test: (\S+)$")
TIME = re.compile(r"^Test time =\s*([0-9.]+) sec$")
OUTPUT_START = "Output:"
OUTPUT_END = "<end of output>"
PROPERTIES = re.compile(r"^set_tests_properties\(\[=\[(.+?)\]=\] PROPERTIES (.*)\)$")
TIMEOUT = re.compile(r'\bTIMEOUT "([0-9.]+)"')


def read_times(log_path):
    """Entry name -> seconds, from a LastTest.log."""
    times = {}
    name = None
    in_output = False
    with open(log_path, encoding="utf-8", errors="replace") as log:
        for line in log:
            line = line.rstrip("\n")
            # A test's own output may hold anything, even lines like ours.
            if in_output:
                in_output = not line.endswith(OUTPUT_END)
                continue
            if line == OUTPUT_START:
                in_output = True
                continue
            match = TESTING.match(line)
            if match:
                name = match.group(1)
                continue
            match = TIME.match(line)
            if match and name is not None:
                times[name] = max(times.get(name, 0.0), float(match.group(1)))
                name = None
    return times


def read_limits(build):
    """Entry name -> TIMEOUT in seconds, from the CTestTestfile.cmake files
    the configuration wrote (asking ctest itself, even with --show-only,
    would start a new LastTest.log)."""
    limits = {}
    for folder, _, files in os.walk(build):
        if "CTestTestfile.cmake" not in files:
            continue
        with open(os.path.join(folder, "CTestTestfile.cmake"), encoding="utf-8", errors="replace") as testfile:
            for line in testfile:
                match = PROPERTIES.match(line)
                if not match:
                    continue
                timeout = TIMEOUT.search(match.group(2))
                if timeout:
                    limits[match.group(1)] = float(timeout.group(1))
    return limits


def rows(build, count):
    times = read_times(os.path.join(build, "Testing", "Temporary", "LastTest.log"))
    if not times:
        return None
    limits = read_limits(build)
    label = os.path.basename(os.path.normpath(build))
    out = []
    for name, seconds in sorted(times.items(), key=lambda item: item[1], reverse=True)[:count]:
        limit = limits.get(name)
        if limit:
            out.append(f"| {label} | {name} | {seconds:.1f} | {limit:.0f} | {100 * seconds / limit:.0f}% |")
        else:
            out.append(f"| {label} | {name} | {seconds:.1f} | none | - |")
    return out


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--count", type=int, default=10, help="entries per build tree (10)")
    parser.add_argument("builds", nargs="*", help="build trees (build/host and build/win64)")
    args = parser.parse_args()
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    builds = args.builds or [os.path.join(root, "build", preset) for preset in ("host", "win64")]
    builds = [b for b in builds if os.path.isfile(os.path.join(b, "Testing", "Temporary", "LastTest.log"))]
    if not builds:
        print("no build tree with a test log (build/<preset>/Testing/Temporary/LastTest.log)", file=sys.stderr)
        return 1
    print("| build | ctest entry | seconds | limit (s) | of limit |")
    print("|---|---|---:|---:|---:|")
    status = 0
    for build in builds:
        found = rows(build, args.count)
        if found is None:
            # A run lists each entry it ran: an empty log means something
            # rewrote it after the run (a listing inside the tree does).
            print(f"{build}: the last test run's log lists no entry", file=sys.stderr)
            status = 1
            continue
        for row in found:
            print(row)
    return status


if __name__ == "__main__":
    sys.exit(main())
