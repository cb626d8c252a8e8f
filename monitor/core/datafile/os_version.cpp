/*
 * Supplies the default source behind OsVersionSeam: on Windows the GetVersionExW record, elsewhere
 * a fixed NT 10.0.
 */
#include "monitor/core/datafile/os_version.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace pellark {
namespace {

class PlatformOsVersion : public OsVersionSource {
 public:
  OsVersion Query() override {
    OsVersion v;
#ifdef _WIN32
    OSVERSIONINFOW info = {};
    // GetVersionExW fails unless the size is set beforehand.
    info.dwOSVersionInfoSize = sizeof(info);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    // On failure the defaults go back, with valid still false.
    if (!::GetVersionExW(&info)) return v;
#pragma GCC diagnostic pop
    v.platformId = info.dwPlatformId;
    v.major = info.dwMajorVersion;
    v.minor = info.dwMinorVersion;
    v.build = info.dwBuildNumber;
    v.valid = true;
#else
    // The native build only runs the platform-free tests; it poses as a
    // current NT system.
    v.platformId = kPlatformNt;
    v.major = 10;
    v.valid = true;
#endif
    return v;
  }
};

}  // namespace

common::SeamSlot<OsVersionSource>& OsVersionSeam() {
  // Declared first, so it is built before the slot made from it and destroyed after it.
  static PlatformOsVersion platform;
  static common::SeamSlot<OsVersionSource> slot(platform);
  return slot;
}

}  // namespace pellark
