// The guide's message switch and the effects of showing a page.
#include "monitor/ui/dialogs/guide/guide_dialog.h"

#include "common/platform/resources.h"
#include "common/win32/resource_string.h"
#include "monitor/core/bidi/ansi_text.h"
#include "monitor/core/context/monitor_context.h"
#include "monitor/resources/resource_ids.h"

namespace pellark {
namespace {

constexpr uint32_t kRcData = 10;  // RT_RCDATA
constexpr int32_t kPictureWidth = 160;
constexpr int32_t kPictureHeight = 120;

void Show(const CBaseWnd& control, bool shown, bool enabled) {
  control.ShowWindow(shown ? SW_SHOWNORMAL : SW_HIDE);
  control.EnableWindow(enabled ? TRUE : FALSE);
}

// DM_SETDEFID decides which button Enter presses, the style only how it looks, so both are set.
// The focus follows, because a focused push button would take Enter for itself.
void MakeDefault(HWND dialog, const CBaseWnd& button) {
  if (!button.hWnd) return;
  ::SendMessageW(dialog, DM_SETDEFID, static_cast<WPARAM>(::GetDlgCtrlID(button.hWnd)), 0);
  button.SetButtonStyle(BS_DEFPUSHBUTTON, TRUE);
  ::SetActiveWindow(dialog);
  ::SetFocus(button.hWnd);
}

}  // namespace

INT_PTR ShowGuide(HWND owner, HMODULE resources, UINT pageId) {
  // The guide lives on the stack: DoModal returns only after the dialog has ended.
  CGuideDlg guide(owner);
  guide.hInstance = resources;
  return guide.DoModal(pageId);
}

CGuideDlg::CGuideDlg(HWND parent) : CBaseDlg(IDD_GUIDE, parent) {}

INT_PTR CGuideDlg::DoModal(UINT pageId) {
  // Stored first, since OnInitDialog runs inside the base DoModal and looks the page up by this
  // id.
  pageId_ = pageId;
  return CBaseDlg::DoModal();
}

void CGuideDlg::AttachControls(HWND hwnd) {
  picture_.Attach(::GetDlgItem(hwnd, IDC_GUIDE_PICTURE), FALSE);
  ok_.hWnd = ::GetDlgItem(hwnd, IDOK);
  back_.hWnd = ::GetDlgItem(hwnd, IDC_GUIDE_BACK);
  next_.hWnd = ::GetDlgItem(hwnd, IDC_GUIDE_NEXT);
  close_.hWnd = ::GetDlgItem(hwnd, IDC_GUIDE_CLOSE);
}

BOOL CGuideDlg::OnInitDialog() {
  // Starts at the first page again when the same object is run more than once.
  page_ = 0;
  HMODULE module = hInstance ? hInstance : GetMonitorContext().GetResourceModule();
  common::ResourceBytes bytes;
  // The three checks run in order: the bytes are read only once found, and the pages counted only
  // once read. The records and the caption are copied into guide_.
  if (!common::Resources().Find(module, kRcData, pageId_, bytes) ||
      !ReadGuideResource(bytes.data, bytes.size, guide_) || guide_.pages.empty()) {
    EndDialog(IDOK);
    return TRUE;
  }
  caption_ = FromAnsiText(guide_.caption.data(), guide_.caption.size());
  SetWindowText(caption_);
  picture_.SetSize(kPictureWidth, kPictureHeight);
  ShowPage(page_);
  ::ShowWindow(hWnd, SW_SHOW);
  // The first page gave Next the focus: TRUE would make the dialog manager
  // move it to the first tab stop (Close).
  return FALSE;
}

void CGuideDlg::ShowPage(size_t index) {
  if (guide_.pages.empty()) return;
  // A step of 0 only clamps the index, so the access below stays inside the pages. Back and Next
  // work from page_, which now names the page shown.
  page_ = StepGuidePage(index, 0, guide_.pages.size());
  const GuidePage& page = guide_.pages[page_];
  HMODULE module = hInstance ? hInstance : GetMonitorContext().GetResourceModule();
  ::SetDlgItemTextW(hWnd, IDC_GUIDE_TEXT, common::ResourceString(module, page.textId).c_str());

  const GuideButtons plan = PlanGuidePage(page, page_, guide_.pages.size());
  if (plan.showPicture) {
    std::vector<int32_t> ids;
    // A count of 3 from 589 gives the frames 589, 590 and 591.
    GuidePictureIds(page, ids);
    picture_.SetFrames(ids.size(), ids.data());
    ::ShowWindow(picture_.hwnd(), SW_SHOW);
  } else {
    // A page without pictures must also end the previous page's animation, not just hide it.
    picture_.Stop();
    ::ShowWindow(picture_.hwnd(), SW_HIDE);
  }
  Show(close_, plan.closeShown, plan.closeShown);
  back_.EnableWindow(plan.backEnabled ? TRUE : FALSE);
  Show(next_, plan.nextShown, plan.nextEnabled);
  Show(ok_, plan.okShown, plan.okShown);
  // With kNone, as on a middle page with Next, neither branch runs, and the default button and
  // focus stay where they were.
  if (plan.defaultButton == GuideDefault::kOk) {
    next_.SetButtonStyle(BS_PUSHBUTTON, TRUE);
    MakeDefault(hWnd, ok_);
  } else if (plan.defaultButton == GuideDefault::kNext) {
    // The other buttons lose the default look first, so that only Next is drawn as the default.
    close_.SetButtonStyle(BS_PUSHBUTTON, TRUE);
    back_.SetButtonStyle(BS_PUSHBUTTON, TRUE);
    ok_.SetButtonStyle(BS_PUSHBUTTON, TRUE);
    MakeDefault(hWnd, next_);
  }
}

void CGuideDlg::OnOK() { EndDialog(IDOK); }

INT_PTR CGuideDlg::DlgProc(HWND, UINT message, WPARAM wParam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG:
      return OnInitDialog();
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case IDOK:
          OnOK();
          return TRUE;
        case IDC_GUIDE_BACK:
          ShowPage(StepGuidePage(page_, -1, guide_.pages.size()));
          return TRUE;
        case IDC_GUIDE_NEXT:
          ShowPage(StepGuidePage(page_, +1, guide_.pages.size()));
          return TRUE;
        // Every way of closing ends with IDOK, so the caller cannot tell a guide read to the end
        // from one closed early.
        case IDC_GUIDE_CLOSE:
        case IDCANCEL:  // Esc: as the close box
          EndDialog(IDOK);
          return TRUE;
        default:
          // Other commands, such as notifications from the controls, are reported as handled and
          // change nothing.
          return TRUE;
      }
    case WM_CLOSE:
      EndDialog(IDOK);
      return TRUE;
    default:
      return FALSE;
  }
}

}  // namespace pellark
