// The tray agent's printer checks: whether its printer is still there, and
// whether its monitoring was switched off; and the clean-up after a printer
// that is gone (its Run value and command file, its monitoring-target record,
// the consumables-ordering library's close entry), done once. The names are
// the frame's own, read as they stand at each call.
#pragma once

#include <string>

#include "monitor/core/targets/printer_presence.h"

namespace quillon {

class CPrinterCheck {
 public:
  CPrinterCheck(const std::wstring& printer, const std::wstring& port, const std::wstring& driver)
      : printer_(printer), port_(port), driver_(driver) {}
  CPrinterCheck(const CPrinterCheck&) = delete;
  CPrinterCheck& operator=(const CPrinterCheck&) = delete;

  // The spooler's word on the printer.
  pellark::PrinterPresence Presence() const;
  // True when the printer is gone (a printer that cannot be asked now is
  // kept).
  bool Gone() const;
  // True when the monitoring check ends the agent: the printer is gone, or
  // there with its monitoring switched off.
  bool MonitoringEnds() const;
  // Removes what the agent left for the printer; once.
  void CleanUp();
  bool CleanedUp() const { return cleanedUp_; }

 private:
  const std::wstring& printer_;
  const std::wstring& port_;
  const std::wstring& driver_;
  bool cleanedUp_ = false;  // not again at the close the clean-up causes
};

}  // namespace quillon
