// Runs a modal call (a dialog box, a message loop) on a thread of its own,
// so the test's thread can find its windows and drive them. The destructor
// asks every window of that thread to close and waits for the call's end.
#pragma once

#include <windows.h>

#include <functional>

#include "common/win32/unique_handle.h"

namespace window {

class ModalCall {
 public:
  explicit ModalCall(std::function<INT_PTR()> call);
  ~ModalCall();
  ModalCall(const ModalCall&) = delete;
  ModalCall& operator=(const ModalCall&) = delete;

  DWORD threadId() const { return threadId_; }
  // True when the call has returned within the time.
  bool Wait(DWORD timeoutMs);
  INT_PTR result() const { return result_; }

 private:
  static DWORD WINAPI Run(void* self);

  std::function<INT_PTR()> call_;
  INT_PTR result_ = 0;
  DWORD threadId_ = 0;
  common::UniqueHandle thread_;
};

}  // namespace window
