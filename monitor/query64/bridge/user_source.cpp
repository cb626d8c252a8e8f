/*
 * Picks the user-name source from the Windows version, calling a supplied check only on branches
 * that need it, and searches a sized multi-string for one name.
 */
#include "monitor/query64/bridge/user_source.h"

#include <cstring>

namespace ferrox {

UserSource ChooseUserSource(const OsVersion& version, const std::function<bool()>& suiteCheck,
                            const std::function<bool()>& terminalServer) {
  if (!version.nt) return UserSource::kNone;
  if (version.major >= 6) return UserSource::kConsoleSession;
  if (version.major == 5) {
    if (version.minor != 0) return UserSource::kOwnSession;
    return suiteCheck() ? UserSource::kOwnSession : UserSource::kLogonDefaults;
  }
  return terminalServer() ? UserSource::kOwnSession : UserSource::kLogonDefaults;
}

bool MultiStringHas(const uint8_t* bytes, size_t size, const char* name) {
  const size_t nameLength = std::strlen(name);
  size_t at = 0;
  while (at < size && bytes[at] != 0) {
    size_t end = at;
    while (end < size && bytes[end] != 0) ++end;
    // Comparing lengths first keeps memcmp inside the current string and rejects longer names:
    // "Terminal Server X" is 17 bytes, not 15.
    if (end - at == nameLength && std::memcmp(bytes + at, name, nameLength) == 0) return true;
    at = end + 1;
  }
  return false;
}

}  // namespace ferrox
