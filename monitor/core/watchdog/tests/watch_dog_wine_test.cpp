#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <mutex>
#include <vector>

#include "common/platform/clock.h"
#include "common/win32/unique_handle.h"
#include "monitor/core/watchdog/watch_dog.h"
#include "testing/harness/pellark/test_support.h"

namespace pellark {
namespace {

uint64_t Now() { return ::GetTickCount64(); }

// Records when the emergency procedure ran.
struct Fires {
  std::mutex lock;
  std::vector<uint64_t> at;
  CWatchDog::EmergencyProc Proc() {
    return [this] {
      std::lock_guard<std::mutex> guard(lock);
      at.push_back(Now());
    };
  }
  std::vector<uint64_t> Copy() {
    std::lock_guard<std::mutex> guard(lock);
    return at;
  }
};

// Waits until the procedure has run `count` times, or far longer than that
// takes, and returns when it ran. The bounds are a busy machine's, not a
// measure of the dog: what a check holds to comes from the fire times.
std::vector<uint64_t> WaitForFires(Fires& fires, size_t count) {
  const uint64_t deadline = Now() + 30000;
  std::vector<uint64_t> at = fires.Copy();
  while (at.size() < count && Now() < deadline) {
    ::Sleep(50);
    at = fires.Copy();
  }
  return at;
}

TEST(WatchDog, FiresAPeriodAfterTheLastIncrementAndNeverWhileIncrementsContinue) {
  CWatchDog dog;
  Fires fires;
  dog.SetPeriodSecond(2);
  dog.Wakeup(pellark_test::UniqueName(L"dog"), fires.Proc());
  ASSERT_TRUE(dog.HasEvent());
  const uint64_t until = Now() + 3000;
  uint64_t last = 0;
  while (Now() < until) {
    dog.IncrementCounter();
    last = Now();
    ::Sleep(200);
  }
  EXPECT_TRUE(fires.Copy().empty()) << "fired while the counter moved";
  const std::vector<uint64_t> at = WaitForFires(fires, 2);
  dog.Shutdown();
  ASSERT_GE(at.size(), 2u);
  // One period after the last increment, not two: the second period is the
  // margin a loaded machine gets.
  EXPECT_GE(at[0] - last, 1900u);
  EXPECT_LT(at[0] - last, 4000u);
  // And again every period while the counter stays still.
  EXPECT_GE(at[1] - at[0], 1900u);
  EXPECT_LT(at[1] - at[0], 4000u);
}

TEST(WatchDog, ANamesakesIncrementsNeverMakeItFireEarly) {
  const std::wstring name = pellark_test::UniqueName(L"shared\\printer");
  CWatchDog watched;
  CWatchDog namesake;
  Fires fires;
  Fires other;
  watched.SetPeriodSecond(2);
  namesake.SetPeriodSecond(30);
  const uint64_t start = Now();
  watched.Wakeup(name, fires.Proc());
  namesake.Wakeup(name, other.Proc());
  ASSERT_TRUE(watched.HasEvent());
  ASSERT_TRUE(namesake.HasEvent());
  while (Now() < start + 3000) {
    namesake.IncrementCounter();  // sets the shared event
    ::Sleep(100);
  }
  const std::vector<uint64_t> at = WaitForFires(fires, 1);
  watched.Shutdown();
  namesake.Shutdown();
  ASSERT_FALSE(at.empty()) << "its own counter stood still for a whole period";
  EXPECT_GE(at[0] - start, 1900u) << "fired before its period was over";
  EXPECT_TRUE(other.Copy().empty());
}

TEST(WatchDog, ThePeriodIsMeasuredByTheClockSeam) {
  common::FixedClock clock;
  clock.ticks = 5000;
  common::SeamSlot<common::Clock>::Override use(common::ClockSeam(), clock);
  CWatchDog dog;
  Fires fires;
  dog.SetPeriodSecond(1);
  dog.Wakeup(pellark_test::UniqueName(L"dog"), fires.Proc());
  ::Sleep(2500);
  EXPECT_TRUE(fires.Copy().empty()) << "no tick passed on the seam's clock";
  clock.ticks = 6000;  // one period later
  const std::vector<uint64_t> at = WaitForFires(fires, 1);
  dog.Shutdown();
  EXPECT_FALSE(at.empty());
}

TEST(WatchDog, WithoutItsEventItStillDetectsAStallAndShutsDownPromptly) {
  const std::wstring name = pellark_test::UniqueName(L"noevent");
  // An object of another type under the event's name: the event cannot be made.
  common::UniqueHandle blocker(::CreateMutexW(nullptr, FALSE, (L"WatchDogPeriodEvent_" + name).c_str()));
  ASSERT_TRUE(blocker);
  CWatchDog dog;
  Fires fires;
  dog.SetPeriodSecond(1);
  const uint64_t start = Now();
  dog.Wakeup(name, fires.Proc());
  EXPECT_FALSE(dog.HasEvent());
  ASSERT_TRUE(dog.IsRunning());
  const std::vector<uint64_t> at = WaitForFires(fires, 1);
  dog.Shutdown();
  ASSERT_FALSE(at.empty());
  EXPECT_GE(at[0] - start, 900u);

  // Asleep in a long period, it still ends within about one of its steps:
  // far short of the period, however busy the machine.
  const std::wstring longName = pellark_test::UniqueName(L"noevent");
  common::UniqueHandle longBlocker(::CreateMutexW(nullptr, FALSE, (L"WatchDogPeriodEvent_" + longName).c_str()));
  ASSERT_TRUE(longBlocker);
  CWatchDog sleeper;
  sleeper.SetPeriodSecond(60);
  sleeper.Wakeup(longName, [] {});
  EXPECT_FALSE(sleeper.HasEvent());
  ::Sleep(1500);
  const uint64_t before = Now();
  sleeper.Shutdown();
  EXPECT_LT(Now() - before, 30000u) << "waited for the rest of its period";
}

TEST(WatchDog, WithoutItsEventItNeverFiresWhileIncrementsContinue) {
  const std::wstring name = pellark_test::UniqueName(L"noevent");
  // A mutex under the event's name: the event cannot be made.
  common::UniqueHandle blocker(::CreateMutexW(nullptr, FALSE, (L"WatchDogPeriodEvent_" + name).c_str()));
  ASSERT_TRUE(blocker);
  CWatchDog dog;
  Fires fires;
  dog.SetPeriodSecond(2);
  dog.Wakeup(name, fires.Proc());
  EXPECT_FALSE(dog.HasEvent());
  // Nothing wakes the sleeping thread: each period ends on the clock, with
  // the counter moved many times within it.
  const uint64_t until = Now() + 3000;
  while (Now() < until) {
    dog.IncrementCounter();
    ::Sleep(100);
  }
  dog.Shutdown();
  EXPECT_TRUE(fires.Copy().empty()) << "fired while the counter moved";
}

TEST(WatchDog, FieldsAndIdempotentCalls) {
  CWatchDog dog;
  EXPECT_EQ(dog.PeriodSecond(), 180);
  dog.SetPeriodSecond(0);
  dog.SetPeriodSecond(-5);
  EXPECT_EQ(dog.PeriodSecond(), 180);
  dog.SetPeriodSecond(45);
  dog.IncrementCounter();
  dog.IncrementCounter();
  EXPECT_EQ(dog.Counter(), 2u);
  dog.ResetCounter();
  EXPECT_EQ(dog.Counter(), 0u);
  dog.IncrementCounter();
  dog.Shutdown();  // never woken: only the fields
  EXPECT_EQ(dog.PeriodSecond(), 180);
  EXPECT_EQ(dog.Counter(), 0u);
  EXPECT_FALSE(dog.IsRunning());

  Fires fires;
  const std::wstring name = pellark_test::UniqueName(L"twice");
  dog.Wakeup(name, fires.Proc());
  HANDLE first = dog.ThreadHandle();
  dog.Wakeup(name, fires.Proc());
  EXPECT_EQ(dog.ThreadHandle(), first) << "one thread only";
  dog.Shutdown();
  EXPECT_FALSE(dog.IsRunning());
  EXPECT_FALSE(dog.HasEvent());
}

TEST(WatchDog, AStartStopStressRunLosesNoThread) {
  CWatchDog dog;
  const std::wstring name = pellark_test::UniqueName(L"stress");
  for (int i = 0; i < 200; ++i) {
    SCOPED_TRACE(i);
    dog.Wakeup(name, [] {});
    ASSERT_TRUE(dog.IsRunning());
    // The thread is alive right after the start: the run flag stood first.
    EXPECT_EQ(::WaitForSingleObject(dog.ThreadHandle(), 0), static_cast<DWORD>(WAIT_TIMEOUT));
    HANDLE copy = nullptr;
    ASSERT_TRUE(::DuplicateHandle(::GetCurrentProcess(), dog.ThreadHandle(), ::GetCurrentProcess(), &copy,
                                  SYNCHRONIZE, FALSE, 0));
    dog.Shutdown();
    // Joined: the thread has ended by the time Shutdown returns.
    EXPECT_EQ(::WaitForSingleObject(copy, 0), static_cast<DWORD>(WAIT_OBJECT_0));
    ::CloseHandle(copy);
  }
}

}  // namespace
}  // namespace pellark
