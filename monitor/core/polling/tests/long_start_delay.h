#pragma once

#include <windows.h>

namespace pellark {

// A status channel whose status thread waits far longer before its first
// pass than an end may take on the busiest machine: an end that did not cut
// the delay short would wait all of it. Its thread ends with it.
template <class Channel>
class LongStartDelay : public Channel {
 public:
  static constexpr DWORD kDelayMs = 120000;
  using Channel::Channel;
  ~LongStartDelay() override { this->EndStatusThread(1); }

 protected:
  DWORD StartDelayMs() const override { return kDelayMs; }
};

}  // namespace pellark
