/*
 * Holds the printer checks' decisions as plain functions without state, so they depend on nothing
 * but their arguments.
 */
#include "monitor/tray/frame/printer_check_model.h"

#include "monitor/core/targets/target_records.h"

namespace quillon {

bool AsksSpooler(const std::wstring& printer) { return !printer.empty(); }

bool PrinterGone(pellark::PrinterPresence presence) { return presence == pellark::PrinterPresence::kGone; }

bool AsksMonitoringSwitch(pellark::PrinterPresence presence) { return presence == pellark::PrinterPresence::kPresent; }

bool MonitoringEnds(pellark::PrinterPresence presence, bool switchedOff) {
  return PrinterGone(presence) || (AsksMonitoringSwitch(presence) && switchedOff);
}

// The result refers to one of the arguments, so it lasts only as long as the string passed in.
const std::wstring& AgentName(const std::wstring& printer, const std::wstring& port) {
  return printer.empty() ? port : printer;
}

int RecordKind(const std::wstring& printer) {
  return printer.empty() ? pellark::kTargetByPort : pellark::kTargetByPrinter;
}

bool SplitRecordPath(const std::wstring& path, RecordKeyPath& out) {
  // The path A\B\C splits at its last backslash into the list A\B and the name C.
  const size_t slash = path.rfind(L'\\');
  if (slash == std::wstring::npos) return false;
  out.list = path.substr(0, slash);
  out.name = path.substr(slash + 1);
  return true;
}

}  // namespace quillon
