// The cartridge warning dialogs' window side: the notice-window take-over,
// the texts and their styles, the icon, help and How-to-buy.
#include "monitor/ui/dialogs/csic_warning/csic_warning_dialog.h"

#include <shellapi.h>

#include <memory>

#include "monitor/core/cartridge/prn_ink_info.h"
#include "monitor/core/cartridge/win32_cartridge_sources.h"
#include "monitor/core/context/monitor_context.h"
#include "monitor/core/launch/process_start.h"
#include "monitor/core/progress/progress_types.h"
#include "monitor/core/status_platform/win32_status_services.h"
#include "monitor/core/trace/trace_log.h"
#include "monitor/resources/resource_ids.h"

namespace pellark {
namespace {

// The DoModal result when a notice, not the user, ended the warning. It must stay apart from IDOK
// (1) and IDCANCEL (2), which the buttons and closing the window return.
constexpr int kResultNotice = 16;

class SystemWarningShell : public WarningShell {
 public:
  // Both viewers get the desktop window instead of the warning, so the help is not tied to a
  // dialog that may close first.
  void ShowHelp(const std::wstring& path, bool htmlHelp) override {
    if (!htmlHelp) {
      ::WinHelpW(::GetDesktopWindow(), path.c_str(), HELP_FORCEFILE, 0);
      return;
    }
    using HtmlHelpFunction = HWND(WINAPI*)(HWND, const wchar_t*, UINT, DWORD_PTR);
    static HMODULE viewer = ::LoadLibraryW(L"hhctrl.ocx");  // kept for the process: help windows outlive the call
    // Without the viewer library or its export, `show` stays null and the request for help does
    // nothing.
    auto show = viewer ? reinterpret_cast<HtmlHelpFunction>(
                             reinterpret_cast<void*>(::GetProcAddress(viewer, "HtmlHelpW")))
                       : nullptr;
    if (show) show(::GetDesktopWindow(), path.c_str(), 0, 0);
  }
  void Open(HWND owner, const std::wstring& target) override {
    ::ShellExecuteW(owner, L"open", target.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
  }
};

// Builds the default slot lookup for the printer that is monitored at the time of this call. A
// later change of the context's printer does not alter the name already handed to the lookup.
std::function<std::wstring(int)> PrinterSlotTexts() {
  struct Sources {
    Win32StatusTexts texts;
    Win32ProfileReader files;
    Win32DriverDataFileFinder spooler;
  };
  // `info` is given plain pointers into `sources`, so the returned function captures both.
  // Dropping `sources` from the capture would leave those pointers dangling once this function
  // returns.
  auto sources = std::make_shared<Sources>();
  auto info = std::make_shared<CPrnInkInfoEx>(GetMonitorContext().BaseInfo().PrinterName,
                                              InkInfoSources{&sources->texts, &sources->files, &sources->spooler});
  return [sources, info](int slot) {
    std::wstring text;
    // The result is not tested: a lookup that leaves `text` empty yields an empty string, and
    // MakeWarningInkLines skips such a slot.
    info->GetCardridgeTypeNumBySlot(slot, text);
    return text;
  };
}

std::wstring PrinterInstallFolder() {
  std::wstring folder = GetMonitorContext().BaseInfo().InstallPath;
  // The help name is appended directly to this folder, so a closing backslash is needed. An empty
  // path stays empty; adding one would turn it into the root of the current drive.
  if (!folder.empty() && folder.back() != L'\\') folder += L'\\';
  return folder;
}

}  // namespace

// The one place OnHelp and OnHowToBuyBtn get their shell from, so a test can override it. `system`
// is declared before the slot that refers to it and is therefore destroyed after it.
common::SeamSlot<WarningShell>& WarningShellSeam() {
  static SystemWarningShell system;
  static common::SeamSlot<WarningShell> slot(system);
  return slot;
}

// Fills in only the sources the caller left empty. The base class is built before `member_`, so
// the template id is looked up separately for it. Texts passed in by the caller are held by
// pointer and must outlive the dialog; the fallback is owned by `ownTexts_`.
CCsicFY06WrDlg::CCsicFY06WrDlg(size_t member, WarningSources sources)
    : CBaseDlg(static_cast<UINT>(CsicWarningMemberOf(member).templateId), nullptr),
      member_(CsicWarningMemberOf(member)),
      sources_(std::move(sources)) {
  if (!sources_.texts) {
    ownTexts_ = std::make_unique<Win32StatusTexts>();
    sources_.texts = ownTexts_.get();
  }
  if (!sources_.slotText) sources_.slotText = PrinterSlotTexts();
  if (!sources_.installFolder) sources_.installFolder = PrinterInstallFolder;
}

CCsicFY06WrDlg::~CCsicFY06WrDlg() = default;

std::wstring CCsicFY06WrDlg::Text(int id) const {
  std::wstring text;
  return sources_.texts->LoadText(id, text) ? text : std::wstring();
}

// Runs the warning and returns what EndWarning was given. The state of an earlier run is reset
// first, because OnInitDialog and EndWarning depend on these flags. Null `flags` count as no
// failing slot.
INT_PTR CCsicFY06WrDlg::DoModal(const uint32_t flags[kWarningInkLines], CProgressMeter* meter, int helpFlag) {
  CTraceScope trace(member_.className);
  for (size_t i = 0; i < kWarningInkLines; ++i) flags_[i] = flags ? flags[i] : 0;
  meter_ = meter;
  helpFlag_ = helpFlag;
  hParent = hNotifyWnd;  // the warning belongs to the window it reports to
  noticeTaken_ = false;
  ended_ = false;
  shown_ = false;
  const INT_PTR result = CBaseDlg::DoModal();
  // The meter must not keep the handle of a destroyed window. `noticeTaken_` is set only when
  // there is a meter, so `meter_` needs no check of its own here.
  if (noticeTaken_) {  // the window went without EndWarning
    noticeTaken_ = false;
    meter_->SetNotifyInfo(1, reinterpret_cast<uintptr_t>(savedNotice_));
  }
  return result;
}

// The common way out for buttons, closing and notices. The first call decides the result and later
// ones do nothing, so a notice queued behind an OK cannot change it. The meter gets its former
// notice window back before the dialog goes.
void CCsicFY06WrDlg::EndWarning(INT_PTR result) {
  if (ended_) return;
  ended_ = true;
  if (noticeTaken_) {
    noticeTaken_ = false;
    meter_->SetNotifyInfo(1, reinterpret_cast<uintptr_t>(savedNotice_));
  }
  EndDialog(result);
}

// Until ShowTexts sets `shown_`, and whenever the style has no background, the dialog has the
// system's button face colour.
HBRUSH CCsicFY06WrDlg::BackgroundBrush() const {
  return shown_ && background_ ? static_cast<HBRUSH>(background_.get()) : ::GetSysColorBrush(COLOR_BTNFACE);
}

CColorTextCtrl* CCsicFY06WrDlg::StyledControl(HWND control) {
  // A control the template lacks leaves a null `hWnd` in its wrapper, so a null handle would
  // otherwise match that wrapper.
  if (!control) return nullptr;
  if (control == headingCtrl_.hWnd) return &headingCtrl_;
  for (CColorTextCtrl& c : inkCtrls_) {
    if (control == c.hWnd) return &c;
  }
  for (size_t i = 0; i < static_cast<size_t>(member_.bodyCount); ++i) {
    if (control == bodyCtrls_[i].hWnd) return &bodyCtrls_[i];
  }
  return nullptr;
}

INT_PTR CCsicFY06WrDlg::DlgProc(HWND, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    // Only the icon is drawn here: BeginPaint has the background erased first, with the brush that
    // WM_CTLCOLORDLG returns.
    case WM_PAINT: {
      PAINTSTRUCT paint;
      HDC dc = ::BeginPaint(hWnd, &paint);
      DrawIcon(dc);
      ::EndPaint(hWnd, &paint);
      return TRUE;
    }
    case WM_PRINTCLIENT: {
      // A print of the window (a capture) gets the background and the icon too.
      HDC dc = reinterpret_cast<HDC>(wParam);
      RECT client{};
      ::GetClientRect(hWnd, &client);
      ::FillRect(dc, &client, BackgroundBrush());
      DrawIcon(dc);
      return TRUE;
    }
    case WM_INITDIALOG:
      OnInitDialog();
      return TRUE;
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case IDC_CSICWR_OK:
          EndWarning(IDOK);
          return TRUE;
        case IDC_CSICWR_HELP:
          OnHelp();
          return TRUE;
        case IDC_CSICWR_HOWTOBUY:
          // Members without the button leave the command unhandled.
          if (!member_.howToBuy) return FALSE;
          OnHowToBuyBtn();
          return TRUE;
        // Reached from the Cancel button and also from the Esc key, which the dialog manager turns
        // into IDCANCEL.
        case IDCANCEL:
          EndWarning(IDCANCEL);
          return TRUE;
        default:
          return FALSE;
      }
    case WM_CLOSE:
      EndWarning(IDCANCEL);
      return TRUE;
    case WM_CTLCOLORDLG:
      if (reinterpret_cast<HWND>(lParam) != hWnd) return FALSE;
      // The WM_CTLCOLOR messages are an exception among dialog messages: the brush is returned
      // directly as the procedure's result.
      return reinterpret_cast<INT_PTR>(BackgroundBrush());
    case WM_CTLCOLORSTATIC: {
      CColorTextCtrl* control = StyledControl(reinterpret_cast<HWND>(lParam));
      // Statics that are not among the styled texts keep the system's colours.
      if (!control) return FALSE;
      HDC dc = reinterpret_cast<HDC>(wParam);
      ::SetTextColor(dc, control->GetTextColor());
      ::SetBkColor(dc, control->GetBackColor());
      return reinterpret_cast<INT_PTR>(control->GetBackBrush());
    }
    case WM_PROGRESSIF_STATUS:
      OnProgressIFStatus();
      return TRUE;
    case WM_PROGRESSIF_WAIT:
      OnProgressIFWait(wParam, lParam);
      return TRUE;
    default:
      return FALSE;
  }
}

