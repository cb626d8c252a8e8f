// The entry-icon dialog's message switch and its single-instance mutex.
#include "monitor/ui/dialogs/entry_icon/entry_icon_dialog.h"

#include <cstdint>

#include "common/win32/resource_string.h"
#include "common/win32/unique_handle.h"
#include "monitor/core/context/monitor_context.h"
#include "monitor/core/names/kernel_object_name.h"
#include "monitor/core/trace/trace_log.h"
#include "monitor/resources/resource_ids.h"

namespace pellark {
namespace {

constexpr int32_t kPictureWidth = 105;
constexpr int32_t kPictureHeight = 80;
constexpr UINT kPicturePeriodMs = 1000;

}  // namespace

// Backslashes separate namespaces in kernel object names, so the printer's own are turned into
// slashes: "\\server\x" gives "ENTRY_ICON_DLG_MUOBJNAME_//server/x".
std::wstring EntryIconMutexName(const std::wstring& printer) {
  return KernelObjectName(L"ENTRY_ICON_DLG_MUOBJNAME_", printer);
}

CEntryIconDlg::CEntryIconDlg(HWND parent) : CBaseDlg(IDD_ENTRY_ICON, parent) {}

bool CEntryIconDlg::MultiEntryIconDlgCheck(const std::wstring& printer) {
  CTraceScope trace(L"CEntryIconDlg::MultiEntryIconDlgCheck");
  const std::wstring name = EntryIconMutexName(printer);
  trace.Printf(L"Mutex name = %ls\n", name.c_str());
  // Opened, not created, so that asking leaves no mutex behind. The handle found closes again on
  // return.
  const common::UniqueHandle shown(::OpenMutexW(MUTEX_ALL_ACCESS, FALSE, name.c_str()));
  return static_cast<bool>(shown);
}

bool CEntryIconDlg::CreateMutex(const std::wstring& printer, HANDLE* mutex) {
  if (!mutex) return false;
  *mutex = nullptr;
  // This check only saves a needless create. The error code read below settles the race with
  // another process.
  if (MultiEntryIconDlgCheck(printer)) return false;
  // No ownership is asked for: what marks the dialog as shown is that the named object exists.
  HANDLE created = ::CreateMutexW(nullptr, FALSE, EntryIconMutexName(printer).c_str());
  // Read before any other call can overwrite it. CreateMutexW also returns a valid handle when the
  // mutex already existed, so the handle alone does not tell.
  const DWORD error = ::GetLastError();
  common::UniqueHandle owned(created);
  // Made by another process in between: its handle is not ours to keep.
  if (!owned || error == ERROR_ALREADY_EXISTS) return false;
  *mutex = owned.release();
  return true;
}

// Returns 0 for null and 1 otherwise. Once the last handle is closed the object is gone, and
// MultiEntryIconDlgCheck reports the printer as free again.
int CEntryIconDlg::DeleteMutex(HANDLE mutex) {
  if (!mutex) return 0;
  ::ReleaseMutex(mutex);
  ::CloseHandle(mutex);
  return 1;
}

// OnInitDialog sizes and fills these two controls, so they must be attached before it runs.
void CEntryIconDlg::AttachControls(HWND hwnd) {
  picture_.Attach(::GetDlgItem(hwnd, IDC_ENTRY_ICON_PICTURE), FALSE);
  text_.hWnd = ::GetDlgItem(hwnd, IDC_ENTRY_ICON_TEXT);
}

BOOL CEntryIconDlg::OnInitDialog() {
  CTraceScope trace(L"CEntryIconDlg::OnInitDialog");
  picture_.SetSize(kPictureWidth, kPictureHeight);
  picture_.SetPeriod(kPicturePeriodMs);
  const int32_t frames[] = {IDB_TRAY_PREVIEW_0, IDB_TRAY_PREVIEW_HIDDEN};
  picture_.SetFrames(2, frames);
  HMODULE resources = hInstance ? hInstance : GetMonitorContext().GetResourceModule();
  text_.SetWindowText(common::ResourceString(resources, IDS_ENTRY_ICON_TEXT));
  // Windows may refuse the foreground to a process that does not already have it.
  if (!::SetForegroundWindow(hWnd)) {
    // Lifted above the others and back, without taking the focus.
    ::SetWindowPos(hWnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    ::SetWindowPos(hWnd, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  }
  return TRUE;
}

INT_PTR CEntryIconDlg::DlgProc(HWND, UINT message, WPARAM wParam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG:
      return OnInitDialog();
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case IDOK:
          // The button's id becomes the result of DoModal, which is how the caller tells yes from
          // no.
          EndDialog(IDOK);
          return TRUE;
        case IDCANCEL:
          EndDialog(IDCANCEL);
          return TRUE;
        default:
          return FALSE;
      }
    default:
      return FALSE;
  }
}

}  // namespace pellark
