// The preferences' ink-order form: ink-order offers, the ordering service's
// banner and the ink-package check.
#include <algorithm>
#include <climits>

#include "common/win32/resource_string.h"
#include "monitor/core/helpers/export_helpers.h"
#include "monitor/core/registry/redir_reg_key.h"
#include "monitor/core/registry/registry_key.h"
#include "monitor/core/trace/trace_log.h"
#include "monitor/resources/resource_ids.h"
#include "monitor/ui/dialogs/preferences/preferences_dialog.h"

namespace pellark {
namespace {

// The suffix follows the driver's name after a space: driver "ABC" gives "Software\NAVIR\ABC
// IO_URL".
std::wstring InkOrderKeyPath(const std::wstring& driver) { return L"Software\\NAVIR\\" + driver + L" IO_URL"; }

// The driver's ink-order key, opened directly or else through the per-user
// redirection: whether it opens, and its "EnablePopup" (0 when absent).
bool ReadInkOrderKey(const std::wstring& driver, uint32_t* enablePopup) {
  // enablePopup may be null when the caller only asks whether the key exists. When neither way
  // opens the key it is left untouched, so a caller sets its own default first.
  const std::wstring path = InkOrderKeyPath(driver);
  CRegistryKey direct(HKEY_LOCAL_MACHINE, path.c_str(), false);
  if (direct.IsOpen()) {
    if (enablePopup) *enablePopup = direct.QueryDword(L"EnablePopup", 0);
    return true;
  }
  CRedirRegKey redirected(HKEY_LOCAL_MACHINE, path.c_str(), false);
  if (!redirected.IsOpen()) return false;
  if (enablePopup) *enablePopup = redirected.QueryDwordValue(L"EnablePopup", 0);
  return true;
}

}  // namespace

INT_PTR CRkvEnvDlg2::DoModal() {
  CTraceScope trace(L"CRkvEnvDlg2::DoModal");
  return RunTemplate(IDD_PREFERENCES_INK_ORDER);
}

// Settles which ink-order controls this printer gets. GetFromReg and SetToReg branch on
// noInkOrderKey_, promotionHidden_ and noPackageControl_, so the three flags are set before the
// base class initialises the rest of the dialog.
BOOL CRkvEnvDlg2::OnInitDialog() {
  CTraceScope trace(L"CRkvEnvDlg2::OnInitDialog");
  const std::wstring bannerText = common::ResourceString(Resources(), IDS_PREF_BANNER);
  if (ReadInkOrderKey(DriverName, nullptr)) {
    trace.Printf(L"IO_URL open success\n");
    ::SetDlgItemTextW(hWnd, IDC_PREF_BANNER, bannerText.c_str());
    ::EnableWindow(::GetDlgItem(hWnd, IDC_PREF_BANNER), promotionEnabled_);
  } else {
    trace.Printf(L"IO_URL open error\n");
    noInkOrderKey_ = true;
    promotionHidden_ = true;
    ::ShowWindow(::GetDlgItem(hWnd, IDC_PREF_IO_POPUP), SW_HIDE);
    ::SetDlgItemTextW(hWnd, IDC_PREF_BANNER, bannerText.c_str());
    ::ShowWindow(::GetDlgItem(hWnd, IDC_PREF_BANNER), SW_HIDE);
    // Comes after both ShowWindow calls; the measuring goes by window rectangles, which hidden
    // controls keep.
    CloseUpHiddenRows();
  }
  if (HasControl(IDC_PREF_PACKAGE_CHECK)) {
    trace.Printf(L"Fy07 package popup\n");
    // The flag starts out true and is cleared only when the template really has the check box;
    // otherwise the package value is neither read nor written.
    noPackageControl_ = false;
    ::SetDlgItemTextW(hWnd, IDC_PREF_PACKAGE_CHECK, common::ResourceString(Resources(), IDS_PREF_PACKAGE_CHECK).c_str());
    ::EnableWindow(::GetDlgItem(hWnd, IDC_PREF_PACKAGE_CHECK), TRUE);
  }
  CRkvEnvDlg::OnInitDialog();
  return FALSE;
}

// The offers' and the banner's check boxes stand one below the other; when
// both are hidden, what the template places below them moves up into their
// rows and the dialog loses their height, so no empty rows show.
void CRkvEnvDlg2::CloseUpHiddenRows() {
  // Gives a control's top edge in the dialog's client coordinates, the ones SetWindowPos expects
  // for a child window.
  auto top = [this](HWND control) {
    RECT r{};
    ::GetWindowRect(control, &r);
    ::MapWindowPoints(nullptr, hWnd, reinterpret_cast<POINT*>(&r), 2);
    return r.top;
  };
  HWND first = ::GetDlgItem(hWnd, IDC_PREF_IO_POPUP);
  HWND last = ::GetDlgItem(hWnd, IDC_PREF_BANNER);
  // A template without one of the two rows keeps its layout.
  if (!first || !last) return;
  const LONG hiddenTop = top(first);
  const LONG lastTop = top(last);
  // The first row below the hidden ones.
  LONG below = LONG_MAX;
  // Finds the smallest top that lies strictly below the last hidden row. With the hidden rows at
  // 100 and 115 and other controls at 130 and 145, below becomes 130.
  for (HWND child = ::GetWindow(hWnd, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
    if (top(child) > lastTop) below = std::min(below, top(child));
  }
  // Nothing stands below the hidden rows, so there is no distance to move by and the dialog keeps
  // its height.
  if (below == LONG_MAX) return;
  // In the example 130 - 100 = 30: the control at 130 goes to 100, the one at 145 to 115, and the
  // dialog gets 30 pixels shorter.
  const int shift = below - hiddenTop;
  for (HWND child = ::GetWindow(hWnd, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
    RECT r{};
    ::GetWindowRect(child, &r);
    ::MapWindowPoints(nullptr, hWnd, reinterpret_cast<POINT*>(&r), 2);
    // Controls that start above the gap stay, even when they reach down into it. SWP_NOZORDER
    // keeps the sibling order that this loop is walking.
    if (r.top < below) continue;
    ::SetWindowPos(child, nullptr, r.left, r.top - shift, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  // Only the size is taken from this screen rectangle; SWP_NOMOVE leaves the dialog where it is.
  RECT frame{};
  ::GetWindowRect(hWnd, &frame);
  ::SetWindowPos(hWnd, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top - shift,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

int CRkvEnvDlg2::GetFromReg() {
  CTraceScope trace(L"CRkvEnvDlg2::GetFromReg");
  // Runs first because it fills keyPath_. Its own UpdateData(false) is a virtual call and already
  // reaches this class, but with the ink-order fields not read yet.
  CRkvEnvDlg::GetFromReg();
  CRegistryKey key(HKEY_CURRENT_USER, keyPath_.c_str(), false, KEY_ALL_ACCESS);
  // The path is tested as well because the registry takes an empty subkey name as the root key
  // itself.
  if (keyPath_.empty() || !key.IsOpen()) return 0;
  inkOrderOffers_ = 0;
  if (!noInkOrderKey_) {
    const int32_t value = key.QueryDwordOr(L"IoEnablePopup");
    uint32_t offers = static_cast<uint32_t>(value);
    // -1 means the record has no value yet. It is then seeded once from the driver's key, and
    // later changes to that key no longer matter for this user.
    if (value == -1) {
      offers = 0;
      ReadInkOrderKey(DriverName, &offers);
      // The number is stored as found and narrowed only below: an EnablePopup of 5 is written as 5
      // but counts as 0.
      key.SetDword(L"IoEnablePopup", offers);
    }
    inkOrderOffers_ = KeptFlag(offers);
  }
  if (promotionHidden_) {
    banner_ = 0;
    promotionEnabled_ = false;
  } else {
    trace.Printf(L"FALSE == m_bIoPromoHide\n");
    const int32_t value = key.QueryDwordOr(L"ZV_GetBanner");
    // An absent value arrives as -1 and ends here too. The check box is then greyed, and SetToReg
    // leaves the value alone instead of creating it.
    if (value != 0 && value != 1) {
      trace.Printf(L"ZV_GetBanner not found or illegal value\n");
      promotionEnabled_ = false;
    } else {
      trace.Printf(L"ZV_GetBanner value is ok\n");
      promotionEnabled_ = true;
      banner_ = static_cast<uint32_t>(value);
    }
  }
  ::EnableWindow(::GetDlgItem(hWnd, IDC_PREF_BANNER), promotionEnabled_);
  key.Close();
  if (!noPackageControl_) {
    int envCheck = 1;
    // A negative result means the flag could not be read, and the check then counts as on.
    if (CheckIniFlagIC_JP(DriverName, &envCheck) < 0) envCheck = 1;
    packageCheck_ = envCheck == 1 ? 1 : 0;
  }
  // Repeats the base class's call, now that the ink-order fields hold what was read.
  UpdateData(false);
  return 1;
}

int CRkvEnvDlg2::SetToReg() {
  CTraceScope trace(L"CRkvEnvDlg2::SetToReg");
  // Saves the common settings first. Its result is not used; the key is opened and tested again
  // here.
  CRkvEnvDlg::SetToReg();
  CRegistryKey key(HKEY_CURRENT_USER, keyPath_.c_str(), false, KEY_ALL_ACCESS);
  if (keyPath_.empty() || !key.IsOpen()) return 0;
  UpdateData(true);
  if (!noInkOrderKey_) key.SetDword(L"IoEnablePopup", inkOrderOffers_);
  // promotionEnabled_ is true only when GetFromReg found 0 or 1, so just an existing, legal banner
  // value is overwritten.
  if (!promotionHidden_ && promotionEnabled_) {
    trace.Printf(L"FALSE != m_bIoPromoChkEnable\n");
    key.SetDword(L"ZV_GetBanner", banner_);
    // The companion is read after the banner is written, and -1 stands for absent.
    // PlanPromotionCompanion decides from both whether it is set to 0, deleted or kept.
    const int32_t companion = key.QueryDwordOr(L"ZV_ShowPromotionDlg");
    switch (PlanPromotionCompanion(banner_ == 1, companion != -1, static_cast<uint32_t>(companion))) {
      case CompanionAction::kSetZero:
        key.SetDword(L"ZV_ShowPromotionDlg", 0);
        break;
      case CompanionAction::kDelete:
        key.DeleteValue(L"ZV_ShowPromotionDlg");
        break;
      case CompanionAction::kNone:
        break;
    }
  }
  key.Close();
  if (noPackageControl_) return 1;
  CRegistryKey package(HKEY_CURRENT_USER, (keyPath_ + L"\\IC_JP").c_str(), false, KEY_ALL_ACCESS);
  // A 0 here concerns the package check alone; the values above are already stored by then.
  return package.IsOpen() && package.SetDword(L"EnvCheck", packageCheck_) ? 1 : 0;
}

void CRkvEnvDlg2::UpdateData(bool save) {
  CRkvEnvDlg::UpdateData(save);
  // Without a window the fields keep their values in both directions.
  if (!hWnd) return;
  if (save) {
    // A check box missing from the template would read as unchecked, so its field is left as
    // loaded.
    if (HasControl(IDC_PREF_IO_POPUP)) inkOrderOffers_ = Checked(IDC_PREF_IO_POPUP) ? 1 : 0;
    if (HasControl(IDC_PREF_BANNER)) banner_ = Checked(IDC_PREF_BANNER) ? 1 : 0;
    if (HasControl(IDC_PREF_PACKAGE_CHECK)) packageCheck_ = Checked(IDC_PREF_PACKAGE_CHECK) ? 1 : 0;
  } else {
    if (HasControl(IDC_PREF_IO_POPUP)) SetCheck(IDC_PREF_IO_POPUP, inkOrderOffers_ != 0);
    if (HasControl(IDC_PREF_BANNER)) SetCheck(IDC_PREF_BANNER, banner_ != 0);
    if (HasControl(IDC_PREF_PACKAGE_CHECK)) SetCheck(IDC_PREF_PACKAGE_CHECK, packageCheck_ != 0);
  }
}

void CRkvEnvDlg2::OnContextMenu(HWND window, int x, int y) {
  POINT at{x, y};
  HWND banner = ::GetDlgItem(hWnd, IDC_PREF_BANNER);
  RECT r{};
  // Windows sends the clicks on a disabled control to its parent, so a right click on the greyed
  // banner box arrives for the dialog. Comparing the click with the box's rectangle, both in
  // screen coordinates, gives it back to the box and its own help topic.
  if (window == hWnd && banner && ::GetWindowRect(banner, &r) && ::PtInRect(&r, at)) {
    CRkvEnvDlg::OnContextMenu(banner, x, y);
    return;
  }
  CRkvEnvDlg::OnContextMenu(window, x, y);
}

}  // namespace pellark
