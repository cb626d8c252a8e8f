// Where the console user's name comes from, by the system's version: the
// terminal-services interface (for the active console session, or on the
// first systems that had it, for the caller's own session), or the logon
// defaults in the registry when the system has no terminal services. The
// choice is platform-free; the version and the two checks that older
// versions need come in from outside.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

namespace ferrox {

struct OsVersion {
  bool nt = true;  // false: a Windows 9x platform
  uint32_t major = 0;
  uint32_t minor = 0;
};

enum class UserSource {
  kNone,            // no user is looked for: the program starts in the caller's context
  kConsoleSession,  // terminal services, the active console session
  kOwnSession,      // terminal services, the caller's own session
  kLogonDefaults,   // the registry's default logon user and domain
};

// `suiteCheck` runs only on version 5.0 (the version check of the product
// suites), `terminalServer` only on version 4 and earlier; either failing
// means no terminal services.
UserSource ChooseUserSource(const OsVersion& version, const std::function<bool()>& suiteCheck,
                            const std::function<bool()>& terminalServer);

// Whether an 8-bit multi-string value (strings ended by zeros, the list by
// an empty string or the value's end) holds `name` exactly. Bounded by the
// value's real size; a last string without its zero still counts.
bool MultiStringHas(const uint8_t* bytes, size_t size, const char* name);

}  // namespace ferrox
