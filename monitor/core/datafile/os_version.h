// The running system's platform and version, as GetVersionExW reports them.
// The data-file reader's OS tags, the library-generation rules and the
// redirection binding all decide on it; tests replace the source.
#pragma once

#include <cstdint>

#include "common/platform/seam.h"

namespace pellark {

// Platform ids of the version record.
constexpr uint32_t kPlatformWin32s = 0;
constexpr uint32_t kPlatformWindows9x = 1;  // VER_PLATFORM_WIN32_WINDOWS
constexpr uint32_t kPlatformNt = 2;         // VER_PLATFORM_WIN32_NT

struct OsVersion {
  uint32_t platformId = kPlatformNt;
  uint32_t major = 0;
  uint32_t minor = 0;
  uint32_t build = 0;
  bool valid = false;  // false when the system could not be asked
};

class OsVersionSource {
 public:
  virtual ~OsVersionSource() = default;
  virtual OsVersion Query() = 0;
};

common::SeamSlot<OsVersionSource>& OsVersionSeam();
inline OsVersion QueryOsVersion() { return OsVersionSeam().Active().Query(); }

// Test double: answers what the test put in.
class FixedOsVersion : public OsVersionSource {
 public:
  explicit FixedOsVersion(OsVersion v) : version(v) {}
  OsVersion version;
  OsVersion Query() override { return version; }
};

// True for an NT platform of version 5.0 or later.
inline bool IsNt5OrLater(const OsVersion& v) { return v.valid && v.platformId == kPlatformNt && v.major >= 5; }

}  // namespace pellark
