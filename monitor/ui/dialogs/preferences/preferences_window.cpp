// The preferences' message switch, start-up, commands and help.

#include <vector>

#include "common/win32/library_loader.h"
#include "common/win32/resource_string.h"
#include "monitor/core/datafile/os_version.h"
#include "monitor/core/install/driver_values.h"
#include "monitor/core/install/install_paths.h"
#include "monitor/core/install/language.h"
#include "monitor/core/install/nvdm_module.h"
#include "monitor/core/launch/process_start.h"
#include "monitor/core/trace/trace_log.h"
#include "monitor/core/window_table/window_table.h"
#include "monitor/resources/resource_ids.h"
#include "monitor/ui/dialogs/preferences/preferences_dialog.h"
#include "monitor/ui/dialogs/preferences/preferences_platform.h"

namespace pellark {
namespace {

// The same kind goes to MultiExecuteCheck at start-up and to ReleaseMapPrinter on destruction, so
// that claim and release speak of the same entry.
constexpr int kPreferencesKind = 0;

// The help table of the dialog ({control, topic} pairs, ending in zeros).
std::vector<DWORD> HelpTable(bool inkOrderForm) {
  std::vector<DWORD> table;
  const int ids[] = {IDD_PREFERENCES,       IDC_PREF_NOTIFY_FRAME, IDC_PREF_NOTIFY_LIST, IDC_PREF_SOUND_ICON,
                     IDC_PREF_SOUND,        IDC_PREF_RESTORE,      IDC_PREF_TRAY_FRAME,  IDC_PREF_TRAY_ICON,
                     IDC_PREF_TRAY_SHOW,    IDC_PREF_TRAY_PICTURES, IDC_PREF_TRAY_PREVIEW, IDC_AGENT_WAIT_TEXT,
                     IDC_PREF_TRAY_CAPTION, IDC_PREF_SHARED,       IDC_PREF_IO_POPUP,    IDC_PREF_BANNER,
                     IDC_PREF_PACKAGE_CHECK};
  for (int id : ids) {
    // The list carries the plain form's dialog id; the ink-order form has its own, so it is
    // swapped here before the topic is looked up.
    const int control = id == IDD_PREFERENCES && inkOrderForm ? IDD_PREFERENCES_INK_ORDER : id;
    const uint32_t topic = HelpTopicFor(control, inkOrderForm);
    // A control without a topic in this form gets no pair. The banner, for instance, has topic 0
    // in the plain form but 0x3025 in the ink-order form.
    if (topic == 0) continue;
    table.push_back(static_cast<DWORD>(control));
    table.push_back(topic);
  }
  table.push_back(0);
  table.push_back(0);
  return table;
}

// Compares in screen coordinates, as GetWindowRect reports them. A control the form does not have
// gives false, and so does a point on the rectangle's right or bottom edge.
bool PointInside(HWND dialog, int id, POINT screen) {
  HWND control = ::GetDlgItem(dialog, id);
  RECT r{};
  return control && ::GetWindowRect(control, &r) && ::PtInRect(&r, screen);
}

}  // namespace

CRkvEnvDlg::CRkvEnvDlg(HWND parent) : parent_(parent) {}
CRkvEnvDlg::~CRkvEnvDlg() = default;

// Falls back to the resource library when no separate bitmap library was loaded. The handle is
// borrowed: the dialog object keeps ownership.
HMODULE CRkvEnvDlg::Bitmaps() const { return bitmaps_ ? bitmaps_.get() : resources_.get(); }

// Needs ResourcePath and the driver, model and printer names to be set already. Only the resource
// library is essential: without it the user is told and initialized_ is not set. A missing bitmap
// library is covered by Bitmaps(), and a missing service name is left empty.
int CRkvEnvDlg::LoadResource() {
  const OsVersion os = QueryOsVersion();
  platformId_ = os.platformId;
  resources_ = common::LoadOutsideModule(ResourcePath);
  if (!resources_) {
    NoticeBoxSeam().Active().Show(parent_, L"Cannot link Resource Dll", L"NAVIR Rekavo 3", MB_OK);
    return 0;
  }
  std::wstring bitmapPath;
  if (GetBmpDllPath(bitmapPath, DriverName, ModelID, PrinterName)) bitmaps_ = common::LoadOutsideModule(bitmapPath);
  if (!GetDriverKeyValue(serviceName_, L"RKVSRV_INTERNALNAME", DriverName, ModelID, PrinterName)) serviceName_.clear();
  initialized_ = true;
  return 1;
}

// Passes this object through lParam, from which DialogProc picks it up at WM_INITDIALOG, so the
// object must outlive the call. If the dialog cannot be created the result is neither IDOK nor
// IDCANCEL, and StatusMonitorSetting returns kPreferencesEndedOtherwise.
INT_PTR CRkvEnvDlg::RunTemplate(UINT templateId) {
  return ::DialogBoxParamW(resources_.get(), MAKEINTRESOURCEW(templateId), parent_, DialogProc,
                           reinterpret_cast<LPARAM>(this));
}

INT_PTR CRkvEnvDlg::DoModal() {
  CTraceScope trace(L"CRkvEnvDlg::DoModal");
  return RunTemplate(IDD_PREFERENCES);
}

// Reads from the section named after the model. A missing key counts as 0, so callers cannot tell
// it from a stored 0.
uint32_t CRkvEnvDlg::ProfileNumber(const wchar_t* key) const {
  return ::GetPrivateProfileIntW(ModelID.c_str(), key, 0, ProfilePath.c_str());
}

bool CRkvEnvDlg::Checked(int id) const { return ::IsDlgButtonChecked(hWnd, id) == BST_CHECKED; }
void CRkvEnvDlg::SetCheck(int id, bool on) const { ::CheckDlgButton(hWnd, id, on ? BST_CHECKED : BST_UNCHECKED); }

// With save true the controls are copied into the members, otherwise the members into the
// controls. Handlers save first, change members, then write back, so that clicks not yet saved are
// not lost. While sharedApplicable_ is off the shared box is left alone in both directions and
// agentAllowed_ keeps its value.
void CRkvEnvDlg::UpdateData(bool save) {
  if (!hWnd) return;
  if (save) {
    trayShown_ = Checked(IDC_PREF_TRAY_SHOW);
    sound_ = Checked(IDC_PREF_SOUND) ? 1 : 0;
    if (sharedApplicable_) agentAllowed_ = Checked(IDC_PREF_SHARED);
  } else {
    SetCheck(IDC_PREF_TRAY_SHOW, trayShown_);
    SetCheck(IDC_PREF_SOUND, sound_ != 0);
    if (sharedApplicable_) SetCheck(IDC_PREF_SHARED, agentAllowed_);
  }
}

void CRkvEnvDlg::UpdatePreview() {
  // The preview ids are consecutive, so subtracting the first one gives the slot in previews_:
  // hidden comes first, then pictures 0 to 2.
  const int id = TrayPreviewBitmap(trayShown_, picture_);
  HGDIOBJ bitmap = previews_[id - IDB_TRAY_PREVIEW_HIDDEN].get();
  ::SendDlgItemMessageW(hWnd, IDC_PREF_TRAY_PREVIEW, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bitmap));
}

