// A window's look and its keyboard focus while it is its thread's active
// window, whichever program has the foreground. Another program may take
// the foreground at any moment; the thread that had it then has no active
// window and no focus, and a dialog keeps its focus control aside until it
// is activated again.
#pragma once

#include <windows.h>

namespace window {

// Makes the top-level window `root` its thread's active window for the
// scope, as it is while its user works in it, without taking the
// foreground from anyone: a dialog gives its focus control the focus back.
// At the end the window that was active gets the activation back. Use on
// the window's own thread (CallOnWindowThread), where nothing handled in
// between can take the activation away. Popup menus, and windows made not
// to take the activation, stay as they are.
class ThreadActivation {
 public:
  explicit ThreadActivation(HWND root);
  ~ThreadActivation();
  ThreadActivation(const ThreadActivation&) = delete;
  ThreadActivation& operator=(const ThreadActivation&) = delete;

 private:
  HWND previous_;
  bool activated_ = false;
};

// The window that has the keyboard focus while the top-level window `root`
// is its thread's active window: where the focus is, or where activating
// `root` puts it back. The activation is left as it was.
HWND FocusWhileActive(HWND root);

}  // namespace window
