/*
 * Finds or makes the registry record of a printer or port and gives it its starting values.
 * EnsureMonitoringTarget looks the record up first and falls back on CreateMonitoringTarget, which
 * sweeps stale records, makes the key and then lets an export of the per-model library write the
 * defaults. A thread-local flag is up during that export, so a nested create on the same thread
 * stops once its key is made. Seeding the notification items and checking the printer-data switch
 * are separate entry points that share no state with this path.
 */
#include "monitor/core/targets/monitoring_target.h"

#include <windows.h>
#include <winspool.h>

#include <cwctype>
#include <new>
#include <vector>

#include "common/win32/library_loader.h"
#include "monitor/core/install/install_paths.h"
#include "monitor/core/install/printer_info.h"
#include "monitor/core/registry/registry_key.h"
#include "monitor/core/spooler/printer_open.h"
#include "monitor/core/targets/prn_library_types.h"
#include "monitor/core/targets/target_records.h"

namespace pellark {
namespace {

// Set while this thread is inside the per-model library's defaults export.
thread_local bool t_writingDefaults = false;

// Clears the flag outright instead of restoring an earlier value. That works because a nested
// CreateMonitoringTarget returns on the flag before it reaches a guard of its own.
class WritingDefaults {
 public:
  WritingDefaults() { t_writingDefaults = true; }
  ~WritingDefaults() { t_writingDefaults = false; }
  WritingDefaults(const WritingDefaults&) = delete;
  WritingDefaults& operator=(const WritingDefaults&) = delete;
};

constexpr DWORD kMaxSectionChars = 32767;

// "ITEMnnn=" inside an entry: the three digits, or empty.
std::wstring ItemNumber(const std::wstring& entry, size_t& valueAt) {
  // For "XITEM002=0" the match is at 1 and the digits start at 5, so valueAt is 9. "ITEMS=9" is
  // too short to hold three digits and "=", so the search ends with an empty result.
  for (size_t at = entry.find(L"ITEM"); at != std::wstring::npos; at = entry.find(L"ITEM", at + 1)) {
    const size_t digits = at + 4;
    if (digits + 4 > entry.size()) break;
    if (std::iswdigit(entry[digits]) && std::iswdigit(entry[digits + 1]) && std::iswdigit(entry[digits + 2]) &&
        entry[digits + 3] == L'=') {
      valueAt = digits + 4;
      return entry.substr(digits, 3);
    }
  }
  return std::wstring();
}

}  // namespace

int CreateMonitoringTarget(const std::wstring& printer, const std::wstring& port, const std::wstring& model, int kind,
                           std::wstring& path) {
  // The result is ignored: the sweep gives -1 while a base key does not exist yet, and the next
  // call makes the one it needs.
  CleanMonitoringTargets();
  if (CreateMonitoringTargetKey(kind == kTargetByPort ? port : printer, kind, path) != 0) return 1;
  if (t_writingDefaults) return 0;  // the outer call writes them
  std::wstring driver;
  GetPrinterDriverName(printer, driver);
  std::wstring library;
  if (!GetPrnDllPath(library, driver, model, printer)) return 4;
  common::UniqueModule module = common::LoadOutsideModule(library);
  if (!module) return 4;
  auto setDefaults =
      reinterpret_cast<PrSetRegDefaultValueProc>(::GetProcAddress(module.get(), "PrSetRegDefaultValue"));
  if (!setDefaults) return 5;
  WritingDefaults guard;
  return setDefaults(printer.c_str(), driver.c_str(), port.c_str(), model.c_str(), nullptr);
}

int EnsureMonitoringTarget(const std::wstring& printer, const std::wstring& port, const std::wstring& model,
                           int& kind, std::wstring& path, int* created) {
  if (created) *created = 0;
  kind = printer.empty() && !port.empty() ? kTargetByPort : kTargetByPrinter;
  const std::wstring& name = kind == kTargetByPort ? port : printer;
  // Both a missing base key (4) and no matching record (1) lead on to creation.
  if (GetTargetPrnKey(name, kind, path) == 0) return 0;
  const int result = CreateMonitoringTarget(printer, port, model, kind, path);
  if (result == 0 && created) *created = 1;
  return result;
}

int SeedNotifyItemValues(const std::wstring& recordPath, const std::wstring& model, const std::wstring& profile) {
  CRegistryKey notify;
  const int createdNow =
      notify.Create(HKEY_CURRENT_USER, (recordPath + L"\\Notify").c_str(), nullptr, KEY_ALL_ACCESS);
  if (!notify.IsOpen()) return 0;
  const bool existed = createdNow == 0;
  const UINT count = ::GetPrivateProfileIntW(model.c_str(), L"ITEMNUM", 0, profile.c_str());
  if (count == 0) return 0;
  std::vector<wchar_t> section;
  try {
    section.assign(kMaxSectionChars, L'\0');
  } catch (const std::bad_alloc&) {
    return 0;
  }
  const DWORD n = ::GetPrivateProfileSectionW(model.c_str(), section.data(), kMaxSectionChars, profile.c_str());
  // When the buffer is too small the API returns its size minus 2, here 32765, so a count that
  // high is taken as a cut-off section.
  if (n >= kMaxSectionChars - 2) return 0;
  UINT taken = 0;
  for (size_t pos = 0; pos < n && section[pos] && taken < count;) {
    size_t end = pos;
    while (end < n && section[end]) ++end;
    const std::wstring entry(section.data() + pos, end - pos);
    pos = end + 1;
    size_t valueAt = 0;
    const std::wstring item = ItemNumber(entry, valueAt);
    if (item.empty()) continue;
    // Counted even when the stored value is kept below: ITEMNUM limits the items looked at, not
    // the ones written.
    ++taken;
    if (existed && notify.QueryValueSize(item.c_str()) != 0) continue;
    const DWORD value = static_cast<DWORD>(std::wcstol(entry.c_str() + valueAt, nullptr, 10));
    notify.SetDword(item.c_str(), value);
  }
  return 1;
}

int IsRkvInvalid(const std::wstring& printer) {
  if (printer.empty()) return 0;
  const UniquePrinter handle = OpenPrinterHandle(printer, PrinterAccess::kUse);
  if (!handle) return 1;
  DWORD type = 0;
  DWORD value = 0;
  DWORD needed = 0;
  const DWORD rc = ::GetPrinterDataW(handle.get(), const_cast<wchar_t*>(L"RKVSetting"), &type,
                                     reinterpret_cast<BYTE*>(&value), sizeof value, &needed);
  return rc == ERROR_SUCCESS && needed == sizeof value && value == 1 ? 1 : 0;
}

}  // namespace pellark
