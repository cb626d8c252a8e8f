// Runs a piece of test code on the thread that owns a window, within one
// message sent to that window: until the code returns, the thread handles
// nothing else (another program taking the foreground, a timer, a repaint),
// so what the code sees and changes stays as it left it.
#pragma once

#include <windows.h>

#include <functional>

namespace window {

// Runs `work` on `hwnd`'s thread (directly when that is the calling thread)
// and returns once it has run; false, without running it, when the window
// is gone or the thread cannot be reached. The window must belong to this
// process.
bool CallOnWindowThread(HWND hwnd, const std::function<void()>& work);

}  // namespace window
