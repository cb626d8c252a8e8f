/*
 * Runs the job band of the status dialog. Initialize attaches the owner-drawn controls, puts them
 * in an empty start state and records the band's rectangle and origin, from which Move works out
 * its offsets. SetViewStatus fetches a job record and hands it to Show, which compares it with the
 * remembered paper codes and the caption on the pause button, so that unchanged parts are not
 * written again. The last job id and the view's enabled state decide when a new job's buttons are
 * switched on.
 */
#include "monitor/ui/views/progress/progress_view.h"

#include <cstring>

#include "monitor/core/context/monitor_context.h"
#include "monitor/core/progress/progress_info.h"
#include "monitor/resources/resource_ids.h"
#include "monitor/ui/owner_drawn/fitted_text.h"
#include "monitor/ui/owner_drawn/palette.h"
#include "monitor/ui/views/base/view_model.h"
#include "monitor/ui/views/progress/progress_model.h"

namespace pellark {
namespace {

// These follow the view when it is enabled or shown. The ink-order button is handled apart from
// them, since showing it has a further condition.
constexpr int kFollowControls[] = {IDC_JOB_HEADER, IDC_JOB_DOCUMENT, IDC_JOB_SHEETS, IDC_JOB_TIME_LEFT,
                                   IDC_JOB_PICTURE, IDC_JOB_BAR, IDC_JOB_PROPERTIES, IDC_JOB_CANCEL, IDC_JOB_PAUSE};
// The header is left out, so the control state calls refuse it although it follows the view.
constexpr int kStateControls[] = {IDC_JOB_DOCUMENT, IDC_JOB_SHEETS, IDC_JOB_TIME_LEFT, IDC_JOB_PICTURE,
                                  IDC_JOB_BAR, IDC_JOB_PROPERTIES, IDC_JOB_CANCEL, IDC_JOB_PAUSE};

bool IsStateControl(int id) {
  for (int known : kStateControls) {
    if (known == id) return true;
  }
  return false;
}

// Stops at kProgressTextChars, so a field filled to its end without a terminating null is not read
// past that length.
std::wstring Bounded(const wchar_t* text) { return std::wstring(text, ::wcsnlen(text, kProgressTextChars)); }

}  // namespace

int CProgressView::Initialize(HWND dialog, HMODULE module, const ViewParameters* parameters) {
  CBaseView::Initialize(dialog, module, parameters);
  const HMODULE bitmaps = GetMonitorContext().GetBitmapModule();
  header_.Attach(Item(IDC_JOB_HEADER), FALSE);
  header_.SetModule(bitmaps);
  header_.SetSize(120, 42);
  header_.SetBitmap(IDB_HEADER);
  picture_.Attach(Item(IDC_JOB_PICTURE), FALSE);
  picture_.SetModule(bitmaps);
  bar_.Attach(Item(IDC_JOB_BAR));
  inkOrder_.Attach(Item(IDC_JOB_INK_ORDER));
  inkOrder_.SetBackColor(kInkOrderYellow);
  inkOrder_.SetTextId(IDS_INK_ORDER, module);
  inkOrder_.SetFontWeight(FW_BOLD);
  inkOrder_.ApplyFont(nullptr);
  bar_.SetBarColor(::GetSysColor(COLOR_ACTIVECAPTION), FALSE);
  bar_.SetBackColor(RGB(255, 255, 255), FALSE);
  for (int id : {IDC_JOB_DOCUMENT, IDC_JOB_SHEETS, IDC_JOB_PROPERTIES, IDC_JOB_TIME_LEFT}) {
    if (HWND control = Item(id)) ::SetWindowTextW(control, L"");
  }
  bar_.SetRange(0, 100, FALSE);
  bar_.SetPos(0, TRUE);
  const int frame = ::GetSystemMetrics(SM_CYDLGFRAME);
  const ViewRect d = ScreenRect(dialog);
  const int markTop = ScreenRect(Item(IDC_MARK_PROGRESS)).top;
  // Left and right are inset by the dialog frame, and the bottom is the distance from the progress
  // mark to the dialog's lower edge less the frame. With a dialog 600 high, the mark 400 below its
  // top and a frame of 3, the bottom is 197.
  rect_ = ViewRect{frame, 0, (d.right - d.left) - frame, d.bottom - markTop - frame};
  origin_ = ViewPoint{frame, markTop - d.top};
  const int32_t frames[] = {IDB_JOB_FRAME_FIRST, IDB_JOB_FRAME_FIRST + 1, IDB_JOB_FRAME_LAST};
  picture_.SetSize(111, 88);
  picture_.SetFrames(3, frames);
  return 1;
}

int CProgressView::EnableWindow(int enable) {
  for (int id : kFollowControls) EnableItem(id, enable != 0);
  EnableItem(IDC_JOB_INK_ORDER, enable != 0);
  return CBaseView::EnableWindow(enable);
}

int CProgressView::ShowWindow(int show) {
  for (int id : kFollowControls) ShowItem(id, show != 0);
  // The flag is read only here, so EnableInkOrder takes effect at the next ShowWindow call.
  ShowItem(IDC_JOB_INK_ORDER, show != 0 && inkOrderEnabled_);
  return CBaseView::ShowWindow(show);
}

int CProgressView::Move(int x, int y) {
  const int ids[] = {IDC_JOB_HEADER, IDC_JOB_DOCUMENT, IDC_JOB_SHEETS, IDC_JOB_TIME_LEFT,
                     IDC_JOB_PICTURE, IDC_JOB_BAR, IDC_JOB_PROPERTIES};
  // The offset counts from the last origin, so moving to the same place twice shifts nothing the
  // second time. The 7 must match the number of ids.
  MoveItems(ids, 7, x - origin_.x, y - origin_.y);
  origin_ = ViewPoint{x, y};
  return 1;
}

int CProgressView::SetViewStatus(const CPrinterStatus*, const CProgressInfo* job) {
  ProgressJobInfo record{};
  // Without a job or a usable record the band keeps its contents and lastJobId_ stays, yet the
  // call still reports 1.
  if (!job || !job->GetProgressData(&record, 0)) return 1;
  // Must run before the buttons are enabled below, because its caption step tests whether the
  // pause button is still disabled.
  Show(record);
  // A new job's record makes its job buttons usable while the view is.
  if (record.dwJobId != 0 && record.dwJobId != lastJobId_ && enabled_) {
    EnableItem(IDC_JOB_CANCEL, true);
    EnableItem(IDC_JOB_PAUSE, true);
  }
  // Stored even while the view is disabled; EnableWindow switches both job buttons on itself
  // later.
  lastJobId_ = record.dwJobId;
  return 1;
}

void CProgressView::Show(const ProgressJobInfo& record) {
  SetFittedText(Item(IDC_JOB_DOCUMENT), Bounded(record.szDocument));
  if (HWND sheets = Item(IDC_JOB_SHEETS)) {
    ::SetWindowTextW(sheets, SheetsText(Text(IDS_JOB_SHEETS), record.sheets[0], record.sheets[1]).c_str());
  }
  if (std::memcmp(paperCodes_, record.paperCodes, sizeof paperCodes_) != 0) {
    const std::wstring text = PropertyText(Text(IDS_MEDIA_TYPE_LABEL), Bounded(record.MediaType),
                                           Text(IDS_PAPER_SIZE_LABEL), Bounded(record.PaperSize));
    HWND properties = Item(IDC_JOB_PROPERTIES);
    if (properties && ItemText(IDC_JOB_PROPERTIES) != text) {
      ::SetWindowTextW(properties, text.c_str());
      ::HideCaret(properties);
    }
    // Remembered even if the control already had this text, so the next record with the same codes
    // skips building it.
    std::memcpy(paperCodes_, record.paperCodes, sizeof paperCodes_);
  }
  if (HWND time = Item(IDC_JOB_TIME_LEFT)) {
    const std::wstring text = RemainingTimeText(record.jobTimePresent != 0, record.jobTime,
                                                Text(IDS_JOB_MINUTES_LEFT), Text(IDS_JOB_SECONDS_LEFT));
    ::SetWindowTextW(time, text.c_str());
  }
  const BarUpdate bar = ProgressBar(record.progress[0], record.progress[1]);
  if (bar.change) {
    bar_.SetRange(bar.minimum, bar.maximum, FALSE);
    bar_.SetPos(bar.position, TRUE);
  }
  const bool paused = (record.dwJobStatus & kJobPausedBit) != 0;
  const std::wstring caption = Text(paused ? IDS_JOB_RESUME : IDS_JOB_PAUSE);
  HWND pause = Item(IDC_JOB_PAUSE);
  // The caption on the button doubles as the memory of the pause state: a second paused record
  // finds the resume caption in place and leaves badge and focus alone.
  if (pause && ItemText(IDC_JOB_PAUSE) != caption) {
    ::SetWindowTextW(pause, caption.c_str());
    if (paused) {
      const PictureBadge badge{IDI_JOB_PAUSED, 32, 0, 32, 32, 1};
      picture_.SetBadge(&badge);
    } else {
      picture_.SetBadge(nullptr);
    }
    HWND cancel = Item(IDC_JOB_CANCEL);
    // A pause button that is disabled while cancel is usable comes back once the caption changes,
    // and takes the focus. If cancel or the whole view is disabled, it stays off.
    if (!::IsWindowEnabled(pause) && cancel && ::IsWindowEnabled(cancel) && enabled_) {
      ::EnableWindow(pause, TRUE);
      ::SetFocus(pause);
    }
  }
}

void CProgressView::OnDrawItem(int id, DRAWITEMSTRUCT* item) {
  if (id == IDC_JOB_INK_ORDER && item) inkOrder_.DrawItem(*item);
}

// The value for an unknown id is 0xFFFF, which a caller can tell from real flags such as 3.
uint16_t CProgressView::GetControlState(int id) { return IsStateControl(id) ? ItemState(id) : kNoSuchControlState; }

int CProgressView::SetControlState(int id, uint16_t flags) {
  if (!IsStateControl(id)) return 0;
  SetItemState(id, flags);
  return 1;
}

void CProgressView::SetInkOrderText(const std::wstring& text) {
  inkOrder_.SetText(text);
  if (HWND button = Item(IDC_JOB_INK_ORDER)) ::SetWindowTextW(button, text.c_str());
}

}  // namespace pellark
