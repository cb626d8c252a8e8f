// The printer's own document-properties dialog, shown for an outside caller
// and its answer stored as the printer's default settings: for all users
// when the caller may administer the printer, else as the global or the
// user's default device mode. The driver's dialog and the storing calls go
// through a seam (a test cannot answer the driver's dialog).
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "common/platform/seam.h"

namespace pellark {

class DevModeDriver {
 public:
  virtual ~DevModeDriver() = default;
  // DocumentPropertiesW on an open printer (no owner window).
  virtual LONG DeviceModeCall(HANDLE printer, const std::wstring& name, DEVMODEW* out, DEVMODEW* in,
                                  DWORD mode) = 0;
  // SetPrinterW of `level` (2, 8 or 9) with `record`.
  virtual bool StoreAtLevel(HANDLE printer, DWORD level, BYTE* record) = 0;
};

common::SeamSlot<DevModeDriver>& DevModeDriverSeam();

// 1 when the user confirmed the driver's dialog and its device mode was
// stored at one of the levels; 0 for an empty name, a caller that is not the
// driver's host program, a system too old for either form, or anything that
// failed or was cancelled.
int CallDocumentProperties(const std::wstring& printer);

// The forms of the dialog: NT-based systems (the device mode stored), and
// the older systems (the driver updates its own settings).
int ShowDocumentPropertiesNT(const std::wstring& printer);
int ShowDocumentPropertiesLegacy(const std::wstring& printer);

// Shows the driver's dialog over `current` and stores the answer; the
// levels tried in order are 2 (only with `administer`), 8 and 9. The answer
// is read into a buffer of the size the driver reports, never into the
// stored one, which may be smaller. 1 when stored.
int StorePrinterDevMode(HANDLE printer, const std::wstring& name, std::vector<uint8_t>& info2, bool administer,
                        const DEVMODEW* current, size_t currentBytes);

}  // namespace pellark
