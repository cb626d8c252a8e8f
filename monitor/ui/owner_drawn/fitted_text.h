// SetFittedText: a control's text, shortened with "..." to its client width
// in its own font.
#pragma once

#include <windows.h>

#include <string>

namespace pellark {

void SetFittedText(HWND control, const std::wstring& text);

}  // namespace pellark
