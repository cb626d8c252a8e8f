#!/usr/bin/env python3
"""The slowest-tests table on a made-up build tree: entries sorted by time,
cut to the count asked, each with its limit; a test's own output that looks
like ctest's lines is not read as a time; an entry run twice keeps its
longer time; an entry without a TIMEOUT has no limit; a log that lists no
entry is an error."""
import importlib.util
import io
import os
import sys
import tempfile
import unittest
from contextlib import redirect_stderr, redirect_stdout

HERE = os.path.dirname(os.path.abspath(__file__))
spec = importlib.util.spec_from_file_location("slowest_tests", os.path.join(HERE, "slowest-tests.py"))
slowest = importlib.util.module_from_spec(spec)
spec.loader.exec_module(slowest)


def entry(number, name, seconds, output=""):
    """One entry of a LastTest.log as ctest writes it."""
    return (f"{number}/5 Testing: {name}\n{number}/5 Test: {name}\n"
            f'Command: "/bin/{name}"\nDirectory: /tmp\n"{name}" start time: Dec 15 20:51 UTC\n'
            f"Output:\n----------------------------------------------------------\n{output}<end of output>\n"
            f"Test time = {seconds:7.2f} sec\n----------------------------------------------------------\n"
            f'Test Passed.\n"{name}" end time: Dec 15 20:51 UTC\n'
            f'"{name}" time elapsed: 00:00:00\n----------------------------------------------------------\n\n')


LOG = ("Start testing: Dec 15 20:51 UTC\n----------------------------------------------------------\n"
       + entry(1, "quick", 0.5)
       # Output that holds ctest's own line shapes, and ends without a newline.
       + entry(2, "chatty", 2.0, "1/5 Test: impostor\nTest time =  999.00 sec\nlast line")
       + entry(3, "flaky", 4.5)
       + entry(4, "slow", 70.25)
       + entry(5, "no_limit", 1.0)
       + entry(3, "flaky", 3.0)  # its second run, quicker
       + "End testing: Dec 15 20:56 UTC\n")

TESTFILES = {
    "CTestTestfile.cmake": ('add_test([=[quick]=] "/bin/quick")\n'
                            'set_tests_properties([=[quick]=] PROPERTIES  LABELS "host" TIMEOUT "240" '
                            '_BACKTRACE_TRIPLES "a;1;add_test")\n'
                            'add_test([=[no_limit]=] "/bin/no_limit")\n'
                            'set_tests_properties([=[no_limit]=] PROPERTIES  LABELS "host")\n'
                            'subdirs("sub")\n'),
    "sub/CTestTestfile.cmake": ''.join(f'set_tests_properties([=[{name}]=] PROPERTIES  TIMEOUT "{limit}")\n'
                                       for name, limit in (("chatty", 60), ("flaky", 120), ("slow", 240))),
}


# What ctest writes when it runs nothing (a listing with --show-only does).
EMPTY_LOG = ("Start testing: Dec 15 20:57 UTC\n----------------------------------------------------------\n"
             "End testing: Dec 15 20:57 UTC\n")


def table(count, logs=(("host", LOG),)):
    with tempfile.TemporaryDirectory() as root:
        for label, log in logs:
            os.makedirs(os.path.join(root, label, "Testing", "Temporary"))
            with open(os.path.join(root, label, "Testing", "Temporary", "LastTest.log"), "w") as f:
                f.write(log)
        build = os.path.join(root, "host")
        for path, text in TESTFILES.items():
            os.makedirs(os.path.dirname(os.path.join(build, path)), exist_ok=True)
            with open(os.path.join(build, path), "w") as f:
                f.write(text)
        out = io.StringIO()
        saved = sys.argv
        sys.argv = ["slowest-tests.py", "--count", str(count)] + [os.path.join(root, label) for label, _ in logs]
        err = io.StringIO()
        try:
            with redirect_stdout(out), redirect_stderr(err):
                code = slowest.main()
        finally:
            sys.argv = saved
        return code, out.getvalue().splitlines() + err.getvalue().splitlines()


class SlowestTests(unittest.TestCase):
    def test_rows_by_time_with_limits(self):
        code, lines = table(10)
        self.assertEqual(code, 0)
        self.assertEqual(lines[2:], [
            "| host | slow | 70.2 | 240 | 29% |",
            "| host | flaky | 4.5 | 120 | 4% |",
            "| host | chatty | 2.0 | 60 | 3% |",
            "| host | no_limit | 1.0 | none | - |",
            "| host | quick | 0.5 | 240 | 0% |",
        ])

    def test_count_cuts_the_table(self):
        code, lines = table(2)
        self.assertEqual(code, 0)
        self.assertEqual([line.split(" | ")[1] for line in lines[2:]], ["slow", "flaky"])

    def test_a_log_without_entries_is_an_error(self):
        code, lines = table(10, (("host", LOG), ("win64", EMPTY_LOG)))
        self.assertEqual(code, 1)
        self.assertEqual(lines[2], "| host | slow | 70.2 | 240 | 29% |")
        self.assertTrue(lines[-1].endswith("win64: the last test run's log lists no entry"), lines[-1])

    def test_no_log_is_an_error(self):
        with tempfile.TemporaryDirectory() as build:
            saved = sys.argv
            sys.argv = ["slowest-tests.py", build]
            try:
                with redirect_stdout(io.StringIO()), open(os.devnull, "w") as null:
                    saved_err, sys.stderr = sys.stderr, null
                    try:
                        self.assertEqual(slowest.main(), 1)
                    finally:
                        sys.stderr = saved_err
            finally:
                sys.argv = saved


if __name__ == "__main__":
    unittest.main()
