#!/usr/bin/python3
# The agent's program for the tests that play a print server: answers a GET
# for an OID listed in the answers file (lines "OID HEX", the hex being the
# value's bytes) with that value as an OCTET STRING; any other OID gets no
# answer, which the agent reports as noSuchName.
#   snmp_pass_agent.py ANSWERS -g OID   one GET, as the agent's "pass" runs it
#   snmp_pass_agent.py ANSWERS          the agent's "pass_persist" form: one
#                                       program for every request, which then
#                                       costs no program start
import sys


def answer(answers_path, oid):
    """The three lines the agent reads for oid, or None."""
    with open(answers_path) as f:
        for line in f:
            parts = line.split()
            if len(parts) == 2 and parts[0].lstrip(".") == oid.lstrip("."):
                value = bytes.fromhex(parts[1])
                return [oid, "octet", " ".join("%02x" % b for b in value)]
    return None


def persist(answers_path):
    """Requests from the agent on stdin until it closes the pipe."""
    out = sys.stdout
    while True:
        command = sys.stdin.readline()
        if not command:
            return
        command = command.strip()
        if command == "PING":
            lines = ["PONG"]
        elif command in ("get", "getnext"):
            oid = sys.stdin.readline().strip()
            # Nothing follows a listed OID: a walk ends at once.
            found = answer(answers_path, oid) if command == "get" else None
            lines = found if found else ["NONE"]
        elif command == "set":
            sys.stdin.readline()
            sys.stdin.readline()
            lines = ["not-writable"]
        else:
            continue
        out.write("\n".join(lines) + "\n")
        out.flush()


def main():
    if len(sys.argv) == 2:
        persist(sys.argv[1])
        return
    if len(sys.argv) != 4 or sys.argv[2] != "-g":
        return
    found = answer(sys.argv[1], sys.argv[3])
    if found:
        print("\n".join(found))


main()
