// Judges which generation of the bidirectional library the printer's driver
// installed, and answers two permission questions of the preference
// dialogs from the machine's registry (32-bit view).
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

#include "common/platform/seam.h"

namespace pellark {

// The driver values the judgement reads.
class BidDriverValues {
 public:
  virtual ~BidDriverValues() = default;
  // "DUOAPI_VERSION"; 0 when missing.
  virtual uint32_t DuoapiVersion(const std::wstring& driverName, const std::wstring& printerName) = 0;
  // "DUOAPI32"; empty when missing.
  virtual std::wstring Duoapi32(const std::wstring& driverName, const std::wstring& printerName) = 0;
};
common::SeamSlot<BidDriverValues>& BidDriverValuesSeam();

// The check of the status-agent control library: the state it reports for
// a driver and printer, or -1 when the library cannot be loaded.
class StatusAgentCheck {
 public:
  virtual ~StatusAgentCheck() = default;
  virtual int32_t AgentState(const std::wstring& driverName, const std::wstring& printerName) = 0;
};
common::SeamSlot<StatusAgentCheck>& StatusAgentCheckSeam();

class CCheckBid {
 public:
  // machineKey: the maker's key under HKLM ("Software\NAVIR").
  CCheckBid(const std::wstring& driverName, const std::wstring& printerName,
            const std::wstring& machineKey = L"Software\\NAVIR");

  int Generation() const { return generation_; }
  int JudgementBiDirectionalModule();
  // Printer sharing through the library: 0 or 1.
  int IsShareEnabled() const;
  // The status agent may monitor this printer: 0 or 1.
  int IsAgentMonitoringAllowed() const;

 private:
  bool KeyExists(const std::wstring& subKey) const;
  bool DwordNotZero(const std::wstring& subKey, const wchar_t* value) const;
  bool RouterSharesAPrinter() const;

  std::wstring driverName_;
  std::wstring printerName_;
  std::wstring machineKey_;
  int generation_ = 1;
};

}  // namespace pellark
