// Watches a counter that its owner advances while it is healthy: when the
// counter has not moved for a whole period, the watchdog thread calls the
// owner's emergency procedure, once per still period.
//
// The wake-up event is named, so it is shared by every watchdog of the same
// name in the session; another owner's increment wakes this thread too. The
// thread therefore fires only when its own counter has stood still for the
// whole period as measured by the tick count (clock seam), never because a
// namesake's wait ended. A namesake may also reset the named event at any
// time: the stop request travels on a private unnamed event beside it.
#pragma once

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

#include "common/win32/unique_handle.h"

namespace pellark {

class CWatchDog {
 public:
  using EmergencyProc = std::function<void()>;

  static constexpr int32_t kDefaultPeriodSeconds = 180;

  CWatchDog();
  ~CWatchDog();
  CWatchDog(const CWatchDog&) = delete;
  CWatchDog& operator=(const CWatchDog&) = delete;

  // Values above 0 become the period (seconds).
  void SetPeriodSecond(int32_t seconds);
  void ResetCounter();
  void IncrementCounter();
  // Starts watching unless a thread exists. The event is
  // "WatchDogPeriodEvent_" + name (backslashes as slashes). Without the
  // event the thread still watches, sleeping in one-second steps.
  void Wakeup(const std::wstring& name, EmergencyProc emergency);
  // Stops and joins the thread; every field returns to its constructed
  // value. Called from the emergency procedure (on the thread itself) it
  // only tells the thread to stop, which then ends when the procedure
  // returns; the next Wakeup or Shutdown joins it.
  void Shutdown();

  bool IsRunning() const { return thread_ ? true : false; }
  bool HasEvent() const { return event_ ? true : false; }
  HANDLE ThreadHandle() const { return thread_.get(); }
  int32_t PeriodSecond() const { return period_.load(); }
  uint32_t Counter() const { return counter_.load(); }

 private:
  static unsigned __stdcall ThreadMain(void* self);
  void WatchDogMain();
  // Waits until the counter moves, the run flag clears or the period has
  // passed since `start`; true when the whole period passed.
  bool WaitWithEvent(uint32_t snapshot, uint32_t start, uint32_t periodMs);
  bool WaitWithSleep(uint32_t snapshot, uint32_t start, uint32_t periodMs);

  bool OnOwnThread() const { return thread_ && ::GetCurrentThreadId() == threadId_.load(); }
  // Joins a thread that was told to stop and forgets it.
  void JoinStoppedThread();

  std::atomic<int> run_{0};
  std::atomic<int32_t> period_{kDefaultPeriodSeconds};
  std::atomic<uint32_t> counter_{0};
  std::atomic<int32_t> secondsCounter_{0};
  EmergencyProc emergency_;
  common::UniqueHandle event_;
  common::UniqueHandle stop_;  // unnamed, manual reset: set to stop, no namesake can clear it
  std::atomic<DWORD> threadId_{0};
  common::UniqueHandle thread_;  // last: stopped before what it uses goes
};

}  // namespace pellark
