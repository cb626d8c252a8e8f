// What the network channel judged the printer's print server to be: the
// command exchange wraps its commands only for an SNMP print server, and
// the status window's reset reply rule counts only that kind.
#pragma once

namespace pellark {

constexpr int kPrintServerNotJudged = -1;  // or the device ID names no "D4"
constexpr int kPrintServerSilent = 0;      // "D4", but no reply to the wrapped "st"
constexpr int kPrintServerSnmp = 1;        // answers the wrapped "st"

}  // namespace pellark
