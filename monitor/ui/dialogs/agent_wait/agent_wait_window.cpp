// The wait dialog's message switch, the switch itself and the setup
// program's start.
#include "common/win32/library_loader.h"
#include "common/win32/resource_string.h"
#include "monitor/core/launch/process_start.h"
#include "monitor/core/registry/registry_key.h"
#include "monitor/core/trace/trace_log.h"
#include "monitor/resources/resource_ids.h"
#include "monitor/ui/dialogs/agent_wait/agent_wait_dialog.h"
#include "monitor/ui/dialogs/agent_wait/agent_wait_model.h"

namespace pellark {
namespace {

constexpr wchar_t kBidiInfoKey[] = L"Software\\NAVIR\\DUOAPIInfo";
// The numeric value of RT_DIALOG, passed through MAKEINTRESOURCEW for the wide lookup.
constexpr uint32_t kRtDialog = 5;

}  // namespace

int StartSetupProgram(HWND window, bool on) {
  CRegistryKey info(HKEY_LOCAL_MACHINE, kBidiInfoKey, false);
  std::wstring path;
  // A missing key, a missing or empty InstallDir and a path that is too long all end here, before
  // any program is started.
  if (!info.IsOpen() || !BuildSetupProgramPath(info.QueryString(L"InstallDir", L""), path)) return 0;
  const std::wstring commandLine =
      BuildSetupCommandLine(path, static_cast<uint64_t>(reinterpret_cast<uintptr_t>(window)), on);
  if (commandLine.empty()) return 0;
  return RunCommandLine(commandLine);
}

CWaitDlg::CWaitDlg(const std::wstring& resourceFile, HWND parent)
    : resources_(common::LoadOutsideModule(resourceFile)), parent_(parent) {}

// Only this form creates agent_. After the shorter one it stays null, so SetSAgentEx goes to the
// setup program.
CWaitDlg::CWaitDlg(const std::wstring& driver, const std::wstring& printer, const std::wstring& resourceFile,
                   HWND parent)
    : CWaitDlg(resourceFile, parent) {
  driver_ = driver;
  printer_ = printer;
  agent_ = std::make_unique<CSAgentControl>();
  agent_->Initialize(driver, printer);
}

CWaitDlg::~CWaitDlg() = default;

// The return value of the dialog box is not used: Close ends it with IDCANCEL in every case, and
// the outcome travels in result_, which OnTimer sets.
int CWaitDlg::DoModal(int mode) {
  if (!resources_) return result_;
  mode_ = mode;
  if (::FindResourceW(resources_.get(), MAKEINTRESOURCEW(IDD_AGENT_WAIT), MAKEINTRESOURCEW(kRtDialog))) {
    ::DialogBoxParamW(resources_.get(), MAKEINTRESOURCEW(IDD_AGENT_WAIT), parent_, DialogProc,
                      reinterpret_cast<LPARAM>(this));
  } else {
    result_ = SetSAgentEx(mode);
  }
  return result_;
}

int CWaitDlg::SetSAgentEx(int mode) {
  CTraceScope trace(L"CWaitDlg::SetSAgentEx");
  trace.Printf(L"Mode : %d", mode);
  int result = 0;
  if (agent_ && agent_->IsReady()) {
    trace.Printf(L"Call Agent Control DLL");
    // Without a window there is nowhere to send a reply, so the message is 0 and the result is 0
    // even when the operation was accepted.
    const UINT message = hWnd ? kAgentControlReplyMessage : 0;
    result = agent_->RunOperationAsync(AgentOperationForMode(mode), hWnd, message) == 0 && hWnd ? 1 : 0;
  } else {
    trace.Printf(L"Call Sdk");
    // Modes other than 0 and 1 start nothing on this path, while the agent control above runs
    // operation 1 for them.
    if (mode == 0 || mode == 1) result = StartSetupProgram(hWnd, mode == 1);
  }
  trace.Printf(L"Result : %d", result);
  return result;
}

BOOL CWaitDlg::OnInitDialog() {
  HMENU system = ::GetSystemMenu(hWnd, FALSE);
  if (system) {
    ::EnableMenuItem(system, SC_CLOSE, MF_BYCOMMAND | MF_DISABLED | MF_GRAYED);
    ::EnableMenuItem(system, SC_MINIMIZE, MF_BYCOMMAND | MF_GRAYED);
  }
  ::SetWindowLongPtrW(hWnd, GWL_STYLE, ::GetWindowLongPtrW(hWnd, GWL_STYLE) & ~static_cast<LONG_PTR>(WS_MINIMIZEBOX));
  ::SetWindowTextW(hWnd, common::ResourceString(resources_.get(), IDS_PREF_CAPTION).c_str());
  ::SetDlgItemTextW(hWnd, IDC_AGENT_WAIT_TEXT, common::ResourceString(resources_.get(), IDS_AGENT_WAIT_TEXT).c_str());
  // The switch is left to the first timer tick, so the dialog's message loop is already running
  // when it starts. This flag makes that tick start the switch instead of closing the dialog.
  notStarted_ = true;
  timer_ = ::SetTimer(hWnd, kStartTimerId, kStartTimerMs, nullptr) ? kStartTimerId : 0;
  return TRUE;
}

void CWaitDlg::StopTimer() {
  if (timer_ && hWnd) ::KillTimer(hWnd, timer_);
  // KillTimer does not remove a WM_TIMER already in the queue. With timer_ at 0, StepWaitTimer
  // ignores such a late tick because its id no longer matches.
  timer_ = 0;
}

void CWaitDlg::Close() {
  StopTimer();
  ::EndDialog(hWnd, IDCANCEL);
}

void CWaitDlg::OnTimer(UINT_PTR id) {
  const WaitTimerStep step = StepWaitTimer(id, timer_, notStarted_);
  if (!step.runSwitch && !step.close) return;
  // Windows timers repeat, and notStarted_ is now clear, so another tick of the start timer would
  // count as the time limit and close the dialog.
  StopTimer();
  if (step.runSwitch) {
    result_ = SetSAgentEx(mode_);
    // A started switch keeps the dialog open for a reply, for ten seconds at most. When the limit
    // passes, result_ stays 1: it tells that the switch started, not that it finished.
    if (result_ == 1) {
      timer_ = ::SetTimer(hWnd, kLimitTimerId, kLimitTimerMs, nullptr) ? kLimitTimerId : 0;
      if (timer_) return;
    }
  }
  Close();
}

INT_PTR CALLBACK CWaitDlg::DialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    auto* self = reinterpret_cast<CWaitDlg*>(lParam);
    ::SetWindowLongPtrW(hwnd, DWLP_USER, lParam);
    if (!self) return FALSE;
    self->hWnd = hwnd;
    return self->OnInitDialog();
  }
  auto* self = reinterpret_cast<CWaitDlg*>(::GetWindowLongPtrW(hwnd, DWLP_USER));
  // Messages such as WM_SETFONT arrive before WM_INITDIALOG has stored the object, so they get the
  // default handling.
  if (!self) return FALSE;
  switch (message) {
    case WM_TIMER:
      self->OnTimer(static_cast<UINT_PTR>(wParam));
      return TRUE;
    // Either reply only ends the wait; its parameters are not read and result_ is unchanged.
    case kSetupReplyMessage:     // OnDUOAPISetupMessage
    case kAgentControlReplyMessage:  // OnAgentControlMessage
      self->Close();
      return TRUE;
    case WM_CLOSE:
      self->Close();
      return TRUE;
    case WM_DESTROY:
      // The timer goes first, since StopTimer needs hWnd to kill it.
      self->StopTimer();
      self->hWnd = nullptr;
      return TRUE;
    default:
      return FALSE;
  }
}

}  // namespace pellark
