#include "testing/harness/window/window_thread_call.h"

#include "common/win32/unique_handle.h"

namespace window {
namespace {

constexpr wchar_t kCallMessageName[] = L"WindowRigCallOnWindowThread";

// Sees every message sent to a window of the hooked thread before its
// window procedure does; runs the work that the call message carries. The
// window procedure then receives a message it does not know and ignores.
LRESULT CALLBACK RunCarriedWork(int code, WPARAM sentByThisThread, LPARAM lParam) {
  const auto* sent = reinterpret_cast<const CWPSTRUCT*>(lParam);
  if (code == HC_ACTION && sent->message == ::RegisterWindowMessageW(kCallMessageName)) {
    (*reinterpret_cast<const std::function<void()>*>(sent->lParam))();
  }
  return ::CallNextHookEx(nullptr, code, sentByThisThread, lParam);
}

}  // namespace

bool CallOnWindowThread(HWND hwnd, const std::function<void()>& work) {
  DWORD processId = 0;
  const DWORD threadId = ::GetWindowThreadProcessId(hwnd, &processId);
  if (!threadId || processId != ::GetCurrentProcessId()) return false;
  if (threadId == ::GetCurrentThreadId()) {
    work();
    return true;
  }
  const UINT message = ::RegisterWindowMessageW(kCallMessageName);
  if (!message) return false;
  common::UniqueHook hook(::SetWindowsHookExW(WH_CALLWNDPROC, RunCarriedWork, nullptr, threadId));
  if (!hook) return false;
  // Sent, not posted: the work runs while this thread waits, and the
  // pointer it travels by stays valid. A window that went meanwhile ran
  // nothing.
  bool ran = false;
  const std::function<void()> marked = [&] {
    ran = true;
    work();
  };
  ::SendMessageW(hwnd, message, 0, reinterpret_cast<LPARAM>(&marked));
  return ran;
}

}  // namespace window
