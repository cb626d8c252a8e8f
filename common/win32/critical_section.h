// A critical section that says whether it could be set up, and its scoped
// lock. Set-up can fail for lack of memory; a section that is not set up
// makes Enter and Leave do nothing, so its owner stays usable (unlocked)
// instead of crashing, and can report the failure from Initialize.
#pragma once

#include <windows.h>

namespace common {

class CriticalSection {
 public:
  // Tries the set-up once; Initialize tells whether it worked.
  CriticalSection() { Initialize(); }
  ~CriticalSection() { Delete(); }
  CriticalSection(const CriticalSection&) = delete;
  CriticalSection& operator=(const CriticalSection&) = delete;

  // True when the section is set up (now or before); false when the system
  // could not make it. Retries after a failure or a Delete.
  bool Initialize() {
    if (!initialized_) {
      // The form that answers a lack of memory instead of raising it.
      initialized_ = ::InitializeCriticalSectionAndSpinCount(&cs_, 0) != FALSE;
    }
    return initialized_;
  }
  bool IsInitialized() const { return initialized_; }

  void Enter() {
    if (initialized_) ::EnterCriticalSection(&cs_);
  }
  void Leave() {
    if (initialized_) ::LeaveCriticalSection(&cs_);
  }
  // Deletes the section once; Enter and Leave do nothing afterwards.
  void Delete() {
    if (!initialized_) return;
    ::DeleteCriticalSection(&cs_);
    initialized_ = false;
  }

 private:
  CRITICAL_SECTION cs_{};
  bool initialized_ = false;
};

// Enters for a scope.
class ScopedLock {
 public:
  explicit ScopedLock(CriticalSection& cs) : cs_(cs) { cs_.Enter(); }
  ~ScopedLock() { cs_.Leave(); }
  ScopedLock(const ScopedLock&) = delete;
  ScopedLock& operator=(const ScopedLock&) = delete;

 private:
  CriticalSection& cs_;
};

}  // namespace common
