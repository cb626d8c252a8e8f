/*
 * Drives the status band's controls from three inputs: the layout measured once at start, the
 * current mode and the last status received. Initialize has to run first, since Move, SetMode and
 * SetViewStatus work from the rectangles, origin and attached pictures it sets up. SetViewStatus
 * fills in texts and pictures and refreshes help_, which EnableWindow and ShowWindow then read
 * through Apply, together with mode_. The message has two prepared places, and the mode picks
 * between them.
 */
#include "monitor/ui/views/status/status_view.h"

#include "monitor/core/context/monitor_context.h"
#include "monitor/core/progress/progress_info.h"
#include "monitor/core/status/printer_status.h"
#include "monitor/resources/resource_ids.h"
#include "monitor/ui/owner_drawn/fitted_text.h"
#include "monitor/ui/views/base/view_model.h"

namespace pellark {
namespace {

constexpr int kStatusControls[] = {IDC_STATUS_HEADER, IDC_STATUS_MESSAGE, IDC_STATUS_PICTURE, IDC_STATUS_TITLE,
                                   IDC_STATUS_HELP_ICON, IDC_STATUS_HELP, IDC_STATUS_JOB_NAME};

// A control's screen rectangle in the dialog's client coordinates, as the
// layout reckons them (frame and caption taken off).
RECT ClientRect(HWND control, const ViewRect& dialog) {
  const ViewRect r = ScreenRect(control);
  const int frame = ::GetSystemMetrics(SM_CYDLGFRAME);
  const int caption = ::GetSystemMetrics(SM_CYCAPTION);
  // With a frame of 3 and a caption of 20, a control at screen (120, 160) in a dialog at (100,
  // 100) comes out at left 17, top 37.
  return RECT{r.left - dialog.left - frame, r.top - dialog.top - frame - caption, r.right - dialog.left - frame,
              r.bottom - dialog.top - frame - caption};
}

}  // namespace

int CStatusView::Initialize(HWND dialog, HMODULE module, const ViewParameters* parameters) {
  CBaseView::Initialize(dialog, module, parameters);
  const HMODULE bitmaps = GetMonitorContext().GetBitmapModule();
  header_.Attach(Item(IDC_STATUS_HEADER), FALSE);
  header_.SetModule(bitmaps);
  header_.SetSize(120, 42);
  header_.SetBitmap(IDB_HEADER);
  picture_.Attach(Item(IDC_STATUS_PICTURE), FALSE);
  picture_.SetModule(bitmaps);
  if (HWND icon = Item(IDC_STATUS_HELP_ICON)) {
    // LR_SHARED leaves the icon to the system, so the view must not destroy it.
    HICON help = static_cast<HICON>(::LoadImageW(bitmaps, MAKEINTRESOURCEW(IDI_HELP), IMAGE_ICON, 0, 0, LR_SHARED));
    if (help) ::SendMessageW(icon, STM_SETICON, reinterpret_cast<WPARAM>(help), 0);
  }
  const ViewRect d = ScreenRect(dialog);
  messageA_ = ClientRect(Item(IDC_STATUS_MESSAGE), d);
  messageB_ = messageA_;
  // The second place keeps the sides and bottom but starts level with the picture, giving mode 2 a
  // taller message.
  messageB_.top = ClientRect(Item(IDC_STATUS_PICTURE), d).top;
  const int frame = ::GetSystemMetrics(SM_CYDLGFRAME);
  const int caption = ::GetSystemMetrics(SM_CYCAPTION);
  if (HWND marker = Item(IDC_MARK_SUPPORT)) {
    // Counted from the dialog's outer corner, frame and caption included, unlike the message
    // rectangles, which are in client coordinates.
    rect_ = ViewRect{frame, frame + caption, (d.right - d.left) - frame, ScreenRect(marker).top - d.top};
    ::ShowWindow(marker, SW_HIDE);
  }
  origin_ = ViewPoint{frame, frame + caption};
  if (HWND title = Item(IDC_STATUS_TITLE)) {
    HDC dc = ::GetDC(dialog);
    // Twelve points in pixels: 16 at 96 dpi, 20 at 120. The minus sign asks for character height,
    // not cell height.
    const int height = -::MulDiv(12, dc ? ::GetDeviceCaps(dc, LOGPIXELSY) : 96, 72);
    if (dc) ::ReleaseDC(dialog, dc);
    LOGFONTW font{};
    // Only the height of the title's own font changes. The control does not take ownership of the
    // new font, so titleFont_ must hold it while the title is in use.
    HFONT current = reinterpret_cast<HFONT>(::SendMessageW(title, WM_GETFONT, 0, 0));
    if (current && ::GetObjectW(current, sizeof font, &font)) {
      font.lfHeight = height;
      titleFont_.reset(::CreateFontIndirectW(&font));
    } else {
      titleFont_.reset(::CreateFontW(height, 0, 0, 0, FW_DONTCARE, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                                     OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, PROOF_QUALITY, FF_ROMAN, L""));
    }
    ::SendMessageW(title, WM_SETFONT, reinterpret_cast<WPARAM>(titleFont_.get()), FALSE);
  }
  return 1;
}

void CStatusView::Apply(bool on, bool show) {
  for (int id : kStatusControls) {
    const bool state = StatusControlOn(id, on, help_ != 0, mode_);
    if (show) {
      ShowItem(id, state);
    } else {
      EnableItem(id, state);
    }
  }
}

int CStatusView::EnableWindow(int enable) {
  Apply(enable != 0, false);
  return CBaseView::EnableWindow(enable);
}

int CStatusView::ShowWindow(int show) {
  Apply(show != 0, true);
  return CBaseView::ShowWindow(show);
}

int CStatusView::Move(int x, int y) {
  const int dx = x - origin_.x;
  // The stored message rectangles shift along with the controls; otherwise the next mode change
  // would put the message back at its old place.
  const int dy = y - origin_.y;
  ::OffsetRect(&messageA_, dx, dy);
  ::OffsetRect(&messageB_, dx, dy);
  const int ids[] = {IDC_STATUS_MESSAGE, IDC_STATUS_HEADER, IDC_STATUS_TITLE, IDC_STATUS_PICTURE,
                     IDC_STATUS_HELP_ICON, IDC_STATUS_HELP};
  MoveItems(ids, 6, dx, dy);
  origin_ = ViewPoint{x, y};
  return 1;
}

void CStatusView::PlaceMessage() {
  HWND message = Item(IDC_STATUS_MESSAGE);
  if (!message) return;
  const RECT& r = mode_ == 2 ? messageB_ : messageA_;
  ::MoveWindow(message, r.left, r.top, r.right - r.left, r.bottom - r.top, TRUE);
}

int CStatusView::SetMode(int mode) {
  if (!StatusModeAccepted(mode)) return 0;
  // Setting the same mode again keeps the job name; a real change empties it until the next
  // SetViewStatus.
  if (mode == mode_) return 1;
  mode_ = mode;
  HWND job = Item(IDC_STATUS_JOB_NAME);
  SetFittedText(job, L"");
  if (job) {
    ::EnableWindow(job, enabled_ ? TRUE : FALSE);
    ::ShowWindow(job, visible_ ? SW_SHOW : SW_HIDE);
    if (mode == 2) {
      ::ShowWindow(job, SW_HIDE);
      ::EnableWindow(job, FALSE);
    }
  }
  PlaceMessage();
  return 1;
}

int CStatusView::SetViewStatus(const CPrinterStatus* status, const CProgressInfo* job) {
  // Zeroed so that a call without a job has job id 0 and ends with an empty name.
  ProgressJobInfo record{};
  if (job) job->GetProgressData(&record, 0);
  if (!status) return 1;
  std::wstring message;
  status->MakeSubMessage(message);
  // Compared with the last text written here, not with the control, so text set from elsewhere
  // stays until the message changes.
  if (message != message_) {
    if (HWND control = Item(IDC_STATUS_MESSAGE)) ::SetWindowTextW(control, message.c_str());
    message_ = message;
  }
  DisplayClassRow row{};
  status->GetDisplayClass(&row);
  picture_.SetSize(111, 88);
  picture_.SetBitmap(row.nLevel);
  // Must come before RememberIcon: with 758 remembered and a flagged row of icon 760 it restarts,
  // but had 760 been stored first, the change would go unseen.
  const bool restart = BlinkRestart(blink_, row);
  picture_.SetOverlayIcon(row.nAnimationId, restart ? TRUE : FALSE);
  std::wstring title;
  status->GetStatusMessage(title);
  if (HWND control = Item(IDC_STATUS_TITLE)) ::SetWindowTextW(control, title.c_str());
  RememberIcon(blink_, row);
  TroubleDialogInfo trouble;
  help_ = status->GetTroubleDialogInfo(&trouble) != 0 ? 1 : 0;
  // While the view is hidden the help controls stay off, yet help_ keeps the answer for the next
  // ShowWindow.
  const bool help = help_ && visible_;
  EnableItem(IDC_STATUS_HELP, help);
  ShowItem(IDC_STATUS_HELP, help);
  EnableItem(IDC_STATUS_HELP_ICON, help);
  ShowItem(IDC_STATUS_HELP_ICON, help);
  // Ends the name even if it fills the whole buffer, since the string is built up to the first
  // zero.
  record.szDocument[kProgressTextChars - 1] = L'\0';
  SetFittedText(Item(IDC_STATUS_JOB_NAME), record.dwJobId != 0 ? std::wstring(record.szDocument) : std::wstring());
  return 1;
}

uint16_t CStatusView::GetControlState(int id) { return IsStatusStateControl(id) ? ItemState(id) : kNoSuchControlState; }

int CStatusView::SetControlState(int id, uint16_t flags) {
  if (!IsStatusStateControl(id)) return 0;
  // The flags hold until a later enable, show or status update decides this control again.
  SetItemState(id, flags);
  return 1;
}

}  // namespace pellark
