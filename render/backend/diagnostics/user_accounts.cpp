/*
 * Supplies the account database behind the seam: the Windows calls for the user's name and its
 * look-up, or a version that always fails elsewhere. The slot starts out with this version until
 * another is installed.
 */
#include "render/backend/diagnostics/user_accounts.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace chromel {
namespace {

#ifdef _WIN32
class PlatformUserAccounts : public UserAccounts {
 public:
  bool CurrentUserName(char* buffer, uint32_t* size) override {
    // DWORD and uint32_t are distinct types, so the size goes through a local. It is copied back
    // on failure too, because a size query fails and its answer is the size.
    DWORD length = *size;
    const bool ok = ::GetUserNameA(buffer, &length) != FALSE;
    *size = length;
    return ok;
  }
  bool LookupAccount(const char* name, void* sid, uint32_t* sidSize, char* domain,
                     uint32_t* domainSize) override {
    DWORD sidBytes = *sidSize;
    DWORD domainChars = *domainSize;
    // The API requires a place for the kind of account; the value is not passed on.
    SID_NAME_USE use = SidTypeUnknown;
    const bool ok =
        ::LookupAccountNameA(nullptr, name, static_cast<PSID>(sid), &sidBytes, domain, &domainChars, &use) != FALSE;
    *sidSize = sidBytes;
    *domainSize = domainChars;
    return ok;
  }
};
#else
class PlatformUserAccounts : public UserAccounts {
 public:
  bool CurrentUserName(char*, uint32_t*) override { return false; }
  bool LookupAccount(const char*, void*, uint32_t*, char*, uint32_t*) override { return false; }
};
#endif

}  // namespace

common::SeamSlot<UserAccounts>& UserAccountsSeam() {
  static PlatformUserAccounts platform;
  static common::SeamSlot<UserAccounts> slot(platform);
  return slot;
}

}  // namespace chromel