BOOL CRkvEnvDlg::OnInitDialog() {
  CTraceScope trace(L"CRkvEnvDlg::OnInitDialog");
  HWND existing = nullptr;
  // A nonzero result means this window must not go on; 1 with a window found brings that one to
  // the front. The close is posted, not carried out here, so that start-up finishes first and
  // WM_CLOSE then ends the dialog with IDCANCEL.
  const int check = MultiExecuteCheck(PrinterName, PortName, kPreferencesKind, WindowValue(hWnd), &existing, &mapping_);
  if (check != 0) {
    if (check == 1 && existing) ::SetForegroundWindow(existing);
    // Tells OnDestroy not to call ReleaseMapPrinter for a start that the check turned down.
    closedAtStart_ = true;
    ::PostMessageW(hWnd, WM_CLOSE, 0, 0);
    return TRUE;
  }
  smart_ = _wcsicmp(ReadProfileText(ProfilePath, ModelID.c_str(), L"NVWTYPE").c_str(), L"SMART") == 0;

  std::vector<wchar_t> section(kPathBufferChars);
  // The size is given in bytes, not characters: two for each wchar_t on Windows.
  uint32_t bytes = static_cast<uint32_t>(section.size() * sizeof(wchar_t));
  std::wstring language;
  if (GetResDllForLanguage(section.data(), &bytes, ProfilePath.c_str()) > 0) language = section.data();
  std::wstring install;
  GetInstallPath(install, DriverName, ModelID, PrinterName);
  if (!install.empty() && install.back() == L'\\') install.pop_back();
  const std::wstring helpName = language.empty() ? std::wstring() : ReadProfileText(ProfilePath, language.c_str(), L"HelpFile");
  if (!helpName.empty()) helpFile_ = install + helpName;
  trace.Printf(L"Help file(from dat) = %ls\n", helpFile_.c_str());
  // The driver module is asked only when the profile gave no help file, so the profile's entry
  // wins.
  if (helpFile_.empty()) {
    CNvdmModule module(DriverName, ModelID, PrinterName, L"");
    helpFile_ = module.GetHelpFilePath(ProfilePath.c_str());
    trace.Printf(L"Help file(from nvdi) = %ls\n", helpFile_.c_str());
  }

  // Without a help file there is nothing to open: no caption help button,
  // and the Help button is grey.
  if (!helpFile_.empty()) {
    ::SetWindowLongPtrW(hWnd, GWL_EXSTYLE, ::GetWindowLongPtrW(hWnd, GWL_EXSTYLE) | WS_EX_CONTEXTHELP);
  }
  ::SetWindowContextHelpId(hWnd, 0x3000);
  ::EnableWindow(::GetDlgItem(hWnd, IDC_PREF_HELP), !helpFile_.empty());
  ::SetWindowTextW(hWnd, PreferencesCaption(common::ResourceString(Resources(), IDS_PREF_CAPTION), PrinterName,
                                            PortName).c_str());
  // Sound counts as absent when there is no language section, or when its SOUND entry is missing
  // or 0. The sound controls are then hidden, and OnRestoreDefault keeps sound_ at 0.
  noSound_ = language.empty() || ::GetPrivateProfileIntW(language.c_str(), L"SOUND", 0, ProfilePath.c_str()) == 0;

  GetFromReg();
  list_.SetUp(::GetDlgItem(hWnd, IDC_PREF_NOTIFY_LIST), Resources(), Bitmaps());
  // If the list cannot be created, the pictures, icons and shared box are not set up, but the
  // function still returns TRUE.
  if (CreateNtfyList()) {
    selector_.SetState(trayShown_, picture_);
    UpdateData(false);
    selector_.Load(Bitmaps());
    // Fills the slots in id order, which UpdatePreview relies on, and must therefore run before
    // it.
    for (int id = IDB_TRAY_PREVIEW_HIDDEN; id <= IDB_TRAY_PREVIEW_2; ++id) {
      previews_[id - IDB_TRAY_PREVIEW_HIDDEN].reset(
          ::LoadImageW(Bitmaps(), MAKEINTRESOURCEW(id), IMAGE_BITMAP, 0, 0, LR_DEFAULTCOLOR));
    }
    UpdatePreview();
    auto icon = [&](int control, int id) {
      HICON loaded = static_cast<HICON>(::LoadImageW(Bitmaps(), MAKEINTRESOURCEW(id), IMAGE_ICON, 16, 16, 0));
      if (loaded) ::SendDlgItemMessageW(hWnd, control, STM_SETICON, reinterpret_cast<WPARAM>(loaded), 0);
    };
    icon(IDC_PREF_TRAY_ICON, IDI_PREF_TRAY);
    if (noSound_) {
      ::ShowWindow(::GetDlgItem(hWnd, IDC_PREF_SOUND_ICON), SW_HIDE);
      ::ShowWindow(::GetDlgItem(hWnd, IDC_PREF_SOUND), SW_HIDE);
    } else {
      icon(IDC_PREF_SOUND_ICON, IDI_PREF_SOUND);
    }
    InitSharedCheck();
    // Written a second time so that the controls show the members as InitSharedCheck left them.
    UpdateData(false);
  }
  return TRUE;
}

