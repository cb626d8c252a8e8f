// The exclusion of the information exports that talk to the printer: while
// one caller holds a handle to the named mutex, no other thread or process
// gets in; it does not wait, it is told the interface is busy. The
// exclusion rests on the object's existence: it goes when the holder closes
// its handle.
#pragma once

#include <windows.h>

namespace pellark {

constexpr wchar_t kDuoapiMutexName[] = L"RKVPIC_MUTEX_DUOAPI";

// 1 taken by `threadId`; 0 in use (another holder, or a mutex of that name
// this process may not fully open, as one of another account).
int AcquireDuoapiMutex(DWORD threadId);
// Lets go when `threadId` is the holder.
void ReleaseDuoapiMutex(DWORD threadId);

// Holds the mutex for the current thread for its scope.
class DuoapiMutexHold {
 public:
  DuoapiMutexHold() : threadId_(::GetCurrentThreadId()), taken_(AcquireDuoapiMutex(threadId_) == 1) {}
  ~DuoapiMutexHold() {
    if (taken_) ReleaseDuoapiMutex(threadId_);
  }
  DuoapiMutexHold(const DuoapiMutexHold&) = delete;
  DuoapiMutexHold& operator=(const DuoapiMutexHold&) = delete;
  bool taken() const { return taken_; }

 private:
  DWORD threadId_;
  bool taken_;
};

}  // namespace pellark
