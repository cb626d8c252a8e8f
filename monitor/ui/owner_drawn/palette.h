// The colours the status window and its dialogs share by meaning.
#pragma once

#include <windows.h>

namespace pellark {

// The ink-order buttons' background and the status window's brush for the
// ink-order control: one yellow wherever ink ordering is offered.
constexpr COLORREF kInkOrderYellow = RGB(255, 204, 0);

}  // namespace pellark
