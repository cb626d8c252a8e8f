/*
 * Gives the views their shared window handling: it reads real control rectangles and styles,
 * passes them to the layout arithmetic and applies the result. Initialize has to come first, since
 * Item finds nothing while the dialog handle is null. The enabled and visible flags kept here then
 * limit what SetItemState may switch on.
 */
#include "monitor/ui/views/base/base_view.h"

#include "common/win32/resource_string.h"

namespace pellark {

// A null window gives an all-zero rectangle.
ViewRect ScreenRect(HWND window) {
  RECT r{};
  if (window) ::GetWindowRect(window, &r);
  return ViewRect{r.left, r.top, r.right, r.bottom};
}

std::wstring CBaseView::Text(int id) const { return common::ResourceString(module_, id); }

std::wstring CBaseView::ItemText(int id) const {
  HWND item = Item(id);
  const int length = item ? ::GetWindowTextLengthW(item) : 0;
  if (length <= 0) return std::wstring();
  // The extra character holds the terminator GetWindowTextW writes; the resize below drops it.
  std::wstring text(static_cast<size_t>(length) + 1, L'\0');
  const int copied = ::GetWindowTextW(item, &text[0], length + 1);
  text.resize(static_cast<size_t>(copied > 0 ? copied : 0));
  return text;
}

int CBaseView::Initialize(HWND dialog, HMODULE module, const ViewParameters*) {
  dialog_ = dialog;
  module_ = module;
  return 1;
}

// Only records the flag and returns the old one; no control changes here.
int CBaseView::EnableWindow(int enable) {
  const int previous = enabled_;
  enabled_ = enable;
  return previous;
}

int CBaseView::ShowWindow(int show) {
  const int previous = visible_;
  visible_ = show;
  return previous;
}

int CBaseView::MoveControl(HWND control, int dx, int dy) {
  if (!control) return 1;
  const ViewPoint at = MovedControlPosition(ScreenRect(control), ScreenRect(dialog_), dx, dy,
                                            ::GetSystemMetrics(SM_CYDLGFRAME), ::GetSystemMetrics(SM_CYCAPTION));
  ::SetWindowPos(control, nullptr, at.x, at.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  return 1;
}

void CBaseView::RectSize(int* width, int* height) const {
  if (width) *width = rect_.right - rect_.left;
  if (height) *height = rect_.bottom - rect_.top;
}

// A missing control returns before anything changes, so the rectangle and origin keep their
// earlier values.
bool CBaseView::LayoutFromMarkers(int anchorId, int markerId) {
  HWND anchor = Item(anchorId);
  HWND marker = Item(markerId);
  if (!anchor || !marker) return false;
  const BandLayout band = LayoutBand(::GetSystemMetrics(SM_CYDLGFRAME), ScreenRect(dialog_), ScreenRect(anchor).top,
                                     ScreenRect(marker).top);
  ::ShowWindow(marker, SW_HIDE);
  rect_ = band.rect;
  origin_ = band.origin;
  return true;
}

void CBaseView::EnableItem(int id, bool enable) const {
  if (HWND item = Item(id)) ::EnableWindow(item, enable ? TRUE : FALSE);
}

void CBaseView::ShowItem(int id, bool show) const {
  if (HWND item = Item(id)) ::ShowWindow(item, show ? SW_SHOW : SW_HIDE);
}

uint16_t CBaseView::ItemState(int id) const {
  HWND control = Item(id);
  // Reads the control's own style bit, because IsWindowVisible would also report false while the
  // dialog is hidden.
  const bool visible = control && (::GetWindowLongW(control, GWL_STYLE) & WS_VISIBLE) != 0;
  return ControlStateBits(visible, control && ::IsWindowEnabled(control));
}

// Flags 3 in an enabled but hidden view leave the control enabled and hidden.
void CBaseView::SetItemState(int id, uint16_t flags) const {
  EnableItem(id, (flags & 1) && enabled_);
  ShowItem(id, (flags & 2) && visible_);
}

void CBaseView::MoveItems(const int* ids, size_t count, int dx, int dy) {
  for (size_t i = 0; i < count; ++i) {
    if (HWND item = Item(ids[i])) MoveControl(item, dx, dy);
  }
}

}  // namespace pellark
