/*
 * Runs the dialog's seven child views as one window: a status goes to each of them in a fixed
 * order, and a change of window type shows, enables and stacks them anew. Initialize has to come
 * first, since it sets the window handle and the strings the rest works with. After that
 * SetViewStatus refreshes contents and buttons, while ChangeDialogType applies the type's setup,
 * lays the views out and brings the window up. Both share type_, which steers caption, menu and
 * visibility, and shown_, the buttons last chosen. Changes that may grey or hide the focused
 * control finish with KeepFocus.
 */
#include "monitor/ui/window/dialog_view.h"

#include "common/win32/resource_string.h"
#include "monitor/core/context/monitor_context.h"
#include "monitor/core/progress/progress_info.h"
#include "monitor/core/registry/registry_key.h"
#include "monitor/core/status/printer_status.h"
#include "monitor/core/trace/trace_log.h"
#include "monitor/resources/resource_ids.h"
#include "monitor/ui/window/cartridge_ink_labels.h"

namespace pellark {
namespace {

constexpr wchar_t kDisplayTips[] = L"DisplayTips";

int FrameHeight() { return ::GetSystemMetrics(SM_CYDLGFRAME); }
int CaptionHeight() { return ::GetSystemMetrics(SM_CYCAPTION); }

std::wstring PrinterKey() { return GetMonitorContext().BaseInfo().CurrentUserKey; }

}  // namespace

CDialogView::CDialogView(InkInfoDialogPort* inkInfo, const InkLabelSource* labels)
    : inkInfo_(inkInfo ? inkInfo : &noInkInfo_), labels_(labels) {
  tips_.SetLinkedView(&progress_);
}

// Gives null for an unknown index, which the callers do not test: they pass only values from
// kViewOrder, and each of those has a case here.
CBaseView* CDialogView::View(int index) {
  switch (index) {
    case kStatusView:
      return &status_;
    case kProgressView:
      return &progress_;
    case kSupportView:
      return &support_;
    case kInkTankView:
      return &inkTank_;
    case kMaintenanceView:
      return &maintenance_;
    case kButtonView:
      return &button_;
    case kTipView:
      return &tips_;
    default:
      return nullptr;
  }
}

// The views in their order: status, progress, support, ink tank,
// maintenance tank, button, tips.
static const int kViewOrder[kViewCount] = {kStatusView,      kProgressView, kSupportView, kInkTankView,
                                           kMaintenanceView, kButtonView,   kTipView};

int CDialogView::Initialize(HWND window, HMODULE resources, const std::wstring& dataFile, const std::wstring& model,
                            const std::wstring& printer, const std::wstring& port) {
  window_ = window;
  resources_ = resources;
  dataFile_ = dataFile;
  model_ = model;
  printer_ = printer;
  port_ = port;
  // These pointers lead into the members dataFile_ and model_, not into the arguments. Assigning
  // to either string later can leave the views' parameters dangling, so the strings are set first
  // and then left alone.
  parameters_.first = dataFile_.c_str();
  parameters_.second = model_.c_str();
  shown_ = ShownButtons();
  if (!labels_) {
    cartridgeLabels_ = std::make_unique<CartridgeInkLabels>(printer.empty() ? port : printer, resources);
  }
  // Set ahead of the loop, so that the ink tank view has its label source when its own Initialize
  // runs.
  inkTank_.SetInkLabelSource(labels_ ? labels_ : cartridgeLabels_.get());
  for (int index : kViewOrder) {
    // A failure returns at once: the tips setting and the window's size are then not read, and the
    // views already initialized stay so until Uninitialize.
    if (!View(index)->Initialize(window, resources, &parameters_)) return 0;
  }
  CRegistryKey key(HKEY_CURRENT_USER, PrinterKey().c_str(), false, KEY_READ);
  tips_.SetTipsShown(key.IsOpen() ? static_cast<int>(key.QueryDword(kDisplayTips, 1)) : 1);
  RECT r{};
  ::GetWindowRect(window, &r);
  width_ = r.right - r.left;
  // Only the bare frame and caption for now; Layout replaces it with the height of the stacked
  // views.
  height_ = FrameHeight() + CaptionHeight();
  return 1;
}

void CDialogView::Uninitialize() {
  for (int index : kViewOrder) View(index)->Uninitialize();
  if (inkInfo_->IsOpen()) inkInfo_->Close();
}

// visible_ records what the caller asked for, not what is on screen. In the hidden progress type
// SW_SHOW sets it to 1 while the window stays hidden, so a later change to another type can show
// the window through BringUp. Other commands go through and leave visible_ alone.
BOOL CDialogView::ShowWindow(int command) {
  if (command == SW_SHOW) {
    visible_ = 1;
    if (type_ == RKV_DLGTYPE_HIDEPROGRESS) command = SW_HIDE;
  } else if (command == SW_HIDE) {
    visible_ = 0;
  }
  return ::ShowWindow(window_, command);
}

// Type 0 stands for the current type. Returns 0 and does nothing while the last request was to
// hide, so a type change cannot bring back a window that was put away.
int CDialogView::BringUp(int type) {
  if (!visible_) return 0;
  if (type == 0) type = type_;
  if (type == RKV_DLGTYPE_PROGRESS) {
    ::ShowWindow(window_, SW_SHOWNOACTIVATE);
    // Going topmost and straight back lifts the window above the other ordinary windows without
    // keeping it there. SWP_NOACTIVATE leaves the keyboard with the program the user is working
    // in.
    const UINT flags = SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE;
    ::SetWindowPos(window_, HWND_TOPMOST, 0, 0, 0, 0, flags);
    ::SetWindowPos(window_, HWND_NOTOPMOST, 0, 0, 0, 0, flags);
  } else if (type == RKV_DLGTYPE_HIDEPROGRESS) {
    ::ShowWindow(window_, SW_HIDE);
  } else {
    ::ShowWindow(window_, SW_SHOW);
    ::SetForegroundWindow(window_);
  }
  return 1;
}

void CDialogView::OnDrawItem(int id, DRAWITEMSTRUCT* item) {
  for (int index : kViewOrder) View(index)->OnDrawItem(id, item);
}

void CDialogView::SetButtonViewItems(bool enable) {
  // The status message view holds none of these controls: the buttons the
  // user acts on stand in the button view.
  for (int id : {IDOK, IDC_SECOND_BUTTON}) {
    HWND item = ::GetDlgItem(window_, id);
    if (item) ::EnableWindow(item, enable);
  }
}

void CDialogView::SetStopSwitch(bool enable) {
  HWND stop = ::GetDlgItem(window_, IDC_JOB_CANCEL);
  if (stop) ::EnableWindow(stop, enable);
  SetButtonViewItems(enable);
  // Has to follow the EnableWindow calls, because KeepFocus tests the enabled state. Windows
  // leaves the focus on a control that was just disabled, where keys have no effect.
  KeepFocus();
}

void CDialogView::SetPauseSwitch(bool enable) {
  HWND pause = ::GetDlgItem(window_, IDC_JOB_PAUSE);
  if (pause) ::EnableWindow(pause, enable);
  KeepFocus();
}

void CDialogView::SetPopupButtonSwitch(bool enable) {
  SetButtonViewItems(enable);
  KeepFocus();
}

std::wstring CDialogView::CaptionPrefix() const { return common::ResourceString(resources_, IDS_STATUS_CAPTION); }

std::wstring CDialogView::MakeTitle() const {
  // The progress type passes an empty prefix and does not load the caption text. The namespace
  // picks the free function, as the bare name would find this member.
  return pellark::MakeTitle(type_, printer_, port_, type_ == RKV_DLGTYPE_PROGRESS ? std::wstring() : CaptionPrefix());
}

void CDialogView::RenewTitle(WPARAM sizeKind) {
  // Also takes off the progress prefix that ShowStatus puts on the caption while the window is
  // minimized.
  if (sizeKind == SIZE_RESTORED) ::SetWindowTextW(window_, MakeTitle().c_str());
}

void CDialogView::SetSupportState(bool htmHandled, bool targetFound) {
  // The support button is offered when there is something to open and the
  // shell can open it.
  support_.SetSupportButton(targetFound && htmHandled ? 1 : 0, targetFound ? 1 : 0);
}

void CDialogView::SetInkTankViewCtrl(int value) { support_.SetInkTankViewCtrl(value); }

void CDialogView::ToggleInkTankViewState() { support_.ToggleInkTankViewState(); }

void CDialogView::EnableInkOrder(int flag) {
  button_.EnableInkOrder(flag);
  progress_.EnableInkOrder(flag);
  KeepFocus();
}

void CDialogView::SetInkOrderText(const std::wstring& text) {
  button_.SetInkOrderText(text);
  progress_.SetInkOrderText(text);
}

HBRUSH CDialogView::OnCtlColorStatic(HDC dc, HWND control) { return maintenance_.OnCtlColor(dc, control); }

void CDialogView::ToggleTips(bool show) {
  // Both sides are compared as booleans. Asking for the present state costs neither a new layout
  // nor a registry write.
  if ((tips_.GetTipsShown() != 0) == show) return;
  tips_.SetTipsShown(show ? 1 : 0);
  Layout();
  CRegistryKey key(HKEY_CURRENT_USER, PrinterKey().c_str(), true, KEY_ALL_ACCESS);
  // When the key does not open, the change still holds for this window but is not stored for the
  // next Initialize.
  if (key.IsOpen()) key.SetDword(kDisplayTips, show ? 1 : 0);
}

void CDialogView::SetViewStatus(const CPrinterStatus* status, const CProgressInfo* job) {
  ShowStatus(status, job);
  // Called here and not inside ShowStatus, which has early returns: this way the focus is checked
  // on each of its paths.
  KeepFocus();
}

// Either pointer may be null. The views get both as they are, while the caption part needs a job
// and the button part needs a status.
void CDialogView::ShowStatus(const CPrinterStatus* status, const CProgressInfo* job) {
  CTraceScope trace(nullptr);
  for (int index : kViewOrder) {
    trace.Printf(L"CDialogView::SetViewStatus %d start", index);
    View(index)->SetViewStatus(status, job);
    trace.Printf(L"CDialogView::SetViewStatus %d exit", index);
  }
  if (type_ == RKV_DLGTYPE_PROGRESS && ::IsIconic(window_) && job) {
    ProgressJobInfo record{};
    // With a zero second value no prefix is built and the caption stays as it was.
    if (job->GetProgressData(&record, 1) && record.progress[1] != 0) {
      const std::wstring caption = ProgressCaptionPrefix(record.progress[0], record.progress[1]) + MakeTitle();
      ::SetWindowTextW(window_, caption.c_str());
    }
  }
  if (!status) return;
  ShownButtons next;
  if (!ButtonsForType(type_, status->Row().nButtons, status->Row().nExtraButton, status->ResetAvailable() != 0,
                      &next)) {
    return;
  }
  // The buttons and the close item are touched only when the set differs from shown_, so repeated
  // updates with the same status leave them alone.
  if (next != shown_) {
    trace.Printf(L"Button Condition Change");
    button_.SetButtons(static_cast<UINT>(next.buttons), static_cast<UINT>(next.extra));
    shown_ = next;
    HMENU menu = ::GetSystemMenu(window_, FALSE);
    if (menu) ::EnableMenuItem(menu, SC_CLOSE, shown_.buttons == kButtonsCloseOnly ? MF_ENABLED : MF_GRAYED);
  }
}

bool CDialogView::InkTankAgreesWithSupport() {
  // The two values are ints, so each is reduced to shown or not shown before they are compared.
  return (inkTank_.IsVisible() != 0) == (support_.GetInkTankViewState() != 0);
}

// Reads type_ and shown_, so both must already hold their new values when this is called.
void CDialogView::ApplySystemMenu() {
  const TypeSetup setup = SetupForType(type_);
  HMENU menu = ::GetSystemMenu(window_, FALSE);
  if (menu) {
    const bool closeGrayed = setup.closeGrayedAlways || shown_.buttons != kButtonsCloseOnly;
    ::EnableMenuItem(menu, SC_CLOSE, closeGrayed ? MF_GRAYED : MF_ENABLED);
    ::EnableMenuItem(menu, SC_MINIMIZE, setup.minimizeGrayed ? MF_GRAYED : MF_ENABLED);
  }
  LONG_PTR style = ::GetWindowLongPtrW(window_, GWL_STYLE);
  style = setup.minimizeBox ? (style | WS_MINIMIZEBOX) : (style & ~static_cast<LONG_PTR>(WS_MINIMIZEBOX));
  ::SetWindowLongPtrW(window_, GWL_STYLE, style);
}

int CDialogView::ChangeDialogType(int type) {
  CTraceScope trace(L"CDialogView::ChangeDialogType");
  const int previous = type_;
  // The same type is still worked through when the ink tank view does not match the support view's
  // setting. That is how a toggled ink tank gets shown or hidden: toggle the state, then ask for
  // the current type again.
  if (type == type_ && InkTankAgreesWithSupport()) return previous;
  // A focus of last resort is not carried into the new type: hiding it would
  // hand the focus to whatever the dialog manager picks.
  const bool lastResortHeld = lastResort_ && ::GetFocus() == lastResort_;
  // Set before anything else, because MakeTitle, ApplySystemMenu and ShowWindow read the type from
  // here and not from the argument.
  type_ = type;
  ::SetWindowTextW(window_, MakeTitle().c_str());

  const TypeSetup setup = SetupForType(type);
  // Must come before SetButtons and ApplySystemMenu below, which both work from shown_.buttons.
  if (setup.setButtons && type != RKV_DLGTYPE_POPUP && shown_.buttons == 1601) shown_.buttons = kButtonsCloseOnly;
  status_.SetMode(setup.views[kStatusView].typeSetting);
  support_.SetMode(setup.views[kSupportView].typeSetting);
  inkTank_.SetMode(setup.views[kInkTankView].typeSetting);
  button_.SetMode(setup.views[kButtonView].typeSetting);
  for (int index : kViewOrder) {
    const ViewSetup& v = setup.views[index];
    bool show = v.show;
    // For types that leave the ink tank to the support view, its setting replaces the table's
    // `show`.
    if (index == kInkTankView && setup.inkTankBySupport) show = support_.GetInkTankViewState() != 0;
    CBaseView* view = View(index);
    view->ShowWindow(show ? 1 : 0);
    view->EnableWindow(v.enable ? 1 : 0);
  }
  if (setup.setButtons) button_.SetButtons(static_cast<UINT>(shown_.buttons), static_cast<UINT>(shown_.extra));
  ApplySystemMenu();

  trace.Printf(L"Dialog type : %ls", DialogTypeLogName(type));
  if (::IsIconic(window_)) ::ShowWindow(window_, SW_RESTORE);
  if (type != RKV_DLGTYPE_DETAIL && inkInfo_->IsOpen()) inkInfo_->Close();
  // Follows the loop, since only visible views get room, and precedes BringUp, so that the window
  // comes forward at its new size.
  Layout();
  BringUp(type);
  if (type != RKV_DLGTYPE_PROGRESS) button_.SetDefaultFocus();
  // The last-resort control may have been hidden above, with the focus moved on by the system. If
  // the window is active, the first open button gets it; with none open, KeepFocus makes the
  // choice.
  if (lastResortHeld && ::GetActiveWindow() == window_) {
    if (HWND button = button_.FirstOpenButton()) ::SetFocus(button);
  }
  KeepFocus();
  return previous;
}

void CDialogView::KeepFocus() {
  // Only the active window's focus is the keyboard's; an inactive one gets
  // its focus back as it is activated (FocusAside, then this).
  if (!window_ || ::GetActiveWindow() != window_) return;
  HWND focus = ::GetFocus();
  // Example: with no button open, the focus sits on lastResort_ and stays there call after call.
  // Once Close opens, `usable` no longer suffices and the focus moves to Close. The next call
  // finds the focus elsewhere and clears lastResort_ here.
  if (focus != lastResort_) lastResort_ = nullptr;  // the user moved it on
  HWND button = button_.FirstOpenButton();
  const bool usable = focus && focus != window_ && ::IsChild(window_, focus) && ::IsWindowVisible(focus) &&
                      ::IsWindowEnabled(focus);
  // A focus of last resort goes back to the button view once a button there
  // opens again (the paper is loaded: Close).
  if (usable && !(lastResort_ && button)) return;
  HWND next = button;
  // No button open (a "Cancel" that greyed itself while the state that
  // asked for it stays): the first control in tab order that takes the
  // focus, so that the keyboard still reaches the window.
  for (HWND c = next ? nullptr : ::GetWindow(window_, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT)) {
    if (TakesFocus(static_cast<uint32_t>(::GetWindowLongW(c, GWL_STYLE)), ::IsWindowVisible(c) != FALSE,
                   ::IsWindowEnabled(c) != FALSE)) {
      next = c;
      lastResort_ = c;
      break;
    }
  }
  // When no control takes the focus, it stays where it is.
  if (next) ::SetFocus(next);
}

// Stacks the visible views from the top; a hidden one takes no room. With a frame of 3, a caption
// of 22 and two visible views 100 and 60 high, they go to y = 25 and 125, y ends at 185 and the
// window becomes 188 high.
void CDialogView::Layout() {
  const int frame = FrameHeight();
  int y = frame + CaptionHeight();
  for (int index : kViewOrder) {
    CBaseView* view = View(index);
    if (!view->IsVisible()) continue;
    view->Move(frame, y);
    int w = 0, h = 0;
    view->GetSize(&w, &h);
    y += h;
  }
  height_ = y + frame;
  RECT r{};
  ::GetWindowRect(window_, &r);
  // The width is read back from the window and kept: the views' widths in `w` do not count, only
  // their heights change the size.
  width_ = r.right - r.left;
  ::SetWindowPos(window_, nullptr, 0, 0, width_, height_, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  ::InvalidateRect(window_, nullptr, TRUE);
  ::UpdateWindow(window_);
}

}  // namespace pellark
