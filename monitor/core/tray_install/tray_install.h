// The installer's walk over a driver's printers: each gets its monitoring
// record with the model's defaults, a start-up entry for the tray agent and
// the agent started for it. Serialised between processes by a named mutex.
#pragma once

#include <windows.h>

#include <string>

namespace pellark {

constexpr wchar_t kIconInstallMutex[] = L"RKV3 StartCallingIcon /I";

// The whole installation under the mutex; 1.
int InstallTrayIcons(const std::wstring& printerOption, const std::wstring& driver, const std::wstring& modelOption);
// 1 done; 0 no model, or a printer whose tray preference cannot be read
// (the printers after it are not handled).
int StartCallingIcon(const std::wstring& printerOption, const std::wstring& driver, const std::wstring& modelOption);

// 1 with the printer's "TrayIconEnable"; 0 when no record has it.
int GetTrayIconInfo(const std::wstring& printer, DWORD* enable);
// 1 the record and the model's defaults were written.
int CreateDefaultRegistry(const std::wstring& printer, const std::wstring& driver, const std::wstring& model,
                          const std::wstring& port);
// The printer's record (an existing one, whatever its number, else a new
// one at the lowest free number) with "Name", "Setting" 0 and "Timer" 10;
// its key path in `path`, and the path's length; -1 on failure or when the
// path exceeds `bufferChars` - 1.
int CreateMonitoringReg(const std::wstring& printer, std::wstring& path, size_t bufferChars);
// 1 both base keys were walked; -1 otherwise.
int CleanupMonitoringRecords();
// "Setting" 255 on the record, then the record deleted: 0; -1 when it does
// not open.
int InvalidateMonitoringRecord(const std::wstring& recordPath);
// The key below HKEY_CURRENT_USER with everything below it: 0; -1 failure.
int DeleteRegistryTree(const std::wstring& keyPath);
// Waits up to three seconds (clock seam) for the driver's ordering key,
// looked for plainly and through the user's redirection.
void CheckInkOrderReg(const std::wstring& driver);
// Starts the agent with a command file for the printer; nonzero started.
int ExecuteIcon(const std::wstring& printer, const std::wstring& driver, const std::wstring& model, DWORD iconInfo,
                int install);
// The driver values "K_SICN" and "ModelID": 1 found.
int GetIconPath(const std::wstring& driver, std::wstring& out, const std::wstring& printer);
int GetModelID(const std::wstring& driver, std::wstring& out, const std::wstring& printer);

}  // namespace pellark
