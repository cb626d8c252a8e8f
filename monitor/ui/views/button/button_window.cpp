/*
 * Runs a dialog's OK, second and ink-order buttons as one band. Captions, mode and the presence of
 * the ink-order control are gathered in flags_, and EnableWindow and ShowWindow hand those flags
 * to the button model, then apply the set it returns. SetMode just stores the mode, so a change
 * reaches the buttons at the next EnableWindow or ShowWindow. SetButtons acts on its two buttons
 * at once, which is why the tests call it before those two.
 */
#include "monitor/ui/views/button/button_view.h"

#include "monitor/resources/resource_ids.h"
#include "monitor/ui/owner_drawn/palette.h"
#include "monitor/ui/views/base/view_model.h"

namespace pellark {

int CButtonView::Initialize(HWND dialog, HMODULE module, const ViewParameters* parameters) {
  CBaseView::Initialize(dialog, module, parameters);
  second_ = Item(IDC_SECOND_BUTTON);
  inkOrder_.Attach(Item(IDC_INK_ORDER));
  inkOrder_.SetBackColor(kInkOrderYellow);
  inkOrder_.SetTextId(IDS_INK_ORDER, module);
  inkOrder_.SetFontWeight(FW_BOLD);
  inkOrder_.ApplyFont(nullptr);
  flags_.okCaption = true;
  flags_.secondCaption = false;
  flags_.inkOrderExists = Item(IDC_INK_ORDER) != nullptr;
  LayoutFromMarkers(IDC_MARK_BUTTONS, IDC_MARK_TIPS);
  return 1;
}

int CButtonView::EnableWindow(int enable) {
  const ButtonSet set = ButtonsEnabled(flags_, enable != 0);
  EnableItem(IDOK, set.ok);
  EnableItem(IDC_SECOND_BUTTON, set.second);
  EnableItem(IDC_INK_ORDER, set.inkOrder);
  return CBaseView::EnableWindow(enable);
}

int CButtonView::ShowWindow(int show) {
  flags_.inkOrderExists = Item(IDC_INK_ORDER) != nullptr;
  const ButtonSet set = ButtonsShown(flags_, show != 0);
  ShowItem(IDOK, set.ok);
  ShowItem(IDC_SECOND_BUTTON, set.second);
  ShowItem(IDC_INK_ORDER, set.inkOrder);
  return CBaseView::ShowWindow(show);
}

int CButtonView::SetDefaultFocus() {
  // IsWindowVisible also looks at the parent windows, so a button in a hidden dialog does not
  // count as visible here.
  const bool secondVisible = second_ && ::IsWindowVisible(second_);
  switch (ButtonDefaultFocus(flags_.mode, enabled_ != 0, visible_ != 0, secondVisible)) {
    case ButtonFocus::kSecond:
      ::SetFocus(second_);
      return 1;
    case ButtonFocus::kOk:
      ::SetFocus(Item(IDOK));
      return 1;
    case ButtonFocus::kNone:
      break;
  }
  return 0;
}

// Tries OK, then the second button, then ink order, and returns null when none is both visible and
// enabled.
HWND CButtonView::FirstOpenButton() const {
  for (int id : {IDOK, IDC_SECOND_BUTTON, IDC_INK_ORDER}) {
    HWND button = Item(id);
    if (button && ::IsWindowVisible(button) && ::IsWindowEnabled(button)) return button;
  }
  return nullptr;
}

int CButtonView::Move(int x, int y) {
  const int ids[] = {IDC_SECOND_BUTTON, IDOK, IDC_INK_ORDER};
  // The controls shift by the distance from the stored origin: from (10, 200), Move(10, 170)
  // shifts them by (0, -30), and repeating the call shifts them by nothing.
  MoveItems(ids, 3, x - origin_.x, y - origin_.y);
  origin_ = ViewPoint{x, y};
  return 1;
}

void CButtonView::OnDrawItem(int id, DRAWITEMSTRUCT* item) {
  if (id == IDC_INK_ORDER && item) inkOrder_.DrawItem(*item);
}

int CButtonView::SetMode(int mode) {
  if (!ModeChanges(flags_.mode, mode)) return 0;
  flags_.mode = mode;
  return 1;
}

void CButtonView::SetButton(int id, UINT textId, bool* captioned) {
  const std::wstring text = Text(static_cast<int>(textId));
  *captioned = textId != 0 && !text.empty();
  // The caption flag is already stored by now, so it is right even when the template lacks the
  // button.
  HWND button = Item(id);
  if (!button) return;
  ::EnableWindow(button, *captioned ? TRUE : FALSE);
  ::ShowWindow(button, *captioned ? SW_SHOW : SW_HIDE);
  ::SetWindowTextW(button, text.c_str());
}

int CButtonView::SetButtons(UINT captionId, UINT secondId) {
  SetButton(IDOK, captionId, &flags_.okCaption);
  SetButton(IDC_SECOND_BUTTON, secondId, &flags_.secondCaption);
  return 1;
}

void CButtonView::SetInkOrderText(const std::wstring& text) {
  // The text goes to the owner-drawn button, which paints it, and to the window below, where
  // GetWindowText finds it.
  inkOrder_.SetText(text);
  if (HWND button = Item(IDC_INK_ORDER)) ::SetWindowTextW(button, text.c_str());
}

}  // namespace pellark
