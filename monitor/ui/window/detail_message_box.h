// The message boxes of the status window (texts by resource id, caption
// 1100); tests give a recording one.
#pragma once

#include <windows.h>

#include <string>

namespace pellark {

class DetailMessageBox {
 public:
  virtual ~DetailMessageBox() = default;
  virtual int Show(HWND owner, const std::wstring& text, const std::wstring& caption, UINT style) = 0;
};
DetailMessageBox& Win32DetailMessageBox();

// The text of resource `textId` in `resources` under the window's caption.
int ShowTextMessage(DetailMessageBox& messages, HWND owner, HMODULE resources, int textId, UINT style);

}  // namespace pellark
