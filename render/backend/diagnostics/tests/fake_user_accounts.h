// A local account database of one user, for the host tests.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "render/backend/diagnostics/user_accounts.h"

namespace chromel {

class FakeUserAccounts : public UserAccounts {
 public:
  std::string user = "printer-user";
  std::string domain = "WORKSTATION";
  // Sixteen bytes that the tests compare as a whole; the length is also what a size query reports.
  std::vector<uint8_t> sid = {1, 2, 0, 0, 0, 0, 0, 5, 32, 0, 0, 0, 33, 2, 0, 0};
  bool refuseName = false;
  bool refuseLookup = false;

  std::vector<std::string> lookedUp;  // names asked for, in order

  bool CurrentUserName(char* buffer, uint32_t* size) override {
    // The size includes the zero: the default name has 12 characters and needs 13.
    if (refuseName || user.size() + 1 > *size) return false;
    std::memcpy(buffer, user.c_str(), user.size() + 1);
    *size = static_cast<uint32_t>(user.size() + 1);
    return true;
  }
  bool LookupAccount(const char* name, void* sidOut, uint32_t* sidSize, char* domainOut,
                     uint32_t* domainSize) override {
    // Recorded before any refusal, so failed look-ups and size queries count too.
    lookedUp.emplace_back(name);
    // The sizes stay untouched here, unlike in a size query, so a caller that started with 0 still
    // sees 0.
    if (refuseLookup || name != user) return false;
    const uint32_t domainChars = static_cast<uint32_t>(domain.size() + 1);
    // A size query ends here, with 16 bytes and 12 characters reported for the default data. A
    // successful call reports the domain as 11, without its zero.
    if (!sidOut || !domainOut || *sidSize < sid.size() || *domainSize < domainChars) {
      *sidSize = static_cast<uint32_t>(sid.size());
      *domainSize = domainChars;
      return false;
    }
    std::memcpy(sidOut, sid.data(), sid.size());
    std::memcpy(domainOut, domain.c_str(), domainChars);
    *sidSize = static_cast<uint32_t>(sid.size());
    *domainSize = domainChars - 1;
    return true;
  }
};

}  // namespace chromel
