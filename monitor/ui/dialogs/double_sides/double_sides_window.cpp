// The double-sided printing prompt's window: placement beside the status
// window, the right-to-left text, the two answers and the notices.
#include <windows.h>

#include <richedit.h>
#include <windowsx.h>

#include "common/win32/library_loader.h"
#include "common/win32/resource_string.h"
#include "monitor/core/context/monitor_context.h"
#include "monitor/core/progress/progress_types.h"
#include "monitor/core/trace/trace_log.h"
#include "monitor/resources/resource_ids.h"
#include "monitor/ui/dialogs/double_sides/double_sides_dialog.h"
#include "monitor/ui/dialogs/double_sides/double_sides_model.h"

namespace pellark {
namespace {

// The client y of the right-to-left control; only its x is worked out from the client width.
constexpr int kRtlTop = 150;

// One strong right-to-left character is enough. Empty text and a failed classification both count
// as left to right.
bool HasRightToLeftCharacter(const std::wstring& text) {
  if (text.empty()) return false;
  std::vector<WORD> types(text.size());
  if (!::GetStringTypeExW(LOCALE_SYSTEM_DEFAULT, CT_CTYPE2, text.c_str(), static_cast<int>(text.size()),
                          types.data())) {
    return false;
  }
  for (WORD type : types) {
    // CT_CTYPE2 gives each character a single class, not a set of flags, so the test is for
    // equality.
    if (type == C2_RIGHTTOLEFT) return true;
  }
  return false;
}

}  // namespace

// The RichEdit library comes from the system folder only: a bare name is
// never looked for beside the calling program.
CDoubleSidesDlg::CDoubleSidesDlg()
    : CProgressIFDlg(IDD_DOUBLE_SIDES, nullptr, 0), richEdit_(common::LoadOutsideModule(L"RichEd32.Dll")) {}

CDoubleSidesDlg::~CDoubleSidesDlg() = default;

INT_PTR CDoubleSidesDlg::DoModal(uint32_t waitReason, CProgressMeter* meter, int32_t channelType,
                                 const wchar_t* name, uint32_t jobId) {
  // Refused before the base is called, so no window is made and the caller gets the same answer as
  // for Continue.
  if (!meter || jobId == 0) return IDOK;
  return CProgressIFDlg::DoModal(waitReason, meter, channelType, name, jobId);
}

// Called by the buttons, the notices and the early exits of OnInitDialog. Once HasEnded is true a
// further call does nothing, so the status window is not told twice. shown_ drops first, which
// stops WM_MOVE from moving the status window while the prompt ends.
void CDoubleSidesDlg::EndJobDialog(INT_PTR result) {
  if (HasEnded()) return;
  shown_ = false;
  if (statusWindow_) ::SendMessageW(statusWindow_, WM_WAITDLG_OPEN, 0, 0);
  CProgressIFDlg::EndJobDialog(result);
}

// Going topmost and straight back leaves the prompt above the other normal windows without pinning
// it there, and SWP_NOACTIVATE leaves the activation alone.
void CDoubleSidesDlg::Place() {
  // Stays all zero without a status window, which puts the prompt at the screen's top-left corner.
  RECT anchor{};
  if (statusWindow_) ::GetWindowRect(statusWindow_, &anchor);
  RECT own{};
  ::GetWindowRect(hWnd, &own);
  // SM_CYFULLSCREEN is the client height of a full-screen window, so the caption height is added
  // to get the whole usable height.
  const PromptPlace place =
      PlaceDoubleSidesPrompt(anchor.left, anchor.top, own.right - own.left, own.bottom - own.top,
                             ::GetSystemMetrics(SM_CXFULLSCREEN),
                             ::GetSystemMetrics(SM_CYFULLSCREEN) + ::GetSystemMetrics(SM_CYCAPTION));
  ::SetWindowPos(hWnd, HWND_TOPMOST, place.x, place.y, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE);
  ::SetWindowPos(hWnd, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

// Sets rightToLeft_ and textWindow_ for OnInitDialog. For right-to-left text a RichEdit control
// takes the place of the template's text control, with its size, styles and font; if it cannot be
// made, the template's control stays the text window.
void CDoubleSidesDlg::JudgeRtlRightReading(const std::wstring& text) {
  CTraceScope trace(L"CDoubleSidesDlg::JudgeRtlRightReading");
  HWND original = ::GetDlgItem(hWnd, IDC_DOUBLE_SIDES_TEXT);
  textWindow_ = original;
  rightToLeft_ = (::GetWindowLongW(hWnd, GWL_EXSTYLE) & WS_EX_RTLREADING) != 0 || HasRightToLeftCharacter(text);
  if (!rightToLeft_) {
    trace.Printf(L"Window style is not RTL\n");
    return;
  }
  trace.Printf(L"Window style is RTL\n");
  if (!original) return;
  RECT client{};
  ::GetClientRect(hWnd, &client);
  RECT size{};
  ::GetClientRect(original, &size);
  const DWORD style = static_cast<DWORD>(::GetWindowLongW(original, GWL_STYLE));
  const DWORD exStyle = static_cast<DWORD>(::GetWindowLongW(original, GWL_EXSTYLE)) | WS_EX_RTLREADING | WS_EX_RIGHT;
  // The class is registered by the RichEd32.Dll that richEdit_ holds, so the library must be
  // loaded before this call. With a client width of 450 and a control width of 420, x is (450 -
  // 420) / 2 = 15.
  HWND rtl = ::CreateWindowExW(exStyle, L"RichEdit", L"DbSideRichEditWnd", style, CentredLeft(client.right, size.right),
                               kRtlTop, size.right, size.bottom, hWnd,
                               reinterpret_cast<HMENU>(static_cast<INT_PTR>(IDC_DOUBLE_SIDES_RTL_TEXT)),
                               ::GetModuleHandleW(nullptr), nullptr);
  if (!rtl) {
    ::ShowWindow(original, SW_SHOW);
    return;
  }
  ::ShowWindow(original, SW_HIDE);
  CHARFORMATW format{};
  // The control tells the structure's version by its size, so this must be set before the message
  // is sent.
  format.cbSize = sizeof format;
  format.dwMask = 0xFFFFFFFFu;
  ::SendMessageW(original, EM_GETCHARFORMAT, SCF_DEFAULT, reinterpret_cast<LPARAM>(&format));
  ::SendMessageW(rtl, EM_SETCHARFORMAT, SCF_ALL, reinterpret_cast<LPARAM>(&format));
  textWindow_ = rtl;
}

// Each check that fails ends the dialog before it is shown or registered, so the status window
// then gets only the closing 0. The order matters: the text window must be chosen before it is
// filled, and the pending wait read before the base's OnInitDialog runs.
BOOL CDoubleSidesDlg::OnInitDialog() {
  CTraceScope trace(L"CDoubleSidesDlg::OnInitDialog");
  Place();
  // With Close grayed, the prompt is left through its buttons or a notice from the job.
  if (HMENU menu = ::GetSystemMenu(hWnd, FALSE)) ::EnableMenuItem(menu, SC_CLOSE, MF_BYCOMMAND | MF_GRAYED);
  const std::wstring text = common::ResourceString(GetMonitorContext().GetResourceModule(), IDS_DOUBLE_SIDES_TEXT);
  JudgeRtlRightReading(text);
  if (textWindow_) ::SendMessageW(textWindow_, EM_SETBKGNDCOLOR, 0, static_cast<LPARAM>(::GetSysColor(COLOR_BTNFACE)));
  if (waitReason_ != kWaitReasonTurnPaper) {
    EndJobDialog(IDOK);
    return FALSE;
  }
  if (textWindow_) {
    if (rightToLeft_) {
      // Flags of 0 replace the whole text, and code page 1200 is UTF-16, so the wide string goes
      // in unconverted.
      SETTEXTEX set{0, 1200};
      ::SendMessageW(textWindow_, EM_SETTEXTEX, reinterpret_cast<WPARAM>(&set), reinterpret_cast<LPARAM>(text.c_str()));
    } else {
      ::SetWindowTextW(textWindow_, text.c_str());
    }
    SCROLLINFO scroll{};
    scroll.cbSize = sizeof scroll;
    scroll.fMask = SIF_RANGE;
    // The call fails when the control has no vertical scroll bar, so its success decides on the
    // border. It must come after the text is set, since the text's length can bring the bar up.
    const bool scrolls = ::GetScrollInfo(textWindow_, SB_VERT, &scroll) != FALSE;
    LONG style = ::GetWindowLongW(textWindow_, GWL_STYLE);
    LONG exStyle = ::GetWindowLongW(textWindow_, GWL_EXSTYLE);
    // Windows caches the frame, so the new border styles show only after the SetWindowPos with
    // SWP_FRAMECHANGED below.
    style = scrolls ? (style | WS_BORDER) : (style & ~WS_BORDER);
    exStyle = scrolls ? (exStyle | WS_EX_CLIENTEDGE) : (exStyle & ~WS_EX_CLIENTEDGE);
    ::SetWindowLongW(textWindow_, GWL_STYLE, style);
    ::SetWindowLongW(textWindow_, GWL_EXSTYLE, exStyle);
    ::SetWindowPos(textWindow_, nullptr, 0, 0, 0, 0,
                   SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  }
  // The wait that is pending decides before the prompt takes the notices
  // over: none means the job has moved on, another reason is not this
  // prompt's.
  uint32_t pending = 0;
  if (!meter_->GetWaitReason(&pending)) {
    EndJobDialog(IDCANCEL);
    return FALSE;
  }
  if (pending != kWaitReasonTurnPaper) {
    EndJobDialog(IDOK);
    return FALSE;
  }
  if (!CProgressIFDlg::OnInitDialog()) return FALSE;
  // Set only now, so the WM_MOVE that Place causes during start-up does not drag a hidden status
  // window along.
  shown_ = true;
  if (picture_.Attach(::GetDlgItem(hWnd, IDC_DOUBLE_SIDES_PICTURE), FALSE)) {
    picture_.SetModule(GetMonitorContext().GetBitmapModule());
    picture_.SetSize(418, 102);
    const int32_t frames[] = {IDB_DOUBLE_SIDES};
    picture_.SetFrames(1, frames);
  }
  BringDialogToFront(hWnd);
  ::ShowWindow(hWnd, SW_SHOW);
  // Registers the prompt's window; EndJobDialog later sends 0 to take it back.
  if (statusWindow_) ::SendMessageW(statusWindow_, WM_WAITDLG_OPEN, 0, reinterpret_cast<LPARAM>(hWnd));
  return TRUE;
}

INT_PTR CDoubleSidesDlg::DlgProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_MOVE:
      // lParam holds the client area's screen origin, not the window's corner. The signed macros
      // matter left of the main monitor: an x of -10 arrives as 0xFFF6, which LOWORD would read as
      // 65526.
      if (shown_ && statusWindow_ && !::IsWindowVisible(statusWindow_)) {
        ::SetWindowPos(statusWindow_, nullptr, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam), 0, 0,
                       SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
      }
      return FALSE;
    case WM_INITDIALOG:
      return OnInitDialog();
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        // Both buttons go grey so that no second answer can follow. The dialog ends later, through
        // one of the notices below.
        case IDC_DOUBLE_SIDES_CANCEL:
          ::EnableWindow(::GetDlgItem(hwnd, IDC_DOUBLE_SIDES_CANCEL), FALSE);
          ::EnableWindow(::GetDlgItem(hwnd, IDC_DOUBLE_SIDES_CONTINUE), FALSE);
          // The prompt stays until the job moves on.
          if (meter_) meter_->CancelJob(jobId_, kDoubleSidesCancelReason);
          return TRUE;
        case IDC_DOUBLE_SIDES_CONTINUE:
          ::EnableWindow(::GetDlgItem(hwnd, IDC_DOUBLE_SIDES_CANCEL), FALSE);
          ::EnableWindow(::GetDlgItem(hwnd, IDC_DOUBLE_SIDES_CONTINUE), FALSE);
          EndJobDialog(IDOK);
          return TRUE;
        default:
          return FALSE;
      }
    case WM_PROGRESSIF_STATUS:
    case WM_WAITDLG_ERROR:
      EndJobDialog(IDCANCEL);
      return TRUE;
    case WM_PROGRESSIF_WAIT:
      // Passed on before EndJobDialog, since HasEnded would block it afterwards. Posting does not
      // wait for the status window to act on the new wait.
      if (!HasEnded() && statusWindow_) ::PostMessageW(statusWindow_, WM_PROGRESSIF_WAIT, wParam, lParam);
      EndJobDialog(IDCANCEL);
      return TRUE;
    default:
      return CProgressIFDlg::DlgProc(hwnd, message, wParam, lParam);
  }
}

}  // namespace pellark
