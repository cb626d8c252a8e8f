// Whether a thread keeps answering while it is busy in a call: the call runs
// on a thread of its own that first makes a window answering whatever it is
// sent; the test's thread asks that window again and again and keeps the
// longest time one answer took. A thread that waits without delivering what
// it is sent answers only when its wait ends.
#pragma once

#include <windows.h>

#include <atomic>
#include <functional>

#include "testing/harness/window/modal_call.h"

namespace window {

struct ProbeResult {
  bool done = false;    // what was waited for came before the time ran out
  DWORD longestMs = 0;  // the longest one answer took, or one question waited in vain
};

class AnsweringCall {
 public:
  explicit AnsweringCall(std::function<INT_PTR()> call);
  AnsweringCall(const AnsweringCall&) = delete;
  AnsweringCall& operator=(const AnsweringCall&) = delete;

  // Asks the call's thread (WM_NULL, sent), one question after another,
  // until `done` holds (none given: until the call has returned) or
  // `timeoutMs` has passed.
  ProbeResult Probe(DWORD timeoutMs, const std::function<bool()>& done = {});
  // The thread's window was made (a probe without it proves nothing).
  bool answering() const { return window_.load() != nullptr; }
  bool returned() const { return returned_; }
  DWORD threadId() const { return call_.threadId(); }
  bool Wait(DWORD timeoutMs) { return call_.Wait(timeoutMs); }
  INT_PTR result() const { return call_.result(); }

 private:
  std::atomic<HWND> window_{nullptr};
  std::atomic<bool> made_{false};  // the window was tried, made or not
  std::atomic<bool> returned_{false};
  ModalCall call_;  // last: its thread uses the members above
};

}  // namespace window