// Receives the control id alone, since DialogProc drops the notification code. FALSE leaves other
// ids to the default dialog handling.
INT_PTR CRkvEnvDlg::OnCommand(int id) {
  switch (id) {
    case IDOK:
      OnOK();
      return TRUE;
    case IDCANCEL:
      ::EndDialog(hWnd, IDCANCEL);
      return TRUE;
    case IDC_PREF_HELP:
      OnHelpButton();
      return TRUE;
    case IDC_PREF_SOUND:
      UpdateData(true);
      return TRUE;
    case IDC_PREF_RESTORE:
      OnRestoreDefault();
      return TRUE;
    case IDC_PREF_TRAY_SHOW:
      OnTrayIconCheck();
      return TRUE;
    case IDC_PREF_SHARED:
      OnSharedCheck();
      return TRUE;
    default:
      return FALSE;
  }
}

// Saving first keeps the user's current tray and shared choices through the final write-back; just
// the sound flag and the list rows return to the profile's values. KeptFlag accepts 1 only, so a
// profile value of 2 restores as 0.
void CRkvEnvDlg::OnRestoreDefault() {
  UpdateData(true);
  sound_ = KeptFlag(ProfileNumber(L"SoundNotifyEnable"));
  if (noSound_) sound_ = 0;
  for (int i = 0; i < list_.RowCount(); ++i) {
    const NotifyRow row = list_.Row(i);
    list_.SetRow(i, KeptFlag(ProfileNumber(NotifyProfileKey(row.item).c_str())), row.text);
  }
  UpdateData(false);
}

