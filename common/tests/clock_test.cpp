/*
 * Checks the active clock's field ranges and tick order, then that a fixed clock replaces it for
 * one scope only.
 */
#include "common/platform/clock.h"

#include <gtest/gtest.h>

namespace common {
namespace {

TEST(ClockTest, PlatformLocalTimeIsInRange) {
  LocalTime now = SystemClock().Now();
  EXPECT_GE(now.year, 2020);
  EXPECT_GE(now.month, 1);
  EXPECT_LE(now.month, 12);
  EXPECT_GE(now.day, 1);
  EXPECT_LE(now.day, 31);
  EXPECT_LE(now.dayOfWeek, 6);
  EXPECT_LE(now.hour, 23);
  EXPECT_LE(now.minute, 59);
  // 60 leaves room for a leap second.
  EXPECT_LE(now.second, 60);
  EXPECT_LE(now.milliseconds, 999);
}

TEST(ClockTest, PlatformTicksDoNotGoBackwards) {
  uint32_t first = SystemClock().TickCount();
  uint32_t second = SystemClock().TickCount();
  // Unsigned subtraction survives a wrap of the counter: from 0xFFFFFFFE to 3 gives 5. A step
  // backwards gives a huge difference and fails.
  EXPECT_LE(static_cast<uint32_t>(second - first), 1000u);
}

TEST(ClockTest, OverrideInstallsAndRestoresTheFixedClock) {
  FixedClock fixed;
  fixed.time.year = 2009;
  fixed.time.month = 3;
  fixed.ticks = 1234;
  {
    SeamSlot<Clock>::Override use(ClockSeam(), fixed);
    EXPECT_EQ(SystemClock().Now().year, 2009);
    EXPECT_EQ(SystemClock().Now().month, 3);
    EXPECT_EQ(SystemClock().TickCount(), 1234u);
  }
  // Compares addresses, so an equal-looking copy would not pass.
  EXPECT_EQ(&SystemClock(), &ClockSeam().Platform());
}

}  // namespace
}  // namespace common
