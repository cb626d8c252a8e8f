// The hidden loop dialog a cartridge check can run in. With one, the
// channels announce their results to the dialog's window and every handler
// runs in the caller's thread inside the dialog's loop; without one, the
// check runs on the channel thread's callback while its caller waits. The
// dialog itself belongs to the window side; the checks only drive it.
#pragma once

#include <windows.h>

#include <atomic>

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

class CTraceScope;

// How a check ran.
enum class CsicLoopRun {
  kWithoutWindow,  // it must run without a window
  kEnded,          // its dialog ran and the check ended it
  kBroken,         // its dialog ended before the check did, or with another code
};

// Runs `client` in `loop` when `useWindow` is set and there is a loop; a
// dialog that cannot be made is traced with `failedText` and clears
// `useWindow`. `ended`: the check's stop flag.
CsicLoopRun RunCheckInLoop(CsicCheckLoop* loop, bool& useWindow, CsicLoopClient& client,
                           const std::atomic<bool>& ended, CTraceScope& trace, const wchar_t* failedText);

// Waits for a channel thread that runs the check without a window.
void WaitForCheckThread(CTraceScope& trace, HANDLE thread);

}  // namespace pellark
