// The clock seam: the local date and time (GetLocalTime) and the millisecond
// tick count (GetTickCount). Commands that carry the time and every timeout
// read it here, so tests can fix the date and step the ticks.
#pragma once

#include <cstdint>

#include "common/platform/seam.h"

namespace common {

// The fields of the platform's local time, in its own ranges
// (month 1..12, dayOfWeek 0 = Sunday, day 1..31).
struct LocalTime {
  uint16_t year = 0;
  uint16_t month = 0;
  uint16_t dayOfWeek = 0;
  uint16_t day = 0;
  uint16_t hour = 0;
  uint16_t minute = 0;
  uint16_t second = 0;
  uint16_t milliseconds = 0;
};

class Clock {
 public:
  virtual ~Clock() = default;
  virtual LocalTime Now() = 0;
  // Milliseconds since an arbitrary start; wraps around after about 49 days.
  virtual uint32_t TickCount() = 0;
  // Waits `ms` milliseconds.
  virtual void Sleep(uint32_t ms) = 0;
};

SeamSlot<Clock>& ClockSeam();
inline Clock& SystemClock() { return ClockSeam().Active(); }

// Test double: returns what the test put in.
class FixedClock : public Clock {
 public:
  LocalTime time;
  uint32_t ticks = 0;

  LocalTime Now() override { return time; }
  uint32_t TickCount() override { return ticks; }
  // Does not wait: the ticks move on by the time asked for.
  void Sleep(uint32_t ms) override {
    ticks += ms;
    slept += ms;
  }
  uint64_t slept = 0;
};

}  // namespace common
