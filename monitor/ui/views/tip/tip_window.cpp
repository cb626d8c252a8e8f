/*
 * Shows the tips of a TipList in the dialog's controls and rotates them by a timer. Initialize
 * loads the list, measures the band and puts up the first tip; ShowWindow then starts or stops the
 * timer, whose ticks reach OnTipTimer. SetViewStatus feeds printer and job state into the list,
 * can change the tip at once and leaves the job time for the next ticks. Changing a tip takes
 * ChangeNextTip, which only moves the index, then ShowCurrentTip, which writes the text.
 */
#include "monitor/ui/views/tip/tip_view.h"

#include "monitor/core/context/monitor_context.h"
#include "monitor/core/progress/progress_info.h"
#include "monitor/core/status/printer_status.h"
#include "monitor/core/trace/trace_log.h"
#include "monitor/resources/resource_ids.h"
#include "monitor/ui/views/base/view_model.h"
#include "monitor/ui/views/ink_tank/ink_tank_model.h"

namespace pellark {
namespace {

constexpr UINT kTipPeriodMs = 3000;
constexpr int kTicksPerTip = 5;
constexpr uint32_t kJobEndingSeconds = 14;
constexpr int kTipControls[] = {IDC_TIP_TEXT, IDC_TIP_HELP, IDC_TIP_ICON};

// Bit 4i of the warning mask: the low-ink warning of tank i.
bool AnyLowInkWarning(uint64_t mask) {
  // Tank 2, for example, tests bit 8; other bits of the mask do not count as low ink.
  for (int i = 0; i < kInkMeters; ++i) {
    if (mask & (uint64_t{1} << (4 * i))) return true;
  }
  return false;
}

}  // namespace

CTipView::CTipView() : tipStatic_(*this) {}

CTipView::~CTipView() { StopTimer(); }

int CTipView::Initialize(HWND dialog, HMODULE module, const ViewParameters* parameters) {
  CBaseView::Initialize(dialog, module, parameters);
  // An empty text counts as not loaded, so a blank string keeps its pair out of the list.
  tips_.Load([this](int id, std::wstring* out) {
    *out = Text(id);
    return !out->empty();
  });
  if (HWND icon = Item(IDC_TIP_ICON)) {
    // LR_SHARED leaves the icon to the system, so the view must not destroy it.
    HICON help = static_cast<HICON>(
        ::LoadImageW(GetMonitorContext().GetBitmapModule(), MAKEINTRESOURCEW(IDI_HELP), IMAGE_ICON, 0, 0, LR_SHARED));
    if (help) ::SendMessageW(icon, STM_SETICON, reinterpret_cast<WPARAM>(help), 0);
  }
  tipStatic_.Attach(Item(IDC_TIP_TEXT));
  const int anchorTop = ScreenRect(Item(IDC_MARK_TIPS)).top;
  LayoutFromMarkers(IDC_MARK_TIPS, IDC_MARK_PROGRESS);
  fullHeight_ = rect_.bottom - rect_.top;
  // Collapsed, the band ends where the tip text begins.
  collapsedHeight_ = ScreenRect(Item(IDC_TIP_TEXT)).top - anchorTop;
  CheckSwitch();
  ChangeNextTip();
  ShowCurrentTip();
  countdown_ = kTicksPerTip;
  return 1;
}

void CTipView::ShowCurrentTip() {
  if (HWND text = Item(IDC_TIP_TEXT)) ::SetWindowTextW(text, GetTipString().c_str());
}

void CTipView::ChangeNextTip() {
  CTraceScope trace(L"CTipView::ChangeNextTip");
  trace.Printf(L"m_iNowIndex = %d\n", tips_.Current());
  tips_.Next();
}

std::wstring CTipView::GetTipString() const {
  CTraceScope trace(L"CTipView::GetTipString");
  const TipPair* pair = tips_.CurrentPair();
  return pair ? Text(pair->text) : std::wstring();
}

int32_t CTipView::GetTipHelpId() const {
  const TipPair* pair = tips_.CurrentPair();
  return pair ? ParseTipNumber(Text(pair->help)) : 0;
}

void CTipView::StartTimer() {
  HWND text = Item(IDC_TIP_TEXT);
  // The timer_ test keeps a repeated ShowWindow from restarting the running period. If SetTimer
  // fails, timer_ stays false and a later call tries again.
  if (text && !timer_) timer_ = ::SetTimer(text, kTipTimerId, kTipPeriodMs, nullptr) != 0;
}

// Also drops the current tip, even when no timer runs: the next ChangeNextTip starts again from
// the first tip. The text already in the control is left as it is.
void CTipView::StopTimer() {
  if (timer_) {
    if (HWND text = Item(IDC_TIP_TEXT)) ::KillTimer(text, kTipTimerId);
  }
  timer_ = false;
  tips_.Clear();
}

void CTipView::OnTipTimer() {
  // From 5, the first four ticks only count down and the fifth gets past this line.
  if (--countdown_ > 0) return;
  // A job time of 14 or less holds the tip on screen; the countdown still restarts, so the next
  // check comes five ticks later.
  if (!(jobTimePresent_ && jobTime_ <= kJobEndingSeconds)) {
    ChangeNextTip();
    ShowCurrentTip();
  }
  countdown_ = kTicksPerTip;
}

LRESULT CTipView::TipStatic::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_TIMER && wParam == kTipTimerId) view_.OnTipTimer();
  return CallPrevious(message, wParam, lParam);
}

