#include "monitor/core/watchdog/watch_dog.h"

#include <process.h>

#include <algorithm>

#include "common/platform/clock.h"
#include "monitor/core/names/kernel_object_name.h"
#include "monitor/core/trace/trace_log.h"

namespace pellark {
namespace {

constexpr uint32_t kSleepStepMs = 1000;

uint32_t Ticks() { return common::SystemClock().TickCount(); }

}  // namespace

CWatchDog::CWatchDog() { CTraceScope trace(L"CWatchDog::CWatchDog"); }

CWatchDog::~CWatchDog() { Shutdown(); }

void CWatchDog::SetPeriodSecond(int32_t seconds) {
  if (seconds > 0) period_.store(seconds);
}

void CWatchDog::ResetCounter() {
  counter_.store(0);
  if (event_) ::SetEvent(event_.get());
}

void CWatchDog::IncrementCounter() {
  counter_.fetch_add(1);
  if (event_) ::SetEvent(event_.get());
}

void CWatchDog::Wakeup(const std::wstring& name, EmergencyProc emergency) {
  if (thread_) {
    // Running, or stopping from its own emergency procedure and asked again
    // there: one thread only.
    if (run_.load() || OnOwnThread()) return;
    JoinStoppedThread();  // stopped from its emergency procedure: reap it
  }
  CTraceScope trace(L"CWatchDog::Wakeup");
  emergency_ = std::move(emergency);
  const std::wstring eventName = KernelObjectName(L"WatchDogPeriodEvent_", name);
  trace.Printf(L"EventName = %ls\n", eventName.c_str());
  event_.reset(::CreateEventW(nullptr, TRUE, FALSE, eventName.c_str()));
  stop_.reset(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
  // The flag stands before the thread looks at it; a thread that cannot be
  // made leaves it clear.
  run_.store(1);
  unsigned id = 0;
  const uintptr_t thread = ::_beginthreadex(nullptr, 0, &CWatchDog::ThreadMain, this, 0, &id);
  if (thread == 0) {
    run_.store(0);
    event_.reset();
    stop_.reset();
    emergency_ = nullptr;
    return;
  }
  threadId_.store(id);
  thread_.reset(reinterpret_cast<HANDLE>(thread));
}

void CWatchDog::JoinStoppedThread() {
  CTraceScope trace(nullptr);
  trace.Printf(L"CWatchDog::Shutdown : wait thread before\n");
  ::WaitForSingleObject(thread_.get(), INFINITE);
  trace.Printf(L"CWatchDog::Shutdown : wait thread after\n");
  thread_.reset();
  threadId_.store(0);
  event_.reset();
  stop_.reset();
}

void CWatchDog::Shutdown() {
  if (thread_) {
    CTraceScope trace(L"CWatchDog::Shutdown");
    trace.Printf(L"CWatchDog::Shutdown : thread is enable\n");
    run_.store(0);
    if (stop_) ::SetEvent(stop_.get());
    if (event_) ::SetEvent(event_.get());
    if (OnOwnThread()) {
      // From the emergency procedure: the thread ends when it returns. What
      // the procedure itself is made of stays until the thread is joined.
      trace.Printf(L"CWatchDog::Shutdown : called on its own thread\n");
      period_.store(kDefaultPeriodSeconds);
      secondsCounter_.store(0);
      counter_.store(0);
      return;
    }
    JoinStoppedThread();
    trace.Printf(L"CWatchDog::Shutdown : thread is disable\n");
  }
  event_.reset();
  stop_.reset();
  run_.store(0);
  period_.store(kDefaultPeriodSeconds);
  secondsCounter_.store(0);
  counter_.store(0);
  emergency_ = nullptr;
}

unsigned __stdcall CWatchDog::ThreadMain(void* self) {
  static_cast<CWatchDog*>(self)->WatchDogMain();
  return 0;
}

bool CWatchDog::WaitWithEvent(uint32_t snapshot, uint32_t start, uint32_t periodMs) {
  CTraceScope trace(nullptr);
  trace.Printf(L"CWatchDog::WatchDogMain : wait event before\n");
  bool whole = false;
  for (;;) {
    const uint32_t elapsed = Ticks() - start;
    if (elapsed >= periodMs) {
      whole = true;
      break;
    }
    // Shutdown clears the flag before it sets the stop event, which nobody
    // resets while this thread runs: the wait below cannot miss it.
    if (!run_.load()) break;
    if (stop_) {
      const HANDLE both[] = {stop_.get(), event_.get()};
      ::WaitForMultipleObjects(2, both, FALSE, periodMs - elapsed);
    } else {
      ::WaitForSingleObject(event_.get(), periodMs - elapsed);
    }
    if (!run_.load()) break;
    // Reset before looking at the counter: an increment after the look
    // sets the event again and ends the next wait.
    ::ResetEvent(event_.get());
    if (counter_.load() != snapshot) break;  // own counter moved: a new period
    // Woken by a namesake (or early): wait for the rest of the period.
  }
  trace.Printf(L"CWatchDog::WatchDogMain : wait event after\n");
  return whole;
}

bool CWatchDog::WaitWithSleep(uint32_t snapshot, uint32_t start, uint32_t periodMs) {
  (void)snapshot;
  CTraceScope trace(nullptr);
  trace.Printf(L"CWatchDog::WatchDogMain : wait sleep before\n");
  bool whole = false;
  secondsCounter_.store(0);
  // One-second steps until the tick count says the period is over: a step
  // that ends a little early is made up by a short one instead of losing
  // the whole period.
  while (run_.load()) {
    // Unsigned distance: a tick count that wrapped still measures forward.
    const uint32_t elapsed = Ticks() - start;
    if (elapsed >= periodMs) {
      whole = true;
      break;
    }
    ::Sleep(std::min(kSleepStepMs, periodMs - elapsed));
    secondsCounter_.fetch_add(1);
  }
  if (!run_.load()) trace.Printf(L"CWatchDog::WatchDogMain : break of sleep\n");
  trace.Printf(L"CWatchDog::WatchDogMain : wait sleep after\n");
  return whole;
}

void CWatchDog::WatchDogMain() {
  CTraceScope trace(L"CWatchDog::WatchDogMain");
  while (run_.load()) {
    const uint32_t periodMs = static_cast<uint32_t>(period_.load()) * 1000u;
    if (event_) ::ResetEvent(event_.get());
    const uint32_t snapshot = counter_.load();
    const uint32_t start = Ticks();
    const bool whole = event_ ? WaitWithEvent(snapshot, start, periodMs) : WaitWithSleep(snapshot, start, periodMs);
    if (!run_.load()) break;
    if (whole && counter_.load() == snapshot && emergency_) {
      trace.Printf(L"CWatchDog::WatchDogMain : call emergency proc\n");
      emergency_();
    }
  }
  trace.Printf(L"CWatchDog::WatchDogMain : end of watch\n");
  trace.Printf(L"CWatchDog::WatchDogMain : exit\n");
}

}  // namespace pellark
