// CEntryIconDlg: asks whether the printer's tray icon should start with the
// user's logon (template 145), one per printer across processes through a
// named mutex; and RunEntryIconDialog, the body of the export that shows it.
// The status window's start asks MultiEntryIconDlgCheck before it starts
// the status program with the "/TD" command file.
#pragma once

#include <windows.h>

#include <string>

#include "monitor/ui/base/base_dialogs.h"
#include "monitor/ui/owner_drawn/picture_ctrl.h"

namespace pellark {

// The results of RunEntryIconDialog.
constexpr int kEntryIconRan = 0;
constexpr int kEntryIconFailed = -1;

// Describes the printer, loads its resource and bitmap libraries, takes the
// dialog's mutex, runs the dialog and, after OK, registers and starts the
// tray agent; after any other answer turns the printer's "TrayIconEnable"
// off. kEntryIconRan, or kEntryIconFailed when any step before the dialog
// fails (nothing shown).
int RunEntryIconDialog(const std::wstring& printer, const std::wstring& driver, const std::wstring& port,
                       const std::wstring& model);

// "ENTRY_ICON_DLG_MUOBJNAME_" + the printer name, its backslashes as
// slashes.
std::wstring EntryIconMutexName(const std::wstring& printer);

class CEntryIconDlg : public CBaseDlg {
 public:
  explicit CEntryIconDlg(HWND parent);

  // True when the dialog of that printer is shown somewhere.
  static bool MultiEntryIconDlgCheck(const std::wstring& printer);
  // True when this process now holds the dialog's mutex in `*mutex`; false
  // (and no handle) when it is shown elsewhere or cannot be made.
  static bool CreateMutex(const std::wstring& printer, HANDLE* mutex);
  // 0 for a null handle; else releases and closes it, 1.
  static int DeleteMutex(HANDLE mutex);

  INT_PTR DlgProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override;
  void AttachControls(HWND hwnd) override;
  virtual BOOL OnInitDialog();

  const CPictureCtrl& Picture() const { return picture_; }

 private:
  CPictureCtrl picture_;
  CBaseWnd text_;
};

}  // namespace pellark
