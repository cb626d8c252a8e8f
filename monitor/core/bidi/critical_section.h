// A critical section that can fail to initialise and says so: enter and
// leave do nothing until it is initialised, so an object whose section could
// not be made stays usable (unlocked) instead of crashing.
#pragma once

#include <windows.h>

namespace pellark {

class CCriticalSection {
 public:
  CCriticalSection() = default;
  ~CCriticalSection() { Delete(); }
  CCriticalSection(const CCriticalSection&) = delete;
  CCriticalSection& operator=(const CCriticalSection&) = delete;

  // 1 initialised (or already), 0 when the system could not make it.
  int Initialize();
  void Enter();
  void Leave();
  void Delete();
  bool IsInitialized() const { return initialized_; }

 private:
  CRITICAL_SECTION cs_{};
  bool initialized_ = false;
};

// Enter for a scope.
class CCriticalSectionLock {
 public:
  explicit CCriticalSectionLock(CCriticalSection& cs) : cs_(cs) { cs_.Enter(); }
  ~CCriticalSectionLock() { cs_.Leave(); }
  CCriticalSectionLock(const CCriticalSectionLock&) = delete;
  CCriticalSectionLock& operator=(const CCriticalSectionLock&) = delete;

 private:
  CCriticalSection& cs_;
};

}  // namespace pellark