void CRkvEnvDlg::OnTrayIconCheck() {
  UpdateData(true);
  // The selector is given the new state before Fill or Clear, so it does not work from the
  // previous check mark.
  selector_.SetState(trayShown_, picture_);
  if (trayShown_) {
    selector_.Fill();
  } else {
    selector_.Clear();
  }
  UpdatePreview();
  UpdateData(false);
}

void CRkvEnvDlg::ShowNetwareNotice() {
  NoticeBoxSeam().Active().Show(hWnd, common::ResourceString(Resources(), IDS_PREF_NO_SHARED_NETWARE),
                                common::ResourceString(Resources(), IDS_STATUS_CAPTION), MB_OK);
}

// On Windows 9x with IsNwLink true the box cannot stay checked: the notice is shown, the member is
// reset and the write-back clears the check mark. Unchecking never brings up the notice.
void CRkvEnvDlg::OnSharedCheck() {
  UpdateData(true);
  if (agentAllowed_ && platformId_ == kPlatformWindows9x && IsNwLink()) {
    ShowNetwareNotice();
    agentAllowed_ = false;
  }
  UpdateData(false);
}

void CRkvEnvDlg::OnHelpButton() {
  if (HelpButtonRoute(!helpFile_.empty()) != HelpRoute::kTopic) return;
  // 0x3000 is the topic HelpTopicFor gives the dialog itself, so the button opens help on the
  // whole form.
  HelpViewerSeam().Active().ShowTopic(hWnd, helpFile_, IsHtmlHelpFile(helpFile_) == 1, 0x3000);
}

// Collects the facts the route functions decide on. OK, Cancel and Help are marked as buttons
// because they get a popup even with topic 0, whereas the context menu offers nothing for other
// controls without a topic.
HelpRequest CRkvEnvDlg::Request(int id, uint32_t topic) const {
  HelpRequest request;
  request.helpFile = !helpFile_.empty();
  request.html = IsHtmlHelpFile(helpFile_) == 1;
  request.topic = topic;
  request.button = id == IDOK || id == IDCANCEL || id == IDC_PREF_HELP;
  return request;
}

