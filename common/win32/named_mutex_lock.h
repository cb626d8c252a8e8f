// A named mutex held for a scope: several processes take turns at one piece
// of shared work. The wait is bounded, so a holder that never lets go makes
// the waiter go on without the lock (held() false) instead of hanging; an
// abandoned mutex counts as taken.
#pragma once

#include <windows.h>

#include <string>

#include "common/win32/unique_handle.h"

namespace common {

class NamedMutexLock {
 public:
  NamedMutexLock(const std::wstring& name, DWORD waitMs) : mutex_(::CreateMutexW(nullptr, FALSE, name.c_str())) {
    if (!mutex_) return;
    const DWORD wait = ::WaitForSingleObject(mutex_.get(), waitMs);
    held_ = wait == WAIT_OBJECT_0 || wait == WAIT_ABANDONED;
  }
  ~NamedMutexLock() {
    if (held_) ::ReleaseMutex(mutex_.get());
  }
  NamedMutexLock(const NamedMutexLock&) = delete;
  NamedMutexLock& operator=(const NamedMutexLock&) = delete;

  bool held() const { return held_; }

 private:
  UniqueHandle mutex_;
  bool held_ = false;
};

}  // namespace common
