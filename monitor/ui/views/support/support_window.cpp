/*
 * Applies stored flags to the support button and the ink-view toggle. SetMode, SetSupportButton
 * and SetInkTankViewCtrl only record values, so EnableWindow or ShowWindow must follow before the
 * buttons change. ToggleInkTankViewState is different: it rewrites the caption at once.
 */
#include "monitor/ui/views/support/support_view.h"

#include <string>

#include "monitor/core/trace/trace_log.h"
#include "monitor/resources/resource_ids.h"
#include "monitor/ui/views/base/view_model.h"
#include "monitor/ui/views/support/support_model.h"

namespace pellark {

int CSupportView::Initialize(HWND dialog, HMODULE module, const ViewParameters* parameters) {
  CTraceScope trace(L"CSupportView::Initialize");
  CBaseView::Initialize(dialog, module, parameters);
  LayoutFromMarkers(IDC_MARK_SUPPORT, IDC_MARK_INK);
  toggle_ = Item(IDC_INK_VIEW_TOGGLE);
  // Until SetInkTankViewCtrl says otherwise, the toggle is unavailable and the ink tank view
  // counts as shown.
  toggleAvailable_ = 0;
  inkTankViewState_ = 1;
  return 1;
}

int CSupportView::EnableWindow(int enable) {
  EnableItem(IDC_SUPPORT, enable && supportEnabled_);
  return CBaseView::EnableWindow(enable);
}

int CSupportView::ShowWindow(int show) {
  CTraceScope trace(L"CSupportView::ShowWindow");
  ShowItem(IDC_SUPPORT, show && supportShown_);
  if (toggle_) {
    trace.Printf(L"NULL != m_hInkTankViewCtrlBtn\n");
    const int command = ToggleButtonShown(show != 0, toggleAvailable_ != 0, mode_) ? SW_SHOW : SW_HIDE;
    trace.Printf(L"nInkTankViewCtrlBtn : %d\n", command);
    ::ShowWindow(toggle_, command);
    // Refreshed even when the button is being hidden, so the caption already matches the state
    // when it next appears.
    SetInkTankViewCtrlButtonText();
  }
  return CBaseView::ShowWindow(show);
}

int CSupportView::Move(int x, int y) {
  const int ids[] = {IDC_SUPPORT};
  // Moves by the distance from the last origin, which is why origin_ is updated only afterwards.
  MoveItems(ids, 1, x - origin_.x, y - origin_.y);
  origin_ = ViewPoint{x, y};
  return 1;
}

int CSupportView::SetMode(int mode) {
  if (!ModeChanges(mode_, mode)) return 0;
  mode_ = mode;
  return 1;
}

void CSupportView::ToggleInkTankViewState() {
  CTraceScope trace(L"CSupportView::ToggleInkTankViewState");
  // Going from 0 to 1 turns the caption to "hide": it names what the next press does.
  inkTankViewState_ = !inkTankViewState_;
  trace.Printf(L"m_bInkTankViewState : %d\n", inkTankViewState_);
  SetInkTankViewCtrlButtonText();
}

void CSupportView::SetInkTankViewCtrlButtonText() {
  CTraceScope trace(L"CSupportView::SetInkTankViewCtrlButtonText");
  if (!toggle_) return;
  const std::wstring caption = Text(ToggleCaptionId(inkTankViewState_));
  ::SetWindowTextW(toggle_, caption.c_str());
  trace.Printf(L"Button text : %ls\n", caption.c_str());
}

}  // namespace pellark