int CTipView::EnableWindow(int enable) {
  EnableItem(IDC_TIPS_SWITCH, enable != 0);
  for (int id : kTipControls) EnableItem(id, TipControlEnabled(id, enable != 0, tipsShown_ != 0, helpFile_));
  if (dialog_ && ::IsWindow(dialog_)) {
    if (HWND tipsSwitch = Item(IDC_TIPS_SWITCH)) ::SetFocus(tipsSwitch);
  }
  return CBaseView::EnableWindow(enable);
}

int CTipView::ShowWindow(int show) {
  // The line goes with the band: left where the template puts it, it would
  // cross the bands that other layouts lay out there.
  ShowItem(IDC_TIP_LINE, show != 0);
  ShowItem(IDC_TIPS_SWITCH, show != 0);
  for (int id : kTipControls) ShowItem(id, show && tipsShown_);
  // The timer depends on the view alone, not on tipsShown_: tips keep rotating while their
  // controls are hidden.
  if (show) {
    StartTimer();
  } else {
    StopTimer();
  }
  return CBaseView::ShowWindow(show);
}

void CTipView::GetSize(int* width, int* height) {
  if (width) *width = rect_.right - rect_.left;
  if (height) *height = tipsShown_ ? fullHeight_ : collapsedHeight_;
}

int CTipView::Move(int x, int y) {
  const int dx = x - origin_.x;
  const int dy = y - origin_.y;
  const int ids[] = {IDC_TIP_LINE, IDC_TIPS_SWITCH, IDC_TIP_TEXT, IDC_TIP_HELP, IDC_TIP_ICON};
  MoveItems(ids, 5, dx, dy);
  if (linked_) {
    const int jobIds[] = {IDC_JOB_CANCEL, IDC_JOB_PAUSE, IDC_JOB_INK_ORDER};
    MoveItems(jobIds, 3, dx, dy);
  }
  // The shifts above are relative to the stored origin, so it must be updated last: going from y
  // 200 to 260 shifts by 60, and repeating the same call shifts by 0.
  origin_ = ViewPoint{x, y};
  return 1;
}

void CTipView::SetTipsShown(int flag) {
  // Compared as truth values, so 1 and 5 are the same state and change nothing.
  if ((flag != 0) == (tipsShown_ != 0)) return;
  tipsShown_ = flag != 0;
  for (int id : kTipControls) {
    EnableItem(id, TipControlEnabled(id, enabled_ != 0, tipsShown_ != 0, helpFile_));
    ShowItem(id, tipsShown_ && visible_);
  }
  CheckSwitch();
}

void CTipView::SetHelpFile(bool found) {
  helpFile_ = found;
  EnableItem(IDC_TIP_HELP, TipControlEnabled(IDC_TIP_HELP, enabled_ != 0, tipsShown_ != 0, helpFile_));
}

void CTipView::CheckSwitch() const {
  // The switch checks itself when clicked; set here, it also shows the
  // state it was given (the stored one when the window opens).
  if (HWND tipsSwitch = Item(IDC_TIPS_SWITCH)) {
    ::SendMessageW(tipsSwitch, BM_SETCHECK, tipsShown_ ? BST_CHECKED : BST_UNCHECKED, 0);
  }
}

int CTipView::SetViewStatus(const CPrinterStatus* status, const CProgressInfo* job) {
  CTraceScope trace(L"CTipView::SetViewStatus");
  ProgressJobInfo record{};
  StatusBuff buff{};
  // Without a job, a status or either one's data, the tips and the stored job values stay as they
  // were.
  if (!job || !status || !job->GetProgressData(&record, 0) || !status->GetStatusBuff(&buff)) return 1;
  // There are three outcomes: both masks zero removes the low-ink tip, a low-ink warning bit adds
  // it, and anything else, such as a warning mask of 2, leaves it as it is.
  if (buff.qwInkStateMask == 0 && buff.qwInkWarningMask == 0) {
    tips_.SetLowInk(false);
  } else if (AnyLowInkWarning(buff.qwInkWarningMask)) {
    tips_.SetLowInk(true);
  }
  const bool logo = LogoError(buff.dwLogoFlagWord);
  if (logo != tips_.NonGenuineListed()) {
    tips_.SetNonGenuine(logo);
    // StopTimer clears the index, so the change that follows picks the first tip. A newly listed
    // non-genuine tip sits at the front and therefore shows at once, for a full countdown.
    StopTimer();
    ChangeNextTip();
    ShowCurrentTip();
    countdown_ = kTicksPerTip;
    if (visible_) StartTimer();
  }
  // The first status only records its job id. After that, going from job 7 to 8 or from 0 to 9
  // changes the tip, while going from 8 to 0 does not.
  if (updated_ && record.dwJobId != lastJobId_ && record.dwJobId != 0) {
    ChangeNextTip();
    ShowCurrentTip();
    countdown_ = kTicksPerTip;
  }
  jobTimePresent_ = record.jobTimePresent;
  jobTime_ = record.jobTimePresent ? record.jobTime : 0;
  lastJobId_ = record.dwJobId;
  updated_ = true;
  return 1;
}

}  // namespace pellark
