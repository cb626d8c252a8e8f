/*
 * Settles the library generation from the driver's values at construction, and that generation
 * then picks the registry key or agent query behind each permission answer. Driver values and
 * agent state come through the two seam slots, while the permission keys are read directly below
 * machineKey_. A key or value that cannot be read counts as "not allowed" or "not shared", so the
 * two questions have no separate error answer.
 */
#include "monitor/core/bidi/check_bid.h"

#include <cwctype>

#include "common/win32/unique_handle.h"
#include "monitor/core/agent_control/agent_control.h"
#include "monitor/core/datafile/dat_reader.h"
#include "monitor/core/install/driver_values.h"
#include "monitor/core/bidi/bid_generation.h"

namespace pellark {
namespace {

// Through the printer when one is named, else through the driver.
class DatFileBidDriverValues : public BidDriverValues {
 public:
  uint32_t DuoapiVersion(const std::wstring& driver, const std::wstring& printer) override {
    if (driver.empty()) return 0;
    return static_cast<uint32_t>(GetDuoapiVersion(driver.c_str(), printer.empty() ? nullptr : printer.c_str()));
  }
  std::wstring Duoapi32(const std::wstring& driver, const std::wstring& printer) override {
    CDatReader reader;
    return printer.empty()
               ? reader.GetPrivateRegStringByDriver(driver, DriverKeyPath(driver), driver_value::kDuoapi32)
               : reader.GetPrivateRegString(printer, DriverKeyPath(driver), driver_value::kDuoapi32);
  }
};

// The state the driver's status-agent control library reports; -1 when
// the driver names none or it cannot be loaded or asked.
class AgentControlCheck : public StatusAgentCheck {
 public:
  int32_t AgentState(const std::wstring& driverName, const std::wstring& printerName) override {
    CSAgentControl control;
    if (!control.Initialize(driverName, printerName)) return -1;
    uint32_t state = 0;
    if (control.Check(&state) != 0) return -1;
    return static_cast<int32_t>(state);
  }
};

// Without the WOW64 flag a 64-bit process would look in the 64-bit view of HKLM\Software and miss
// what 32-bit installers wrote.
constexpr REGSAM kRead32 = KEY_READ | KEY_WOW64_32KEY;

// `a` is counted and `b` is zero-terminated, and both must end together: against "SHARE", "share"
// matches, while "SHAR" and "SHARED" do not.
bool EqualsNoCase(const wchar_t* a, size_t length, const wchar_t* b) {
  size_t i = 0;
  for (; i < length && b[i]; ++i) {
    if (std::towupper(a[i]) != std::towupper(b[i])) return false;
  }
  return i == length && b[i] == 0;
}

}  // namespace

// The platform object is built before the slot that refers to it, so at process exit, where
// statics go in reverse order, it outlives the slot.
common::SeamSlot<BidDriverValues>& BidDriverValuesSeam() {
  static DatFileBidDriverValues platform;
  static common::SeamSlot<BidDriverValues> slot(platform);
  return slot;
}

common::SeamSlot<StatusAgentCheck>& StatusAgentCheckSeam() {
  static AgentControlCheck platform;
  static common::SeamSlot<StatusAgentCheck> slot(platform);
  return slot;
}

CCheckBid::CCheckBid(const std::wstring& driverName, const std::wstring& printerName, const std::wstring& machineKey)
    : driverName_(driverName), printerName_(printerName), machineKey_(machineKey) {
  JudgementBiDirectionalModule();
}

// Reads the driver values again on each call and replaces generation_, so later permission answers
// follow the new judgement.
int CCheckBid::JudgementBiDirectionalModule() {
  uint32_t version = 0;
  std::wstring file;
  // With either name empty the judgement is generation 1 whatever the values say, so the seam is
  // not asked at all.
  if (!driverName_.empty() && !printerName_.empty()) {
    BidDriverValues& values = BidDriverValuesSeam().Active();
    version = values.DuoapiVersion(driverName_, printerName_);
    // The file name matters only when there is no version, so this second read is skipped
    // otherwise.
    if (version == 0) file = values.Duoapi32(driverName_, printerName_);
  }
  generation_ = JudgeBidGeneration(driverName_, printerName_, version, file);
  return generation_;
}

bool CCheckBid::KeyExists(const std::wstring& subKey) const {
  common::UniqueKey key;
  return ::RegOpenKeyExW(HKEY_LOCAL_MACHINE, (machineKey_ + subKey).c_str(), 0, kRead32, key.put()) == ERROR_SUCCESS;
}

bool CCheckBid::DwordNotZero(const std::wstring& subKey, const wchar_t* value) const {
  DWORD data = 0;
  DWORD size = sizeof(data);
  DWORD type = 0;
  common::UniqueKey key;
  if (::RegOpenKeyExW(HKEY_LOCAL_MACHINE, (machineKey_ + subKey).c_str(), 0, kRead32, key.put()) != ERROR_SUCCESS) {
    return false;
  }
  if (::RegQueryValueExW(key.get(), value, nullptr, &type, reinterpret_cast<BYTE*>(&data), &size) != ERROR_SUCCESS) {
    return false;
  }
  // Type and size are both checked, because the query also succeeds for a four-byte REG_BINARY or
  // a short string, whose bytes must not pass for a number.
  return type == REG_DWORD && size == sizeof(data) && data != 0;
}

// A value "DUOPnn" whose text is "SHARE" (any letter case) among the
// router's values, read until the enumeration stops.
bool CCheckBid::RouterSharesAPrinter() const {
  common::UniqueKey key;
  if (::RegOpenKeyExW(HKEY_LOCAL_MACHINE, (machineKey_ + L"\\DUOPrinter\\DUORequestRouter").c_str(), 0, kRead32,
                      key.put()) != ERROR_SUCCESS) {
    return false;
  }
  for (DWORD index = 0;; ++index) {
    wchar_t name[16] = {};
    // Both sizes are in-out arguments that the enumeration overwrites with the lengths it found,
    // so they have to be set afresh for each value.
    DWORD nameLength = 16;
    wchar_t data[32] = {};  // 64 bytes
    DWORD dataSize = sizeof(data);
    DWORD type = 0;
    if (::RegEnumValueW(key.get(), index, name, &nameLength, nullptr, &type, reinterpret_cast<BYTE*>(data),
                        &dataSize) != ERROR_SUCCESS) {
      return false;
    }
    if (nameLength == 0) return false;
    const std::wstring n(name, nameLength);
    // The length test comes first because it makes n[4] and n[5] valid. With digits required at
    // both places, "DUOP" can only sit at the start: "DUOP07" passes, while "XDUOP1" fails because
    // n[4] is "P".
    if (n.size() != 6 || n.find(L"DUOP") == std::wstring::npos || !std::iswdigit(n[4]) || !std::iswdigit(n[5])) {
      continue;
    }
    if (type != REG_SZ && type != REG_EXPAND_SZ) continue;
    // The text within the bytes read, without its terminator.
    size_t length = dataSize / sizeof(wchar_t);
    while (length > 0 && data[length - 1] == 0) --length;
    if (EqualsNoCase(data, length, L"SHARE")) return true;
  }
}

// Generations 1 and 2 share the router lookup; generation 3 answers 0 without reading anything.
int CCheckBid::IsShareEnabled() const {
  switch (generation_) {
    case 4:
      return KeyExists(L"\\DUOPrinter4\\SHARE4") ? 1 : 0;
    case 3:
      return 0;
    default:
      return RouterSharesAPrinter() ? 1 : 0;
  }
}

int CCheckBid::IsAgentMonitoringAllowed() const {
  switch (generation_) {
    case 2:
      return DwordNotZero(L"\\DUOPrinter\\SAgent2", L"AllowMonitoring") ? 1 : 0;
    case 3:
      return 0;
    case 4: {
      // States 1 and 2 allow monitoring at once. Any other state, including -1 for a library that
      // could not be asked, leaves the decision to the registry value.
      const int32_t state = StatusAgentCheckSeam().Active().AgentState(driverName_, printerName_);
      if (state == 1 || state == 2) return 1;
      return DwordNotZero(L"\\DUOPrinter4\\SAgent4", L"AllowMonitoring") ? 1 : 0;
    }
    default:
      return KeyExists(L"\\DUOPrinter\\SAgent") ? 1 : 0;
  }
}

}  // namespace pellark
