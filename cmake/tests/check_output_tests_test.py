#!/usr/bin/python3
# project_add_output_test and its check on a small project (output_tests/):
# ctest fails the entries that print their expected text and end with
# another status, and the check names the entry declared without it, also
# as an entry of the run, which keeps ctest's record of the run whole.
#   check_output_tests_test.py <cmake> <ctest> <work dir>
import os
import shutil
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))


def main():
    cmake, ctest, work = sys.argv[1:4]
    shutil.rmtree(work, ignore_errors=True)
    subprocess.run([cmake, "-S", os.path.join(HERE, "output_tests"), "-B", work,
                    "-DPROJECT_PYTHON=" + sys.executable], stdout=subprocess.DEVNULL, check=True)
    subprocess.run([ctest, "--output-on-failure"], cwd=work)
    with open(os.path.join(work, "Testing", "Temporary", "LastTestsFailed.log")) as f:
        failed = sorted(line.strip().split(":", 1)[1] for line in f if ":" in line)
    problems = []
    expected = ["failed_by_its_text", "printed_then_failed", "refusal_missed"]
    if failed != expected:
        problems.append("ctest failed %s, not %s" % (failed, expected))
    with open(os.path.join(work, "Testing", "Temporary", "LastTest.log"), errors="replace") as f:
        recorded = sorted(line.split(" Test: ", 1)[1].strip() for line in f if " Test: " in line)
    every = sorted(expected + ["judge_of_this_tree", "printed_and_passed", "refused_as_expected", "unjudged"])
    if recorded != every:
        problems.append("the run's record lists %s, not %s" % (recorded, every))
    check = subprocess.run([sys.executable, os.path.join(HERE, "..", "check_output_tests.py"), ctest, work,
                            os.path.join(HERE, "..", "..", "testing", "harness", "expect-status.sh")],
                           stdout=subprocess.PIPE, text=True)
    print(check.stdout, end="")
    named = [line.split(":", 1)[0] for line in check.stdout.splitlines() if ": " in line]
    if check.returncode != 1 or named != ["unjudged"]:
        problems.append("the check named %s with status %d, not unjudged with status 1" % (named, check.returncode))
    for problem in problems:
        print("FAIL: " + problem)
    print("output tests: " + ("failed" if problems else "all passed"))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
