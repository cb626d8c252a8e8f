// The rules of the tray agent's printer checks that need no window: when a
// printer counts as gone, when the monitoring check ends the agent, and
// which monitoring-target record the clean-up of a gone printer deletes.
// Platform-free.
#pragma once

#include <string>

#include "monitor/core/targets/printer_presence.h"

namespace quillon {

// Only the spooler's word that it does not know the printer makes it gone:
// a server that cannot be asked now must not cost the user the printer's
// start-up entry and preferences. A queue known by its port only (no
// printer name) is never looked up, and counts as present.
bool AsksSpooler(const std::wstring& printer);
bool PrinterGone(pellark::PrinterPresence presence);

// The monitoring check asks whether the user switched monitoring off only
// of a printer that is there; it ends the agent when the printer is gone or
// monitoring is off. A printer that cannot be asked now keeps its agent.
bool AsksMonitoringSwitch(pellark::PrinterPresence presence);
bool MonitoringEnds(pellark::PrinterPresence presence, bool switchedOff);

// The name the agent is known by (window table, Run value, record): the
// printer's, else the port's.
const std::wstring& AgentName(const std::wstring& printer, const std::wstring& port);
// The kind of monitoring-target record the agent's printer has: by port
// when it has no printer name, else by printer.
int RecordKind(const std::wstring& printer);

// A record's key path as its list key and its own name below it; false
// without a backslash.
struct RecordKeyPath {
  std::wstring list;
  std::wstring name;
};
bool SplitRecordPath(const std::wstring& path, RecordKeyPath& out);

}  // namespace quillon
