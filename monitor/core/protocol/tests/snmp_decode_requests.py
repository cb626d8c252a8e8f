#!/usr/bin/python3
# Decodes SNMP requests (one hex line each on stdin) with pyasn1's RFC 1157
# message type and prints one line per request:
#   ok <version> <community> <pdu> <request-id> <error-status> <error-index>
#      <bindings> <oid> <value-kind>
# or "error <reason>".
import sys

from pyasn1.codec.ber import decoder
from pyasn1_modules import rfc1157


def describe(data):
    message, rest = decoder.decode(data, asn1Spec=rfc1157.Message())
    if rest:
        return "error %d bytes after the message" % len(rest)
    pdus = message["data"]
    pdu = pdus.getComponent()
    bindings = pdu["variable-bindings"]
    oid = str(bindings[0]["name"]) if len(bindings) else "-"
    value = bindings[0]["value"] if len(bindings) else None
    kind = "%s.%s" % (value.getName(), value.getComponent().getName()) if value is not None else "-"
    return "ok %d %s %s %d %d %d %d %s %s" % (
        int(message["version"]), bytes(message["community"]).decode("latin-1"), pdus.getName(),
        int(pdu["request-id"]), int(pdu["error-status"]), int(pdu["error-index"]), len(bindings), oid, kind)


for line in sys.stdin:
    line = line.strip()
    if not line:
        continue
    try:
        print(describe(bytes.fromhex(line)))
    except Exception as e:  # any decoding failure is a finding
        print("error " + type(e).__name__)
    sys.stdout.flush()
