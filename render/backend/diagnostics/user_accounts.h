// The user-account seam: the current user's name and the local account
// database's look-up of a name. Under Windows GetUserNameA and
// LookupAccountNameA; natively there is no account and both fail.
#pragma once

#include <cstdint>

#include "common/platform/seam.h"

namespace chromel {

class UserAccounts {
 public:
  virtual ~UserAccounts() = default;
  // The name into `buffer` of `*size` characters; on return `*size` is the
  // length written (with its zero) or, when the buffer is too small, needed.
  virtual bool CurrentUserName(char* buffer, uint32_t* size) = 0;
  // Looks `name` up on the local computer. With null blocks (or blocks too
  // small) it fails and reports the sizes needed in `*sidSize` and
  // `*domainSize`.
  virtual bool LookupAccount(const char* name, void* sid, uint32_t* sidSize, char* domain,
                             uint32_t* domainSize) = 0;
};

common::SeamSlot<UserAccounts>& UserAccountsSeam();
inline UserAccounts& ActiveUserAccounts() { return UserAccountsSeam().Active(); }

}  // namespace chromel
