// Where a worker thread announces its results: a window (posted message) or,
// without a window, a callback called on the worker thread; with neither,
// nowhere. Workers never touch a window otherwise.
#pragma once

#include <windows.h>

namespace pellark {

using NoticeCallback = void (*)(void* user, UINT message, WPARAM wParam, LPARAM lParam);

struct NoticeTarget {
  HWND window = nullptr;
  NoticeCallback callback = nullptr;
  void* user = nullptr;

  bool IsCallbackMode() const { return window == nullptr; }
  void Announce(UINT message, WPARAM wParam, LPARAM lParam) const {
    if (window) {
      ::PostMessageW(window, message, wParam, lParam);
    } else if (callback) {
      callback(user, message, wParam, lParam);
    }
  }
};

}  // namespace pellark
