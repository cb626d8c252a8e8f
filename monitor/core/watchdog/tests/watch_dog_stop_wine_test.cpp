// Stopping the watchdog where stops go wrong: from its own emergency
// procedure, and while namesakes set and reset the shared named event. Each
// stop must end within a generous limit (a lost stop lasts a whole period).
#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <string>
#include <thread>

#include "monitor/core/watchdog/watch_dog.h"
#include "testing/harness/pellark/test_support.h"

namespace pellark {
namespace {

constexpr DWORD kHangLimitMs = 10000;

// Runs `stop` on a thread of its own; false when it did not end within the
// limit (it is still joined before this returns).
template <typename F>
bool EndsWithinLimit(F stop) {
  common::UniqueHandle done(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
  std::thread worker([&] {
    stop();
    ::SetEvent(done.get());
  });
  const bool ended = ::WaitForSingleObject(done.get(), kHangLimitMs) == WAIT_OBJECT_0;
  worker.join();
  return ended;
}

HANDLE DuplicateThread(const CWatchDog& dog) {
  HANDLE copy = nullptr;
  ::DuplicateHandle(::GetCurrentProcess(), dog.ThreadHandle(), ::GetCurrentProcess(), &copy, SYNCHRONIZE, FALSE, 0);
  return copy;
}

TEST(WatchDogStop, ShutdownFromTheEmergencyProcedureDoesNotWaitOnItself) {
  CWatchDog dog;
  common::UniqueHandle returned(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
  std::atomic<int> calls{0};
  dog.SetPeriodSecond(1);
  dog.Wakeup(pellark_test::UniqueName(L"selfstop"), [&] {
    if (calls.fetch_add(1) != 0) return;
    dog.Shutdown();
    ::SetEvent(returned.get());
  });
  ASSERT_TRUE(dog.IsRunning());
  common::UniqueHandle thread(DuplicateThread(dog));
  ASSERT_EQ(::WaitForSingleObject(returned.get(), 30000), static_cast<DWORD>(WAIT_OBJECT_0))
      << "Shutdown in the emergency procedure never returned";
  EXPECT_EQ(::WaitForSingleObject(thread.get(), kHangLimitMs), static_cast<DWORD>(WAIT_OBJECT_0))
      << "the thread went on after it was told to stop";
  EXPECT_EQ(calls.load(), 1);
  EXPECT_EQ(dog.PeriodSecond(), CWatchDog::kDefaultPeriodSeconds);

  // The owner's later Shutdown joins it; the watchdog can be woken again.
  dog.Shutdown();
  EXPECT_FALSE(dog.IsRunning());
  dog.Wakeup(pellark_test::UniqueName(L"selfstop"), [] {});
  EXPECT_TRUE(dog.IsRunning());
  EXPECT_TRUE(EndsWithinLimit([&] { dog.Shutdown(); }));
  EXPECT_FALSE(dog.IsRunning());
}

// A namesake keeps setting and resetting the shared event (its increments
// and its own thread's resets) while this watchdog is stopped, over and over:
// no stop may be swallowed by a reset between the run flag's check and the
// wait.
TEST(WatchDogStop, NamesakesSettingAndResettingTheEventNeverDelayAShutdown) {
  const std::wstring name = pellark_test::UniqueName(L"namesake");
  common::UniqueHandle shared(::CreateEventW(nullptr, TRUE, FALSE, (L"WatchDogPeriodEvent_" + name).c_str()));
  ASSERT_TRUE(shared);
  std::atomic<bool> done{false};
  std::atomic<bool> setting{true};
  std::thread namesake([&] {
    while (!done.load()) {
      if (setting.load()) ::SetEvent(shared.get());
      ::ResetEvent(shared.get());
    }
  });
  CWatchDog dog;
  for (int i = 0; i < 20; ++i) {
    SCOPED_TRACE(i);
    setting.store(true);
    dog.SetPeriodSecond(60);
    dog.Wakeup(name, [] {});
    ASSERT_TRUE(dog.IsRunning());
    ::Sleep(20);  // the thread is busy waking up to the namesake
    const bool ended = EndsWithinLimit([&] {
      setting.store(false);  // from now on the namesake only resets
      dog.Shutdown();
    });
    EXPECT_TRUE(ended) << "a stop was lost until the period ran out";
    if (!ended) break;
  }
  done.store(true);
  namesake.join();
}

}  // namespace
}  // namespace pellark
