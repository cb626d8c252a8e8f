// A key pressed in a dialog box as its user presses it. Keys reach only the
// active window, and a test posting a key to a dialog cannot know that the
// dialog is still active when its loop takes the key: another program may
// take the foreground first, and the dialog then has no focus to move from
// or to keep.
#pragma once

#include <windows.h>

namespace window {

// On the dialog's thread, within one message, while `dialog` is its
// thread's active window: the key's down and up messages for `target` (a
// control of the dialog) go the way the dialog box's message loop sends a
// key, through IsDialogMessage (the message-filter hooks, then the dialog's
// keyboard navigation) and otherwise to `target` itself. False when the
// dialog's thread cannot be reached.
bool PressKeyInDialog(HWND dialog, HWND target, UINT vk);

}  // namespace window
