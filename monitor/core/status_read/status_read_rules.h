// The decisions of the one-shot status read that need no system: which file
// of the bidirectional library to load, which model a device ID names, which
// status channel to open, and the system code of the version rules.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "monitor/core/bidi/duoapi_types.h"
#include "monitor/core/datafile/os_version.h"

namespace pellark {

// 0 other, 1 Windows 95, 2 Windows 95 OSR2, 3 Windows 98, 4 NT 3.51,
// 5 NT 4.0, 6 Windows 2000 and later.
int OsCodeFromVersion(const OsVersion& v);

struct DuoapiFileChoice {
  std::wstring fileName;   // "DUOAPI.DLL" when the driver names none
  bool inInstallFolder;    // true: load it from the driver's "InstallPath"
};
// `driverValue` is the driver's "DUOAPI32", `generation` its "DUOAPI_VERSION"
// (0 when absent).
DuoapiFileChoice ChooseDuoapiFile(const std::wstring& driverValue, int osCode, int32_t generation);

// The device ID the library answered in `size` bytes: the text ends at its
// first zero, and never later than the answer's end.
std::string DeviceIdText(const uint8_t* answer, size_t size);
// The text after the first "MDL:" up to the next ";"; empty without either.
std::string ModelFromDeviceId(const std::string& deviceId);

struct ChannelChoice {
  bool found = false;
  uint32_t channel = 0;
  uint16_t mode = 0;
};
// Told each candidate as its scan starts (entry null) and each entry examined.
using ChannelScanObserver = std::function<void(uint32_t candidate, const DuoChannelEntry* entry)>;
// Picks the first channel of the status channel table (in its order) that
// the list offers with the status mode bit. Only the entries
// that lie inside `bytes` are looked at, whatever `count` claims.
ChannelChoice ChooseStatusChannel(const uint8_t* list, size_t bytes, int32_t count,
                                  const ChannelScanObserver& observer = nullptr);

}  // namespace pellark
