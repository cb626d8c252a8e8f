// CFlatButton: an owner-drawn push button with a coloured background, a
// raised 3D frame and a centred caption. The owning view or dialog calls
// DrawItem for its WM_DRAWITEM; WM_PRINTCLIENT draws through the same
// routine.
#pragma once

#include <windows.h>

#include <string>

#include "common/win32/gdi.h"
#include "monitor/ui/owner_drawn/subclassed_control.h"

namespace pellark {

class CFlatButton : public SubclassedControl {
 public:
  CFlatButton() = default;

  void SetText(const std::wstring& text) { caption_ = text; }
  const std::wstring& Text() const { return caption_; }
  // The caption from the resource library; false when it does not load.
  bool SetTextId(UINT id, HMODULE module = nullptr);
  // The first colour set stays: a second call keeps the first brush.
  void SetBackColor(COLORREF colour);
  void SetFontWeight(int weight) { weight_ = weight; }
  int ApplyFont(HFONT font);
  HBRUSH BackBrush() const { return static_cast<HBRUSH>(brush_.get()); }

  void DrawItem(const DRAWITEMSTRUCT& item);

 protected:
  LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  std::wstring caption_;
  common::UniqueGdiObject brush_;
  common::UniqueGdiObject font_;
  int weight_ = 0;
  int pointSize_ = 9;
  std::wstring face_ = L"MS Sans Serif";
};

}  // namespace pellark
