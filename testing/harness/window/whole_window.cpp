#include "testing/harness/window/whole_window.h"

#include "testing/harness/window/window_capture.h"
#include "testing/harness/window/window_driver.h"

namespace window {
namespace {

// Sent to the window's thread: it returns once that thread has dealt with
// every message before it, the paint messages among them.
void SyncWithThread(HWND top) {
  DWORD_PTR ignored = 0;
  ::SendMessageTimeoutW(top, WM_NULL, 0, 0, SMTO_BLOCK, kDefaultTimeoutMs, &ignored);
}

}  // namespace

RgbImage CaptureWholeWindow(HWND top, POINT position) {
  if (!::IsWindowVisible(top)) return {};
  ::SetWindowPos(top, HWND_TOP, position.x, position.y, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW);
  ::SetForegroundWindow(top);
  WaitUntil([top] { return ::GetForegroundWindow() == top; });
  // Wine draws the caption as the last WM_NCACTIVATE said, and says TRUE
  // only to a window that already has the foreground as it is activated. A
  // process's first window is activated by ShowWindow while another process
  // still has the foreground: its caption stays inactive though the window
  // then takes the foreground, as it is already its thread's active window
  // and nothing is sent again; later windows are drawn active. Told here,
  // every capture shows the caption of the window its user works in,
  // whichever windows came before it.
  ::SendMessageW(top, WM_NCACTIVATE, TRUE, 0);
  SyncWithThread(top);
  // Frame, client area and every child painted again, now, on top.
  ::RedrawWindow(top, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
  SyncWithThread(top);
  PumpMessagesFor(50);
  SyncWithThread(top);
  ::GdiFlush();
  RECT rect{};
  ::GetWindowRect(top, &rect);
  return CaptureScreen(rect);
}

}  // namespace window
