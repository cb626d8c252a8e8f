/*
 * Lends a window its thread's activation for a scope and reads the focus meanwhile. Active window
 * and focus belong to a thread, so FocusWhileActive does both on the window's own thread.
 */
#include "testing/harness/window/thread_activation.h"

#include "testing/harness/window/window_driver.h"
#include "testing/harness/window/window_thread_call.h"

namespace window {
namespace {

bool TakesActivation(HWND root) {
  return (::GetWindowLongW(root, GWL_EXSTYLE) & WS_EX_NOACTIVATE) == 0 && ClassOf(root) != L"#32768";
}

}  // namespace

ThreadActivation::ThreadActivation(HWND root) : previous_(::GetActiveWindow()) {
  if (previous_ == root || !::IsWindowVisible(root) || !TakesActivation(root)) return;
  ::SetActiveWindow(root);
  // The activation can be refused, so the destructor undoes only a change seen here.
  activated_ = ::GetActiveWindow() == root;
}

ThreadActivation::~ThreadActivation() {
  if (activated_) ::SetActiveWindow(previous_);
}

HWND FocusWhileActive(HWND root) {
  HWND focus = nullptr;
  CallOnWindowThread(root, [&] {
    ThreadActivation active(root);
    focus = ::GetFocus();
  });
  return focus;
}

}  // namespace window
