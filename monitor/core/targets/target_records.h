// The monitoring targets: per user and printer (or port), a record below
// HKEY_CURRENT_USER that names the printer and keeps its settings and last
// status. Records are "P" + a 16-digit index below one base key per kind.
#pragma once

#include <string>

namespace pellark {

constexpr wchar_t kPrinterTargetsKey[] = L"Software\\NAVIR\\RKV3\\RKVData\\NVLTarget";
constexpr wchar_t kPortTargetsKey[] = L"Software\\NAVIR\\RKV3\\RKVData\\NVNTarget";

enum TargetKind {
  kTargetByPrinter = 0,
  kTargetByPort = 1,
};

// The base key of a kind (any kind other than 1 is the printer kind).
const wchar_t* TargetBaseKey(int kind);

// 0 found (base key + "\" + record in `path`); 1 not found, or the path does
// not fit the path buffer; 4 the base key cannot be opened.
int GetTargetPrnKey(const std::wstring& name, int kind, std::wstring& path);

// A new record at the first free index with "Name", "Setting" 0 and "Timer"
// 10. 0 made; 4 the base key cannot be made; 6 the record name does not fit;
// 3 a record key cannot be made; 2 "Name" cannot be written; 5 the path does
// not fit; 1 "Setting" does not read back as 0.
int CreateMonitoringTargetKey(const std::wstring& name, int kind, std::wstring& path);

// Removes the records of printers that are gone and port records without a
// name. 0 when both base keys were walked; -1 when one cannot be opened.
int CleanMonitoringTargets();

// Deletes `subkey` of `parent` (below HKEY_CURRENT_USER) with everything
// below it; 0 on success, -1 otherwise.
int DeleteTargetTree(const std::wstring& parent, const std::wstring& subkey);

}  // namespace pellark
