// Announcements of the status threads as a test sees them, with the time
// each arrived.
#pragma once

#include <windows.h>

#include <mutex>
#include <vector>

namespace pellark::test_poll {

struct Notice {
  UINT message;
  int32_t result;
  ULONGLONG at;
};

struct Collector {
  std::mutex lock;
  std::vector<Notice> notices;

  static void Callback(void* user, UINT message, WPARAM w, LPARAM) {
    auto* self = static_cast<Collector*>(user);
    std::lock_guard<std::mutex> guard(self->lock);
    self->notices.push_back({message, static_cast<int32_t>(static_cast<intptr_t>(w)), ::GetTickCount64()});
  }
  std::vector<Notice> Copy() {
    std::lock_guard<std::mutex> guard(lock);
    return notices;
  }
  bool WaitFor(size_t n, DWORD ms) {
    const ULONGLONG end = ::GetTickCount64() + ms;
    while (Copy().size() < n && ::GetTickCount64() < end) ::Sleep(10);
    return Copy().size() >= n;
  }
};

}  // namespace pellark::test_poll
