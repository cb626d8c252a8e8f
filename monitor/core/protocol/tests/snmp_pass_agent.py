#!/usr/bin/python3
# The agent's "pass" program for the interoperation test: answers a GET for
# an OID listed in the answers file (lines "OID HEX", the hex being the
# value's bytes) with that value as an OCTET STRING; any other OID gets no
# answer, which the agent reports as noSuchName.
import sys


def main():
    if len(sys.argv) != 4 or sys.argv[2] != "-g":
        return
    answers_path, oid = sys.argv[1], sys.argv[3]
    with open(answers_path) as f:
        for line in f:
            parts = line.split()
            if len(parts) == 2 and parts[0].lstrip(".") == oid.lstrip("."):
                value = bytes.fromhex(parts[1])
                print(oid)
                print("octet")
                print(" ".join("%02x" % b for b in value))
                return


main()