void CRkvEnvDlg::OnNotify(const NMHDR& header) {
  if (header.idFrom == IDC_PREF_NOTIFY_LIST) {
    if (header.code == NM_CLICK) list_.OnClick();
    if (header.code == LVN_KEYDOWN) list_.OnKeyDown(reinterpret_cast<const NMLVKEYDOWN&>(header));
    return;
  }
  if (header.idFrom != IDC_PREF_TRAY_PICTURES) return;
  if (header.code == LVN_ITEMCHANGED) {
    const auto& change = reinterpret_cast<const NMLISTVIEW&>(header);
    // The list reports deselection and other changes too. Only the step from unselected to
    // selected counts, so moving from one picture to another is handled once, for the new one.
    if ((change.uChanged & LVIF_STATE) && (change.uNewState & LVIS_SELECTED) && !(change.uOldState & LVIS_SELECTED)) {
      UpdateData(true);
      LVITEMW item{};
      item.mask = LVIF_IMAGE;
      item.iItem = change.iItem;
      // The choice is the item's image index, not its row. KeptPicture turns an index outside the
      // kept range, such as 3, into 0.
      if (ListView_GetItem(header.hwndFrom, &item)) picture_ = KeptPicture(static_cast<uint32_t>(item.iImage));
      selector_.SetState(trayShown_, picture_);
      UpdatePreview();
      UpdateData(false);
    }
  } else if (header.code == NM_SETFOCUS || header.code == NM_KILLFOCUS) {
    selector_.SetFocusFrame(header.code == NM_SETFOCUS);
  }
}

void CRkvEnvDlg::OnContextMenu(HWND window, int x, int y) {
  CTraceScope trace(L"CRkvEnvDlg::OnContextMenu");
  const std::vector<DWORD> table = HelpTable(InkOrderForm());
  const int id = window == hWnd ? 0 : ::GetDlgCtrlID(window);
  const POINT at{x, y};
  // A click on the dialog itself starts with topic 0, not the form's own topic, so that the frame
  // tests below can supply the topic of the group under the pointer.
  uint32_t topic = window == hWnd ? 0 : HelpTopicFor(id, InkOrderForm());
  if (!topic && PointInside(hWnd, IDC_PREF_NOTIFY_FRAME, at)) topic = HelpTopicFor(IDC_PREF_NOTIFY_FRAME, false);
  if (!topic && PointInside(hWnd, IDC_PREF_TRAY_FRAME, at)) topic = HelpTopicFor(IDC_PREF_TRAY_FRAME, false);
  const HelpRequest request = Request(id, topic);
  const HelpRoute route = ContextMenuRoute(request);
  if (route == HelpRoute::kPopup) {
    HelpViewerSeam().Active().ShowPopup(window, helpFile_, request.html, table.data(), false);
    return;
  }
  if (route != HelpRoute::kWhatsThis) return;
  HMENU menu = ::CreatePopupMenu();
  if (!menu) return;
  ::AppendMenuW(menu, MF_STRING, IDM_PREF_WHATS_THIS, common::ResourceString(Resources(), IDS_PREF_WHATS_THIS).c_str());
  // TPM_RETURNCMD makes the call return the chosen id, or 0 when the menu is dismissed, so the
  // menu can be destroyed before the choice is acted on.
  const BOOL chosen = ::TrackPopupMenu(menu, TPM_RETURNCMD | TPM_LEFTALIGN | TPM_RIGHTBUTTON, x, y, 0, hWnd, nullptr);
  ::DestroyMenu(menu);
  trace.Printf(L"bTrack = %d\n", chosen);
  if (chosen == IDM_PREF_WHATS_THIS) HelpViewerSeam().Active().ShowContextTopic(hWnd, helpFile_, topic, at);
}

