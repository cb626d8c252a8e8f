#include "testing/harness/window/modal_call.h"

#include <cstdio>

namespace window {

namespace {

// A named callback: lambdas cannot take the i686 stdcall convention.
BOOL CALLBACK CancelWindow(HWND hwnd, LPARAM) {
  ::PostMessageW(hwnd, WM_COMMAND, IDCANCEL, 0);
  ::PostMessageW(hwnd, WM_CLOSE, 0, 0);
  return TRUE;
}

}  // namespace

ModalCall::ModalCall(std::function<INT_PTR()> call) : call_(std::move(call)) {
  thread_.reset(::CreateThread(nullptr, 0, &ModalCall::Run, this, 0, &threadId_));
}

ModalCall::~ModalCall() {
  if (!thread_ || Wait(0)) return;
  ::EnumThreadWindows(threadId_, &CancelWindow, 0);
  if (!Wait(10000)) {
    // The thread still uses this object: ending the process is the only safe failure.
    ::OutputDebugStringW(L"modal call did not end\n");
    ::fputs("modal call did not end within 10 s\n", stderr);
    ::ExitProcess(3);
  }
}

bool ModalCall::Wait(DWORD timeoutMs) {
  return thread_ && ::WaitForSingleObject(thread_.get(), timeoutMs) == WAIT_OBJECT_0;
}

DWORD WINAPI ModalCall::Run(void* self) {
  auto* call = static_cast<ModalCall*>(self);
  call->result_ = call->call_();
  return 0;
}

}  // namespace window
