// The hidden loop dialog a cartridge check can run in. With one, the
// channels announce their results to the dialog's window and every handler
// runs in the caller's thread inside the dialog's loop; without one, the
// check runs on the channel thread's callback while its caller waits. The
// dialog itself belongs to the window side; the checks only drive it.
#pragma once

#include <windows.h>

namespace pellark {

// What the dialog hands to the check that runs in it.
class CsicLoopClient {
 public:
  virtual ~CsicLoopClient() = default;
  // The dialog was made (WM_INITDIALOG): `window` is where the channels
  // announce their results.
  virtual void OnLoopInit(HWND window) = 0;
  // A message of the application range that reached the dialog.
  virtual void OnLoopMessage(UINT message, WPARAM wParam, LPARAM lParam) = 0;
};

// One hidden loop dialog; it runs one check at a time.
class CsicCheckLoop {
 public:
  virtual ~CsicCheckLoop() = default;
  // Makes the dialog and runs its loop until EndLoop, or until its window
  // goes: the loop's result; -1 when no window could be made.
  virtual INT_PTR RunLoop(CsicLoopClient& client) = 0;
  // Ends the running loop with `result`.
  virtual void EndLoop(INT_PTR result) = 0;
};

}  // namespace pellark
