// A movable global-memory block locked for a scope: GlobalLock on
// construction, GlobalUnlock when the scope ends (keeping the thread's last
// error, as every owner here does). A null handle or a failed lock gives a
// null pointer, which the caller checks before use.
#pragma once

#include <windows.h>

namespace common {

template <typename T = void>
class ScopedGlobalLock {
 public:
  explicit ScopedGlobalLock(HGLOBAL block)
      : block_(block), data_(block ? static_cast<T*>(::GlobalLock(block)) : nullptr) {}
  ~ScopedGlobalLock() {
    if (!data_) return;
    DWORD lastError = ::GetLastError();
    ::GlobalUnlock(block_);
    ::SetLastError(lastError);
  }
  ScopedGlobalLock(const ScopedGlobalLock&) = delete;
  ScopedGlobalLock& operator=(const ScopedGlobalLock&) = delete;

  T* get() const { return data_; }
  explicit operator bool() const { return data_ != nullptr; }

 private:
  HGLOBAL block_;
  T* data_;
};

}  // namespace common
