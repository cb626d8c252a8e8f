/*
 * Supplies local time, waiting and a millisecond count from the Windows API or, elsewhere, from
 * the POSIX clocks, as the platform clock behind ClockSeam. The date and the ticks come from
 * separate clocks, so setting the system time does not upset timeouts measured in ticks.
 */
#include "common/platform/clock.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <ctime>
#endif

namespace common {
namespace {

class PlatformClock : public Clock {
 public:
  LocalTime Now() override {
    LocalTime out;
#ifdef _WIN32
    SYSTEMTIME st;
    ::GetLocalTime(&st);
    out.year = st.wYear;
    out.month = st.wMonth;
    out.dayOfWeek = st.wDayOfWeek;
    out.day = st.wDay;
    out.hour = st.wHour;
    out.minute = st.wMinute;
    out.second = st.wSecond;
    out.milliseconds = st.wMilliseconds;
#else
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    std::tm local{};
    ::localtime_r(&now.tv_sec, &local);
    // tm_year counts from 1900 and tm_mon from 0: 124 and 0 become 2024 and 1.
    out.year = static_cast<uint16_t>(local.tm_year + 1900);
    out.month = static_cast<uint16_t>(local.tm_mon + 1);
    out.dayOfWeek = static_cast<uint16_t>(local.tm_wday);
    out.day = static_cast<uint16_t>(local.tm_mday);
    out.hour = static_cast<uint16_t>(local.tm_hour);
    out.minute = static_cast<uint16_t>(local.tm_min);
    out.second = static_cast<uint16_t>(local.tm_sec);
    out.milliseconds = static_cast<uint16_t>(now.tv_nsec / 1000000);
#endif
    return out;
  }

  void Sleep(uint32_t ms) override {
#ifdef _WIN32
    ::Sleep(ms);
#else
    // nanosleep wants less than a second in the nanosecond field: 1500 ms becomes 1 s and
    // 500000000 ns.
    timespec wait{static_cast<time_t>(ms / 1000u), static_cast<long>(ms % 1000u) * 1000000L};
    ::nanosleep(&wait, nullptr);
#endif
  }

  uint32_t TickCount() override {
#ifdef _WIN32
    return ::GetTickCount();
#else
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    // Computed in 64 bits, then cut to 32, so it wraps as GetTickCount does.
    return static_cast<uint32_t>(static_cast<uint64_t>(now.tv_sec) * 1000u + static_cast<uint64_t>(now.tv_nsec) / 1000000u);
#endif
  }
};

}  // namespace

SeamSlot<Clock>& ClockSeam() {
  static PlatformClock platform;
  static SeamSlot<Clock> slot(platform);
  return slot;
}

}  // namespace common
