// The ink-monitor popup: per-ink popup states in the registry and the
// driver's ink monitor program, started once per ink and state. The status
// window calls PopupInkMonitor at the end of every progress update.
#pragma once

#include <cstdint>
#include <string>

#include "monitor/core/status/status_buff.h"
#include "monitor/ui/dialogs/ink_monitor/ink_monitor_model.h"

namespace pellark {

// The printer the status window shows, as its description holds it.
struct InkMonitorTarget {
  InkMonitorNames names;
  std::wstring printerKey;  // the printer's key below HKEY_CURRENT_USER
  int32_t inkCount = 0;     // the model's ink count
};

// Keeps the slots' records of the status `status` (null: none) and starts
// the monitors it asks for.
void PopupInkMonitor(const InkMonitorTarget& target, const StatusBuff* status);

class CInkMonitor {
 public:
  // True when the ink monitor for `slot` was started with `kind`.
  bool InkMonitorExec(const InkMonitorNames& names, const std::wstring& printerKey, const std::wstring& kind,
                      uint32_t slot);
  uint32_t Slot() const { return slot_; }

 private:
  uint32_t slot_ = 0;
};

// The machine's switches: "software\NAVIR\<driver> IC_JP" below
// HKEY_LOCAL_MACHINE.
std::wstring InkMonitorMachineKey(const std::wstring& driver);

}  // namespace pellark