// Binds the controls, takes over the meter's notices, then gathers the texts before ShowTexts puts
// them on screen. When no wait reason is left it ends the warning before any text is loaded.
void CCsicFY06WrDlg::OnInitDialog() {
  CTraceScope trace(nullptr);
  trace.Printf(L"%ls::OnInitDialog\n", member_.className);
  headingCtrl_.hWnd = ::GetDlgItem(hWnd, IDC_CSICWR_HEADING);
  for (size_t i = 0; i < kWarningInkLines; ++i) inkCtrls_[i].hWnd = ::GetDlgItem(hWnd, IDC_CSICWR_INK_LINE0 + static_cast<int>(i));
  for (size_t i = 0; i < static_cast<size_t>(member_.bodyCount); ++i) {
    bodyCtrls_[i].hWnd = ::GetDlgItem(hWnd, IDC_CSICWR_BODY1 + static_cast<int>(i));
  }
  if (meter_) {
    uintptr_t saved = 0;
    meter_->GetNotifyInfo(1, &saved);
    savedNotice_ = reinterpret_cast<HWND>(saved);
    // The notice window is replaced before the wait reason is asked for. In the other order, a
    // notice sent between the two steps would go to the former window and the warning would miss
    // it.
    meter_->SetNotifyInfo(1, reinterpret_cast<uintptr_t>(hWnd));
    noticeTaken_ = true;
    uint32_t reason = 0;
    if (!meter_->GetWaitReason(&reason)) {
      EndWarning(kResultNotice);
      return;
    }
  }
  SetWindowText(Text(IDS_CSICWR_TITLE));
  MakeMsgString();
  helpFile_.clear();
  const std::wstring helpName = Text(member_.helpName);
  // An empty `helpFile_` is what hides the Help button and disables OnHelp. With flag 1, folder
  // `C:\Driver\` and name `cartridges.chm` it becomes `C:\Driver\cartridges.chm`.
  if (helpFlag_ == 1 && !helpName.empty()) helpFile_ = sources_.installFolder() + helpName;
  trace.Printf(L"HelpFileName = %ls\n", helpFile_.c_str());
  if (member_.howToBuy) howToBuy_ = Text(IDS_CSICWR_HOWTOBUY_TARGET);
  ShowTexts();
  // Windows may refuse to bring the dialog to the foreground. Making it topmost and at once normal
  // again lifts it above the other windows without activating it or leaving it pinned there.
  if (!::SetForegroundWindow(hWnd)) {
    ::SetWindowPos(hWnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    ::SetWindowPos(hWnd, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
  }
}

void CCsicFY06WrDlg::MakeMsgString() {
  inkLines_ = MakeWarningInkLines(flags_, sources_.slotText);
  heading_ = Text(member_.heading);
  for (size_t i = 0; i < static_cast<size_t>(member_.bodyCount); ++i) bodies_[i] = Text(member_.body[i]);
}

// Expects the strings, `helpFile_` and `howToBuy_` to be ready. Colours and fonts are settled
// before the controls get their texts.
void CCsicFY06WrDlg::ShowTexts() {
  shown_ = true;
  SetControlAttributes();
  HWND ok = ::GetDlgItem(hWnd, IDC_CSICWR_OK);
  ::ShowWindow(::GetDlgItem(hWnd, IDCANCEL), SW_SHOW);
  ::ShowWindow(ok, SW_SHOW);
  ::SetFocus(ok);
  HWND help = ::GetDlgItem(hWnd, IDC_CSICWR_HELP);
  ::ShowWindow(help, SW_HIDE);
  if (!helpFile_.empty()) {
    WIN32_FIND_DATAW found;
    HANDLE search = ::FindFirstFileW(helpFile_.c_str(), &found);
    // Help is offered only if the file exists at this moment; the search serves as the existence
    // test.
    if (search != INVALID_HANDLE_VALUE) {
      ::FindClose(search);
      ::ShowWindow(help, SW_SHOW);
    }
  }
  if (member_.howToBuy) {
    ::ShowWindow(::GetDlgItem(hWnd, IDC_CSICWR_HOWTOBUY), howToBuy_.empty() ? SW_HIDE : SW_SHOW);
  }
  ::SetWindowTextW(headingCtrl_.hWnd, heading_.c_str());
  ::ShowWindow(headingCtrl_.hWnd, SW_SHOW);
  ::ShowWindow(::GetDlgItem(hWnd, IDC_CSICWR_HIDDEN), SW_HIDE);
  // Unused lines are written and shown too, so an empty string replaces whatever text the template
  // holds.
  for (size_t i = 0; i < kWarningInkLines; ++i) {
    ::SetWindowTextW(inkCtrls_[i].hWnd, inkLines_[i].c_str());
    ::ShowWindow(inkCtrls_[i].hWnd, SW_SHOW);
  }
  for (size_t i = 0; i < static_cast<size_t>(member_.bodyCount); ++i) {
    ::SetWindowTextW(bodyCtrls_[i].hWnd, bodies_[i].c_str());
    ::ShowWindow(bodyCtrls_[i].hWnd, SW_SHOW);
  }
}

void CCsicFY06WrDlg::SetControlAttributes() {
  CTraceScope trace(nullptr);
  style_ = ReadWarningStyle(*sources_.texts, member_);
  trace.Printf(L"icon position = X=%d, y=%d\n", style_.iconX, style_.iconY);
  trace.Printf(L"icon size = X=%d, y=%d\n", style_.iconWidth, style_.iconHeight);
  SelectIcon();
  // The index here must match `style_.groups`: 0 is the heading, 1 the nine ink lines, 2 onwards
  // one body text each. Three bodies fill groups 0 to 4, which agrees with a `groupCount` of 5; a
  // fourth uses index 5.
  std::vector<CColorTextCtrl*> groups[6];
  groups[0].push_back(&headingCtrl_);
  for (CColorTextCtrl& c : inkCtrls_) groups[1].push_back(&c);
  for (size_t i = 0; i < static_cast<size_t>(member_.bodyCount); ++i) groups[2 + i].push_back(&bodyCtrls_[i]);
  if (style_.hasBackground) {
    trace.Printf(L"dlg bg color = %08x\n", style_.background);
    background_.reset(::CreateSolidBrush(style_.background));
    for (auto& group : groups) {
      for (CColorTextCtrl* c : group) {
        // A COLORREF holds blue in its high byte: FF0000 splits into red 0, green 0, blue 255. The
        // controls get the dialog's colour so that they don't stand out as boxes.
        c->SetBackColor(GetRValue(style_.background), GetGValue(style_.background), GetBValue(style_.background));
      }
    }
  }
  for (size_t k = 0; k < style_.groupCount; ++k) {
    const WarningTextStyle& s = style_.groups[k];
    if (s.hasColor) trace.Printf(L"text%d color = %08x\n", static_cast<int>(k + 1), s.color);
    for (CColorTextCtrl* c : groups[k]) {
      // Without a colour text the control keeps its own text colour, whereas size, face and weight
      // always have a usable default to set.
      if (s.hasColor) c->SetTextColor(GetRValue(s.color), GetGValue(s.color), GetBValue(s.color));
      c->SetPointSize(s.pointSize);
      c->SetFaceName(s.face);
      c->SetWeight(s.weight);
      c->ApplyFont(nullptr);
    }
  }
}

// An icon in the language library takes precedence; otherwise, or without such a library, the
// bitmap module supplies it.
void CCsicFY06WrDlg::SelectIcon() {
  HMODULE language = GetMonitorContext().GetResourceModule();
  if (language && ::FindResourceW(language, MAKEINTRESOURCEW(IDI_CSICWR_ICON_LANGUAGE), RT_GROUP_ICON)) {
    iconModule_ = language;
    iconId_ = IDI_CSICWR_ICON_LANGUAGE;
  } else {
    iconModule_ = GetMonitorContext().GetBitmapModule();
    iconId_ = IDI_CSICWR_ICON;
  }
}

void CCsicFY06WrDlg::DrawIcon(HDC dc) const {
  if (!iconModule_ || !dc) return;
  // Loaded at the style's size for each drawing. The icon is not a shared one, so it has to be
  // destroyed after use or every repaint would leak a handle.
  HANDLE icon = ::LoadImageW(iconModule_, MAKEINTRESOURCEW(iconId_), IMAGE_ICON, style_.iconWidth,
                             style_.iconHeight, 0);
  if (!icon) return;
  ::DrawIconEx(dc, style_.iconX, style_.iconY, static_cast<HICON>(icon), style_.iconWidth, style_.iconHeight, 0,
               nullptr, DI_NORMAL);
  ::DestroyIcon(static_cast<HICON>(icon));
}

void CCsicFY06WrDlg::OnHelp() {
  if (helpFile_.empty()) return;
  // Only a result of exactly 1 selects the HTML viewer; any other goes to WinHelp.
  WarningShellSeam().Active().ShowHelp(helpFile_, IsHtmlHelpFile(helpFile_) == 1);
}

void CCsicFY06WrDlg::OnHowToBuyBtn() {
  CTraceScope trace(nullptr);
  trace.Printf(L"%ls::OnHowToBuyBtn\n", member_.className);
  if (!howToBuy_.empty()) WarningShellSeam().Active().Open(hWnd, howToBuy_);
}

void CCsicFY06WrDlg::OnProgressIFStatus() {
  CTraceScope trace(nullptr);
  trace.Printf(L"%ls::OnProgressIFStatus\n", member_.className);
  EndWarning(kResultNotice);
}

void CCsicFY06WrDlg::OnProgressIFWait(WPARAM wParam, LPARAM lParam) {
  CTraceScope trace(nullptr);
  trace.Printf(L"%ls::OnProgressIFWait\n", member_.className);
  // The check stands before the post because the one in EndWarning would come too late to stop a
  // second forward.
  if (ended_) return;  // passed on once at most
  if (hNotifyWnd) ::PostMessageW(hNotifyWnd, WM_PROGRESSIF_WAIT, wParam, lParam);
  EndWarning(kResultNotice);
}

// Shows the warning for `kind` and blocks until it ends with IDOK, IDCANCEL or 16. Kind 2 with
// template 134 present gives member 2 and so CCsicFY06WrDlg3; without that template, or without a
// language library, it falls back to the first member.
INT_PTR ShowCsicWarning(int kind, const uint32_t flags[kWarningInkLines], CProgressMeter* meter, int helpFlag,
                        HWND notify, WarningSources sources) {
  HMODULE language = GetMonitorContext().GetResourceModule();
  const size_t member = CsicWarningMemberForKind(kind, [language](int templateId) {
    return language && ::FindResourceW(language, MAKEINTRESOURCEW(templateId), RT_DIALOG) != nullptr;
  });
  std::unique_ptr<CCsicFY06WrDlg> dialog;
  switch (member) {
    case 1:
      dialog = std::make_unique<CCsicFY06WrDlg2>(std::move(sources));
      break;
    case 2:
      dialog = std::make_unique<CCsicFY06WrDlg3>(std::move(sources));
      break;
    case 3:
      dialog = std::make_unique<CCsicFY06WrDlg4>(std::move(sources));
      break;
    default:
      dialog = std::make_unique<CCsicFY06WrDlg>(std::move(sources));
      break;
  }
  // Has to precede DoModal, which makes this window the dialog's parent.
  dialog->hNotifyWnd = notify;
  return dialog->DoModal(flags, meter, helpFlag);
}

}  // namespace pellark