// Handles help asked for a window, not for a menu item. There is no fallback to the surrounding
// frame here: an id without a topic goes to KeyHelpRoute with topic 0, which gives a popup if
// there is a help file.
void CRkvEnvDlg::OnHelpInfo(const HELPINFO& info) {
  if (info.iContextType != HELPINFO_WINDOW) return;
  const std::vector<DWORD> table = HelpTable(InkOrderForm());
  HWND control = static_cast<HWND>(info.hItemHandle);
  const int id = info.iCtrlId;
  const HelpRequest request = Request(id, HelpTopicFor(id, InkOrderForm()));
  switch (KeyHelpRoute(request)) {
    case HelpRoute::kContextTopic:
      HelpViewerSeam().Active().ShowContextTopic(hWnd, helpFile_, request.topic, info.MousePos);
      return;
    case HelpRoute::kPopup:
      HelpViewerSeam().Active().ShowPopup(control, helpFile_, request.html, table.data(), true);
      return;
    default:
      return;
  }
}

void CRkvEnvDlg::OnDestroy() {
  records_.clear();
  // The entry is released while mapping_ still holds its handle; resetting first would leave
  // ReleaseMapPrinter nothing to work on.
  if (!closedAtStart_ && mapping_) {
    ReleaseMapPrinter(mapping_.get(), PrinterName, PortName, kPreferencesKind, WindowValue(hWnd));
  }
  mapping_.reset();
}

// The object pointer is kept in DWLP_USER from WM_INITDIALOG on. Messages that arrive earlier find
// it null and are left unhandled.
INT_PTR CALLBACK CRkvEnvDlg::DialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    auto* self = reinterpret_cast<CRkvEnvDlg*>(lParam);
    if (!self) return FALSE;
    // The window handle and the selector's list must be in place before OnInitDialog, which uses
    // both.
    self->hWnd = hwnd;
    self->selector_.Attach(::GetDlgItem(hwnd, IDC_PREF_TRAY_PICTURES));
    ::SetWindowLongPtrW(hwnd, DWLP_USER, lParam);
    const BOOL focusSet = self->OnInitDialog();
    // Centred at the size the form has once its hidden rows are closed up.
    RECT r{};
    ::GetWindowRect(hwnd, &r);
    // On a screen 1920 wide, a form 600 wide starts at (1920 - 600) / 2 = 660.
    const int x = (::GetSystemMetrics(SM_CXSCREEN) - (r.right - r.left)) / 2;
    const int y = (::GetSystemMetrics(SM_CYSCREEN) - (r.bottom - r.top)) / 2;
    ::SetWindowPos(hwnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    return focusSet;
  }
  auto* self = reinterpret_cast<CRkvEnvDlg*>(::GetWindowLongPtrW(hwnd, DWLP_USER));
  if (!self) return FALSE;
  switch (message) {
    case WM_COMMAND:
      return self->OnCommand(LOWORD(wParam));
    case WM_NOTIFY:
      self->OnNotify(*reinterpret_cast<const NMHDR*>(lParam));
      return FALSE;
    case WM_CONTEXTMENU:
      // The casts to short keep the sign of coordinates on a monitor left of or above the primary
      // one: 0xFFF6 is -10, not 65526.
      self->OnContextMenu(reinterpret_cast<HWND>(wParam), static_cast<short>(LOWORD(lParam)),
                          static_cast<short>(HIWORD(lParam)));
      return TRUE;
    case WM_HELP:
      self->OnHelpInfo(*reinterpret_cast<const HELPINFO*>(lParam));
      return TRUE;
    case WM_CLOSE:
      ::EndDialog(hwnd, IDCANCEL);
      return TRUE;
    case WM_DESTROY:
      // A parent gets WM_DESTROY before its children are destroyed, so the picture list still
      // exists when the selector detaches from it.
      self->OnDestroy();
      self->selector_.Detach();
      return FALSE;
    default:
      return FALSE;
  }
}

}  // namespace pellark
