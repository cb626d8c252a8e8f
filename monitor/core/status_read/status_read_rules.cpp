/*
 * Turns version numbers, driver values and raw library answers into the choices that
 * CGetPrinterStatus acts on. The functions keep no state between calls, and the byte answers are
 * read only within the size passed with them.
 */
#include "monitor/core/status_read/status_read_rules.h"

#include "common/byte_reader.h"
#include "monitor/core/bidi/device_id_field.h"
#include "monitor/core/bidi/duoapi_types.h"
#include "monitor/core/bidi/status_channels.h"

namespace pellark {

int OsCodeFromVersion(const OsVersion& v) {
  if (!v.valid) return 0;
  if (v.platformId == kPlatformWindows9x) {
    if (v.minor != 0) return 3;
    // On Windows 9x the high word of the build repeats the version, so only the low word is
    // compared: 950 gives 1, 1111 gives 2.
    return (v.build & 0xFFFF) <= 1000 ? 1 : 2;
  }
  if (v.platformId == kPlatformNt) {
    if (v.major > 4) return 6;
    if (v.major == 4) return 5;
    if (v.major == 3 && v.minor > 50) return 4;
  }
  return 0;
}

namespace {

bool EqualsNoCase(const std::wstring& a, const wchar_t* b) {
  size_t i = 0;
  for (; i < a.size() && b[i]; ++i) {
    wchar_t x = a[i] >= L'a' && a[i] <= L'z' ? static_cast<wchar_t>(a[i] - 32) : a[i];
    wchar_t y = b[i] >= L'a' && b[i] <= L'z' ? static_cast<wchar_t>(b[i] - 32) : b[i];
    if (x != y) return false;
  }
  // Both texts must end together, so a mere prefix does not match.
  return i == a.size() && b[i] == 0;
}

}  // namespace

DuoapiFileChoice ChooseDuoapiFile(const std::wstring& driverValue, int osCode, int32_t generation) {
  DuoapiFileChoice choice;
  choice.fileName = driverValue.empty() ? L"DUOAPI.DLL" : driverValue;
  // A recorded generation decides alone: DUOAPI4.DLL with generation 3 stays out of the install
  // folder. The name counts only without one.
  if (generation != 0) {
    choice.inInstallFolder = osCode == 6 && generation >= 4;
  } else {
    choice.inInstallFolder = osCode == 6 && EqualsNoCase(choice.fileName, L"DUOAPI4.DLL");
  }
  return choice;
}

std::string DeviceIdText(const uint8_t* answer, size_t size) {
  if (!answer) return std::string();
  size_t length = 0;
  while (length < size && answer[length]) ++length;
  return std::string(reinterpret_cast<const char*>(answer), length);
}

std::string ModelFromDeviceId(const std::string& deviceId) { return DeviceIdField(deviceId, "MDL:"); }

ChannelChoice ChooseStatusChannel(const uint8_t* list, size_t bytes, int32_t count,
                                  const ChannelScanObserver& observer) {
  ChannelChoice choice;
  if (!list || count <= 0) return choice;
  // Rounds down to whole entries: 12 bytes hold one.
  size_t entries = bytes / sizeof(DuoChannelEntry);
  if (static_cast<size_t>(count) < entries) entries = static_cast<size_t>(count);
  // The table is the outer loop, so its order beats the order of the list.
  for (const StatusChannelEntry& row : kStatusChannelTable) {
    if (row.sourceType == 0) break;  // the table's end
    const uint32_t candidate = row.channel;
    if (observer) observer(candidate, nullptr);
    common::ByteReader reader(list, entries * sizeof(DuoChannelEntry));
    for (size_t i = 0; i < entries; ++i) {
      uint32_t id = 0;
      uint16_t mode = 0;
      // Skipping the two spare bytes brings the reader to the next 8-byte entry.
      if (!reader.U32LE(id) || !reader.U16LE(mode) || !reader.Skip(2)) break;
      if (observer) {
        DuoChannelEntry entry = {id, mode, {0, 0}};
        observer(candidate, &entry);
      }
      if (id == candidate && (mode & kModeStatus)) {
        choice.found = true;
        choice.channel = id;
        choice.mode = mode;
        return choice;
      }
    }
  }
  return choice;
}

}  // namespace pellark
