// Finding or making a printer's monitoring target: the record itself, the
// defaults the per-model status library writes into it, the notification
// items of the model, and the printer-data switch that turns monitoring off.
#pragma once

#include <string>

namespace pellark {

// Cleans up, makes the record (by port for kind 1, else by printer), then
// loads the per-model status library and lets its PrSetRegDefaultValue write
// the defaults. 0 done; 1 the record could not be made; 4 the library cannot
// be loaded; 5 it lacks PrSetRegDefaultValue; else that export's result. A
// call made from inside that export on the same thread makes the record but
// does not load the library again.
int CreateMonitoringTarget(const std::wstring& printer, const std::wstring& port, const std::wstring& model, int kind,
                           std::wstring& path);

// The record of the printer (kind 0), or of the port when the printer name
// is empty and the port name is not (kind 1), found or made. 0 with its path;
// else CreateMonitoringTarget's failure. `created` (may be null) is 1 only
// when it was made now.
int EnsureMonitoringTarget(const std::wstring& printer, const std::wstring& port, const std::wstring& model,
                           int& kind, std::wstring& path, int* created);

// Copies the model's notification items ("ITEMNUM", "ITEMnnn=value") from the
// profile into the record's "Notify" key; values already there stay. 1 when
// copied; 0 when "Notify" cannot be made, there are no items, or the section
// is too long.
int SeedNotifyItemValues(const std::wstring& recordPath, const std::wstring& model, const std::wstring& profile);

// 1 when the printer's data "RKVSetting" is 1 (monitoring off) or the printer
// cannot be opened; 0 for an empty name and any other value.
int IsRkvInvalid(const std::wstring& printer);

}  // namespace pellark
