/*
 * Keeps the ink-order state of a printer in the registry and starts the order program with a
 * temporary file that describes the ink status. The border levels come from a machine-wide key of
 * the driver, while the stored levels and switches lie under a current-user key that the caller
 * names. PopupInkOrder ties that key to a CInkOrder, and DecideInkOrder reads, writes and launches
 * through the tie. An empty ink tank type turns off the level, disable and launch methods, but not
 * IsEnablePopup or CheckPopupState.
 */
#include "monitor/core/ink_order/ink_order.h"

#include <algorithm>

#include "common/win32/unique_handle.h"
#include "monitor/core/datafile/dat_reader.h"
#include "monitor/core/install/driver_values.h"
#include "monitor/core/launch/process_start.h"
#include "monitor/core/launch/temp_file.h"
#include "monitor/core/registry/redir_reg_key.h"
#include "monitor/core/trace/trace_log.h"

namespace pellark {
namespace {

// In bytes, not characters: 260 bytes hold 130 UTF-16 units.
constexpr uint32_t kButtonTextBytes = 260;
// Read as a signed number this is -1, the other mark for a missing value used here. It is also the
// largest uint32_t, so a missing level never wins a minimum.
constexpr uint32_t kAbsent = 0xFFFFFFFF;

// The part after the last backslash (all of it without one).
std::wstring AfterLastBackslash(const std::wstring& text) {
  // "Software\A\Printer" gives "Printer"; a text that ends in a backslash gives an empty one.
  const size_t at = text.rfind(L'\\');
  return at == std::wstring::npos ? text : text.substr(at + 1);
}

// The per-printer state and effects of one decision, bound to the record.
class BoundInkOrder : public InkOrderState {
 public:
  BoundInkOrder(CInkOrder& order, const std::wstring& key) : order_(order), key_(key) {}
  bool IsEnablePopup() override { return order_.IsEnablePopup(key_); }
  uint32_t GetInkOrderLast(const std::wstring& name) override { return order_.GetInkOrderLast(key_, name); }
  void SetInkOrderLast(const std::wstring& name, uint32_t level) override { order_.SetInkOrderLast(key_, name, level); }
  uint32_t GetInkOrderLevel() override { return order_.GetInkOrderLevel(key_); }
  int ResetInkOrderLevel(uint32_t minimum) override { return order_.ResetInkOrderLevel(key_, minimum); }
  int IsInkOrderDisable() override { return order_.IsInkOrderDisable(key_); }
  int CheckPopupState() override { return order_.CheckPopupState(key_); }
  uint32_t GetNextBorder(uint32_t minimum) override { return order_.GetNextBorder(minimum); }
  int CallInkOrder(const StatusBuff& status, uint32_t level) override { return order_.CallInkOrder(status, level); }

