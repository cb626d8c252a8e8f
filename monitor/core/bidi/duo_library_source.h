// Which file the process-wide binding loads as the bidirectional library:
// the file the printer's driver names in its "DUOAPI32" value (in the
// driver's installation folder when that exists), else "DUOAPI.DLL" from the
// system folder.
#pragma once

#include <string>

namespace pellark {

class DuoLibrarySource {
 public:
  virtual ~DuoLibrarySource() = default;
  // The driver's file with its folder; empty when the driver names none.
  virtual std::wstring ConfiguredFile() = 0;
  // Tried when the configured file is missing or cannot be loaded.
  virtual std::wstring FallbackFile() = 0;
};

// The driver's values from the status data file, for one printer and its
// driver. Empty names give no configured file.
class DriverDuoLibrarySource : public DuoLibrarySource {
 public:
  DriverDuoLibrarySource(std::wstring printerName, std::wstring driverName)
      : printerName_(std::move(printerName)), driverName_(std::move(driverName)) {}
  std::wstring ConfiguredFile() override;
  std::wstring FallbackFile() override { return L"DUOAPI.DLL"; }

 private:
  std::wstring printerName_;
  std::wstring driverName_;
};

}  // namespace pellark
