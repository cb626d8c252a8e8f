// A control window's state: the object its creation allocated, kept in the
// window's first extra bytes.
#pragma once

#include <windows.h>

namespace controls {

template <typename State>
State* WindowStateOf(HWND hwnd) {
  return reinterpret_cast<State*>(::GetWindowLongPtrA(hwnd, 0));
}

}  // namespace controls
