// A printer of its own for a tray menu test: a driver with a status data file
// that holds the driver values and Menu values the test gives, a profile for
// the model, and a printer on that driver. Removed again at the end.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace quillon_test {

using Values = std::vector<std::pair<std::wstring, std::wstring>>;

constexpr wchar_t kMenuTestModel[] = L"RKV-T200";

class MenuTestPrinter {
 public:
  // `driverValues` and `menuValues` go into the status data file (texts,
  // ASCII); `profile` is the model section's lines of the profile (and any
  // sections after it). `driverValues` may be made from the driver folder,
  // which is known before the files are written.
  MenuTestPrinter(const Values& driverValues, const Values& menuValues, const std::wstring& profile = L"");
  // The profile goes into `profileFolder` below the driver folder, where the
  // resource libraries it names are looked for. A `printerName` given
  // replaces the unique one (for pictures that show it).
  MenuTestPrinter(const std::function<Values(const std::wstring& driverDirectory)>& driverValues,
                  const Values& menuValues, const std::wstring& profile, const std::wstring& profileFolder = L"",
                  const std::wstring& printerName = L"");
  ~MenuTestPrinter();
  MenuTestPrinter(const MenuTestPrinter&) = delete;
  MenuTestPrinter& operator=(const MenuTestPrinter&) = delete;

  bool Ready() const { return ready_; }
  const std::wstring& Printer() const { return printer_; }
  const std::wstring& Driver() const { return driver_; }
  const std::wstring& Profile() const { return profile_; }
  // The folder of the driver's files (no trailing backslash).
  const std::wstring& DriverDirectory() const { return directory_; }
  // Removes the printer (the driver stays until the end).
  bool DeletePrinterNow();
  // Sets the printer data "RKVSetting".
  bool SetRkvSetting(DWORD value);

 private:
  std::wstring printer_;
  std::wstring driver_;
  std::wstring directory_;
  std::wstring dataFile_;
  std::wstring statusFile_;
  std::wstring profile_;
  bool printerAdded_ = false;
  bool ready_ = false;
};

// The test program's folder, with a trailing backslash.
std::wstring BinFolder();

}  // namespace quillon_test
