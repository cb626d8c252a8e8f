/*
 * Builds a key's down and up messages by hand and offers them straight to the dialog, so neither
 * one waits in the thread's message queue.
 */
#include "testing/harness/window/dialog_key.h"

#include <utility>

#include "testing/harness/window/thread_activation.h"
#include "testing/harness/window/window_driver.h"
#include "testing/harness/window/window_thread_call.h"

namespace window {

bool PressKeyInDialog(HWND dialog, HWND target, UINT vk) {
  return CallOnWindowThread(dialog, [&] {
    ThreadActivation active(dialog);
    for (const auto& [message, lParam] : {std::pair<UINT, LPARAM>{WM_KEYDOWN, KeyDownLParam(vk, false)},
                                          std::pair<UINT, LPARAM>{WM_KEYUP, KeyUpLParam(vk)}}) {
      MSG msg = {target, message, vk, lParam, ::GetTickCount(), {}};
      ::GetCursorPos(&msg.pt);
      // A true result means the message was already translated and dispatched; doing either again
      // would deliver the key twice.
      if (!::IsDialogMessageW(dialog, &msg)) {
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
      }
    }
  });
}

}  // namespace window
