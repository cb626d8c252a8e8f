#!/usr/bin/python3
# Every ctest entry of a build tree that has a pass expression is judged by
# its exit status too (cmake/ProjectOutputTests.cmake): its command starts
# with expect-status.sh and one of its fail expressions matches the line
# that script writes. Names each entry that is not; status 1 when any.
#   check_output_tests.py <ctest> <build dir> <expect-status.sh>
import os
import sys

from list_tests import list_tests


def main():
    ctest, build, wrapper = sys.argv[1:4]
    tests = list_tests(ctest, build)
    wrapper = os.path.realpath(wrapper)
    problems = []
    judged = 0
    for test in tests:
        properties = test["properties"]
        if "PASS_REGULAR_EXPRESSION" not in properties:
            continue
        command = test.get("command") or [""]
        if os.path.realpath(command[0]) != wrapper:
            problems.append("%s: has a pass expression but does not run through %s" % (test["name"], wrapper))
        elif not any(f.startswith("expect-status: ") for f in properties.get("FAIL_REGULAR_EXPRESSION", [])):
            problems.append("%s: its fail expressions miss the line of expect-status.sh" % test["name"])
        else:
            judged += 1
    for problem in problems:
        print(problem)
    print("%d entries with a pass expression judged by their status too" % judged)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
