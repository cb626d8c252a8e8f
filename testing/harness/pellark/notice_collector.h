// The announcements of the monitor's worker threads (status polling, the
// command channel) as a test sees them: each with its message, parameters
// and the time it arrived.
#pragma once

#include <windows.h>

#include <cstdint>
#include <mutex>
#include <vector>

namespace pellark_test {

struct Notice {
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  int32_t result;  // wParam read as the thread's result
  ULONGLONG at;
};

// Collects the callback's announcements; hand `&Collector::Callback` and
// the collector to the thread.
struct Collector {
  std::mutex lock;
  std::vector<Notice> notices;

  static void Callback(void* user, UINT message, WPARAM w, LPARAM l) {
    auto* self = static_cast<Collector*>(user);
    std::lock_guard<std::mutex> guard(self->lock);
    self->notices.push_back({message, w, l, static_cast<int32_t>(static_cast<intptr_t>(w)), ::GetTickCount64()});
  }
  std::vector<Notice> Copy() {
    std::lock_guard<std::mutex> guard(lock);
    return notices;
  }
  size_t Count() {
    std::lock_guard<std::mutex> guard(lock);
    return notices.size();
  }
  // Whether `n` announcements arrived within `ms` milliseconds.
  bool WaitFor(size_t n, DWORD ms) {
    const ULONGLONG end = ::GetTickCount64() + ms;
    while (Count() < n && ::GetTickCount64() < end) ::Sleep(10);
    return Count() >= n;
  }
};

}  // namespace pellark_test