 private:
  // Both members are references, so the order and the key string must outlive this object.
  // PopupInkOrder keeps it as a local for one decision only.
  CInkOrder& order_;
  const std::wstring& key_;
};

}  // namespace

// The blank before IO_URL is part of the key's name: driver "X" gives "Software\NAVIR\X IO_URL".
std::wstring InkOrderUrlKeyPath(const std::wstring& driver) { return L"Software\\NAVIR\\" + driver + L" IO_URL"; }

// The redirected key is tried only when the plain one can't be opened, so the readers below use
// one or the other, never a mix. If neither opens, the reads fail and IsOpen is false.
InkOrderUrlKey::InkOrderUrlKey(const std::wstring& driver) {
  const std::wstring path = InkOrderUrlKeyPath(driver);
  if (plain_.Open(HKEY_LOCAL_MACHINE, path.c_str(), false, KEY_READ)) return;
  redirected_ = std::make_unique<CRedirRegKey>(HKEY_LOCAL_MACHINE, path.c_str(), false, KEY_READ);
}

bool InkOrderUrlKey::IsOpen() const { return plain_.IsOpen() || (redirected_ && redirected_->IsOpen()); }

bool InkOrderUrlKey::ReadText(const wchar_t* name, uint32_t maxBytes, std::wstring& out) const {
  // Cleared before anything can fail, so a false result leaves an empty text and not the caller's
  // old one.
  out.clear();
  if (plain_.IsOpen()) {
    const DWORD size = plain_.QueryValueSize(name);
    // A value longer than the limit is refused as a whole, not cut.
    if (size == 0 || size > maxBytes) return false;
    return ReadRegistryText(plain_.Handle(), name, size, out, ::RegQueryValueExW);
  }
  if (!redirected_ || !redirected_->IsOpen()) return false;
  DWORD type = 0;
  std::vector<uint8_t> bytes;
  // This read settles the type and the size within the limit; the text itself is then fetched with
  // that size. Any type but REG_SZ is refused.
  if (!redirected_->QueryBoundedValue(name, maxBytes, type, bytes) || type != REG_SZ) return false;
  out = redirected_->QueryStringValue(name, L"", static_cast<DWORD>(bytes.size()));
  return true;
}

// A missing key or value gives -1, so a stored 0xFFFFFFFF can't be told from a missing one.
int32_t InkOrderUrlKey::ReadDword(const wchar_t* name) const {
  if (plain_.IsOpen()) return plain_.QueryDwordOr(name);
  if (!redirected_ || !redirected_->IsOpen()) return -1;
  return static_cast<int32_t>(redirected_->QueryDwordValue(name, kAbsent));
}

CInkOrder::CInkOrder(const CBaseInfo& info)
    : CInkOrder(info,
                [&info] {
                  // Works on the constructor's parameter, because no member exists yet while the
                  // arguments for the other constructor are worked out.
                  std::wstring path;
                  GetDriverKeyValue(path, driver_value::kDepExe, info.DriverName, info.ModelID, info.PrinterName);
                  return path;
                }(),
                CDatReader().GetPrivateRegString(info.PrinterName,
                                                 DriverKeyPath(info.DriverName) + L"\\" + driver_value::kInkOrder,
                                                 driver_value::kInkTankType)) {}

// The ink tank type acts as the switch: without one, enabled_ is false for the object's whole set
// of level methods. The borders are read either way.
CInkOrder::CInkOrder(const CBaseInfo& info, const std::wstring& depExe, const std::wstring& inkTankType)
    : info_(info), inkTankType_(inkTankType), depExe_(depExe), enabled_(!inkTankType.empty()) {
  ReadBorderLine(info_.DriverName);
}

void CInkOrder::ReadBorderLine(const std::wstring& driver) {
  std::wstring text;
  // If the value is missing or too long, borders_ stays as it was.
  if (InkOrderUrlKey(driver).ReadText(L"BorderLine", kBorderLineBytes, text)) ParseBorderLine(text, borders_);
}

bool CInkOrder::IsEnablePopup(const std::wstring& key) const {
  CRegistryKey record(HKEY_CURRENT_USER, key.c_str(), false, KEY_READ);
  if (!record.IsOpen()) return false;
  int32_t value = record.QueryDwordOr(L"IoEnablePopup");
  // The user's own value goes first, and the machine's is asked only when that one is missing.
  // IoEnablePopup 0 thus wins over EnablePopup 1. Only the value 1 enables the popup, so with
  // neither stored the answer is false.
  if (value == -1) {
    InkOrderUrlKey machine(info_.DriverName);
    if (machine.IsOpen()) {
      value = machine.ReadDword(L"EnablePopup");
      if (value == -1) value = 0;
    }
  }
  return value == 1;
}

uint32_t CInkOrder::GetInkOrderLevel(const std::wstring& key) const {
  if (!enabled_) return kAbsent;
  CRegistryKey record(HKEY_CURRENT_USER, key.c_str(), false, KEY_READ);
  if (!record.IsOpen()) return kAbsent;
  uint32_t minimum = kAbsent;
  for (size_t i = 0; i < kInkOrderStoredInks; ++i) {
    // Stored levels of 50 and 20 with the rest missing give 20. With none stored the result is
    // kAbsent, the same as for a disabled order or a missing record.
    minimum = std::min<uint32_t>(minimum, record.QueryDword(InkOrderLevelName(i).c_str(), kAbsent));
  }
  return minimum;
}

uint32_t CInkOrder::GetInkOrderLast(const std::wstring& key, const std::wstring& name) const {
  if (!enabled_) return 0;
  CRegistryKey record(HKEY_CURRENT_USER, key.c_str(), false, KEY_READ);
  if (!record.IsOpen()) return 0;
  // A record without this value counts as 100, while a disabled order or a missing record gives 0
  // above.
  return record.QueryDword(name.c_str(), 100);
}

void CInkOrder::SetInkOrderLast(const std::wstring& key, const std::wstring& name, uint32_t level) const {
  if (!enabled_) return;
  CRegistryKey record(HKEY_CURRENT_USER, key.c_str(), false, KEY_ALL_ACCESS);
  record.SetDword(name.c_str(), level);
}

int CInkOrder::IsInkOrderDisable(const std::wstring& key) const {
  if (!enabled_) return 0;
  CRegistryKey record(HKEY_CURRENT_USER, key.c_str(), false, KEY_READ);
  if (!record.IsOpen()) return 0;
  return static_cast<int>(record.QueryDword(L"InkOrderDisable", 0));
}

void CInkOrder::SetDisableState(const std::wstring& key, uint32_t value) const {
  CTraceScope trace(L"CInkOrder::SetDisableState");
  // Traced before the check of enabled_, so the trace also shows calls that store nothing.
  trace.Printf(L"dwValue : %d\n", static_cast<int>(value));
  if (!enabled_) return;
  CRegistryKey record(HKEY_CURRENT_USER, key.c_str(), false, KEY_ALL_ACCESS);
  record.SetDword(L"InkOrderDisable", value);
}

int CInkOrder::ResetInkOrderLevel(const std::wstring& key, uint32_t minimum) {
  if (!enabled_) return 0;
  CRegistryKey record(HKEY_CURRENT_USER, key.c_str(), false, KEY_ALL_ACCESS);
  if (!record.IsOpen()) return 0;
  // Read again so that a border line changed since construction counts for the new level, which
  // then goes to all stored inks alike.
  ReadBorderLine(info_.DriverName);
  const uint32_t level = ResetLevelFor(borders_, minimum);
  for (size_t i = 0; i < kInkOrderStoredInks; ++i) record.SetDword(InkOrderLevelName(i).c_str(), level);
  return 1;
}

// Unlike ResetInkOrderLevel this fills gaps only: a level already stored stays, and a missing one
// starts at the first border.
int CInkOrder::InitInkOrderLevel(const std::wstring& key) {
  if (!enabled_) return 0;
  CRegistryKey record(HKEY_CURRENT_USER, key.c_str(), false, KEY_ALL_ACCESS);
  if (!record.IsOpen()) return 0;
  ReadBorderLine(info_.DriverName);
  for (size_t i = 0; i < kInkOrderStoredInks; ++i) {
    const std::wstring name = InkOrderLevelName(i);
    // A result of -1 may also be a stored 0xFFFFFFFF, so the size of 0 is needed to tell that
    // nothing is there.
    if (record.QueryDwordOr(name.c_str()) == -1 && record.QueryValueSize(name.c_str()) == 0) {
      record.SetDword(name.c_str(), borders_[0]);
    }
  }
  return 1;
}

// Key "Software\A\Printer" and program "C:\Dir\order.exe" give "/P Printer/M order.exe". Only the
// last parts are used, as Windows allows no backslash inside a mutex name. No program, or a part
// too long, gives an empty name, which CheckPopupState takes as no popup.
std::wstring CInkOrder::PopupMutexName(const std::wstring& key) const {
  if (depExe_.empty()) return std::wstring();
  const std::wstring record = AfterLastBackslash(key);
  const std::wstring program = AfterLastBackslash(depExe_);
  if (!FitsPathBuffer(record) || !FitsPathBuffer(program)) return std::wstring();
  return L"/P " + record + L"/M " + program;
}

int CInkOrder::CheckPopupState(const std::wstring& key) const {
  CTraceScope trace(L"CInkOrder::CheckPopupState");
  trace.Printf(L"Registry Key Name : %ls\n", key.c_str());
  const std::wstring name = PopupMutexName(key);
  if (name.empty()) return 0;
  trace.Printf(L"Mutex Name : %ls\n", name.c_str());
  // Opens an existing mutex and never creates one, so success means that some process holds it
  // open. The handle is closed on return, so the check doesn't keep the mutex alive.
  const common::UniqueHandle mutex(::OpenMutexW(MUTEX_ALL_ACCESS, FALSE, name.c_str()));
  return mutex ? 1 : 0;
}

int CInkOrder::CallInkOrder(StatusBuff status, uint32_t level) const {
  CTraceScope trace(L"CInkOrder::CallInkOrder");
  if (!enabled_) return 0;
  // Without a program there is nothing to start, yet the result is 1, as after a launch; a
  // disabled order gives 0.
  if (depExe_.empty()) return 1;
  const InkOrderFileFields fields{info_.PrinterName, info_.DriverName, info_.ModelID, info_.PortName};
  const std::vector<uint8_t> bytes = InkOrderFileBytes(InkOrderFileText(fields, borders_, level, status));
  TempFile file;
  DWORD written = 0;
  if (!file.Write(bytes.data(), static_cast<DWORD>(bytes.size()), &written)) return 0;
  // The program's path quoted, so that a path with blanks names no other
  // program.
  std::wstring commandLine;
  if (!BuildLaunchCommandLine(depExe_, file.FileName(), commandLine)) {
    file.Delete();
    return 0;
  }
  trace.Printf(L"CmdLine = %ls\n", commandLine.c_str());
  if (RunCommandLine(commandLine) != 1) {
    // No program was started to read the file, so it is removed here. After a successful start it
    // is left in place, since the program gets its name on the command line.
    file.Delete();
    return 0;
  }
  return 1;
}

bool CInkOrder::IsInkOrderUrl(const std::wstring& driver) { return InkOrderUrlKey(driver).IsOpen(); }

std::wstring CInkOrder::GetBtnWhereToBuy(const std::wstring& driver) {
  std::wstring text;
  // The result is not checked: a failed read leaves the text empty, and that is what the caller
  // gets.
  InkOrderUrlKey(driver).ReadText(L"Custom_BtnWhereToBuy", kButtonTextBytes, text);
  return text;
}

InkOrderDecision PopupInkOrder(CInkOrder& order, const std::wstring& key, const StatusBuff& status) {
  CTraceScope trace(L"CDetail::PopupInkOrder");
  // DecideInkOrder sees only this object, so the rules stay apart from the registry and the
  // launch.
  BoundInkOrder bound(order, key);
  const InkOrderDecision decision = DecideInkOrder(bound, status);
  if (!decision.enabled) trace.Printf(L"EnablePopup is 0\n");
  return decision;
}

InkOrderDecision PopupInkOrder(const CBaseInfo& info, const std::wstring& key, const StatusBuff& status) {
  // Built anew for each call, so the program path, tank type and borders are read afresh. The
  // overload above works with an order that the caller already has.
  CInkOrder order(info);
  return PopupInkOrder(order, key, status);
}

}  // namespace pellark
