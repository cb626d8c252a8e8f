/*
 * Keeps the per-user monitoring records in the registry: lookup by name, creation at the first
 * free index, and removal of stale ones. A record is found by the "Name" value inside it, not by
 * its key name, so lookup walks the base key and opens the records one by one. Clean-up runs the
 * same sweep over both base keys with a different test for each, and asks the presence source
 * about printers but not about ports. Both the sweep and DeleteTargetTree remove keys through the
 * recursive DeleteTree.
 */
#include "monitor/core/targets/target_records.h"

#include <windows.h>

#include <cstdint>
#include <cwchar>
#include <limits>

#include "common/win32/same_text.h"
#include "monitor/core/install/driver_values.h"
#include "monitor/core/registry/registry_key.h"
#include "monitor/core/targets/printer_presence.h"

namespace pellark {
namespace {

constexpr DWORD kNameBytes = 520;

std::wstring RecordName(int32_t index) {
  wchar_t name[32] = {};
  std::swprintf(name, 32, L"P%016d", static_cast<int>(index));
  return name;
}

// "Name" of a record; empty when it cannot be read.
std::wstring ReadName(const std::wstring& recordPath) {
  CRegistryKey record(HKEY_CURRENT_USER, recordPath.c_str(), false, KEY_READ);
  if (!record.IsOpen()) return std::wstring();
  return record.QueryString(L"Name", L"", kNameBytes);
}

int DeleteTree(HKEY parent, const std::wstring& subkey) {
  HKEY handle = nullptr;
  if (::RegOpenKeyExW(parent, subkey.c_str(), 0, KEY_ALL_ACCESS, &handle) != ERROR_SUCCESS) return -1;
  common::UniqueKey owner(handle);
  // Reads index 0 each time because deleting a child moves the next one down to it. A child that
  // cannot be deleted must end the function, or the loop would meet it again forever.
  for (;;) {
    wchar_t child[kPathBufferChars] = {};
    DWORD length = kPathBufferChars;
    if (::RegEnumKeyExW(owner.get(), 0, child, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    if (DeleteTree(owner.get(), child) != 0) return -1;
  }
  owner.reset();
  // RegDeleteKeyW refuses a key that still has subkeys, hence the emptying loop above.
  return ::RegDeleteKeyW(parent, subkey.c_str()) == ERROR_SUCCESS ? 0 : -1;
}

// Walks the records of one base key: `remove` decides for each record (by
// its path) whether it goes, `mark` sets "Setting" to 255 first. A removed
// record's index is taken by the next one, so the walk stays put: moving on
// would pass over that record unchecked.
template <typename Remove>
int Sweep(const wchar_t* baseKey, bool mark, Remove remove) {
  CRegistryKey base(HKEY_CURRENT_USER, baseKey, false, KEY_ALL_ACCESS);
  if (!base.IsOpen()) return -1;
  for (DWORD index = 0;;) {
    const std::wstring name = base.EnumKey(index);
    if (name.empty()) break;
    const std::wstring path = std::wstring(baseKey) + L"\\" + name;
    if (!remove(path)) {
      ++index;
      continue;
    }
    // Written before the delete, so a record that DeleteTree cannot remove stays behind with 255.
    if (mark) {
      CRegistryKey record(HKEY_CURRENT_USER, path.c_str(), false, KEY_ALL_ACCESS);
      record.SetDword(L"Setting", 255);
    }
    if (DeleteTree(base.Handle(), name) != 0) ++index;  // could not go: step over it
  }
  return 0;
}

}  // namespace

const wchar_t* TargetBaseKey(int kind) { return kind == kTargetByPort ? kPortTargetsKey : kPrinterTargetsKey; }

int GetTargetPrnKey(const std::wstring& name, int kind, std::wstring& path) {
  path.clear();
  const wchar_t* baseKey = TargetBaseKey(kind);
  CRegistryKey base(HKEY_CURRENT_USER, baseKey, false, KEY_READ);
  if (!base.IsOpen()) return 4;
  for (DWORD index = 0;; ++index) {
    const std::wstring record = base.EnumKey(index);
    if (record.empty()) return 1;
    const std::wstring candidate = std::wstring(baseKey) + L"\\" + record;
    const std::wstring recordName = ReadName(candidate);
    // A record without a readable name is passed over, so looking up an empty name matches
    // nothing.
    if (recordName.empty() || !common::SameText(recordName, name)) continue;
    if (!FitsPathBuffer(candidate)) return 1;
    path = candidate;
    return 0;
  }
}

int CreateMonitoringTargetKey(const std::wstring& name, int kind, std::wstring& path) {
  path.clear();
  const wchar_t* baseKey = TargetBaseKey(kind);
  CRegistryKey base(HKEY_CURRENT_USER, baseKey, true, KEY_ALL_ACCESS);
  if (!base.IsOpen()) return 4;
  base.Close();
  for (int32_t index = 0; index < std::numeric_limits<int32_t>::max(); ++index) {
    const std::wstring candidate = std::wstring(baseKey) + L"\\" + RecordName(index);
    if (!FitsPathBuffer(candidate)) return 6;
    CRegistryKey record;
    const int created = record.Create(HKEY_CURRENT_USER, candidate.c_str(), nullptr, KEY_ALL_ACCESS);
    if (!record.IsOpen()) return 3;
    // Create also opens a key that is already there and then reports 0, so the loop moves on. With
    // records 0 and 2 present, index 1 is the first to be newly made.
    if (!created) continue;
    // If this fails the new key stays without a name, and the next CleanMonitoringTargets treats
    // it as stale.
    if (!record.SetString(L"Name", name.c_str())) return 2;
    path = candidate;
    record.SetDword(L"Setting", 0);
    record.SetDword(L"Timer", 10);
    return record.QueryDwordOr(L"Setting") == 0 ? 0 : 1;
  }
  return 3;
}

int CleanMonitoringTargets() {
  PrinterPresenceSource& presence = PrinterPresenceSeam().Active();
  const int printers = Sweep(kPrinterTargetsKey, true, [&](const std::wstring& path) {
    const std::wstring name = ReadName(path);
    // An empty name decides the matter without a query. A kUnknown answer keeps the record.
    return name.empty() || presence.Query(name) == PrinterPresence::kGone;
  });
  // The port records are not walked when the printer base key could not be opened.
  if (printers != 0) return -1;
  const int ports = Sweep(kPortTargetsKey, false, [](const std::wstring& path) { return ReadName(path).empty(); });
  return ports != 0 ? -1 : 0;
}

int DeleteTargetTree(const std::wstring& parent, const std::wstring& subkey) {
  CRegistryKey base(HKEY_CURRENT_USER, parent.c_str(), false, KEY_ALL_ACCESS);
  if (!base.IsOpen()) return -1;
  return DeleteTree(base.Handle(), subkey);
}

}  // namespace pellark
