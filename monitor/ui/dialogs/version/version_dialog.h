// CVersionDlg: the versions of the installed monitoring components, opened
// from the status window's system menu; and the product version of a file.
#pragma once

#include <windows.h>

#include <cstddef>
#include <string>

#include "monitor/ui/base/base_dialogs.h"

namespace pellark {

// 1 with the "ProductVersion" of the file's first translation in `out`
// (at most `size` characters with the terminator); 0 with an empty text
// when the file, its version resource, translation or string is missing.
int GetFileProductVersion(const wchar_t* file, wchar_t* out, size_t size);
std::wstring FileProductVersion(const std::wstring& file);

class CVersionDlg : public CBaseLoopDlg {
 public:
  explicit CVersionDlg(HWND parent);

  INT_PTR DlgProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override;
  void AttachControls(HWND hwnd) override;
  virtual BOOL OnInitDialog();

 private:
  void SetVersion(CBaseWnd& item, const std::wstring& version);
  void ShowBidiLine(const std::wstring& driver, const std::wstring& libraryFile);

  CBaseWnd items_[9];  // items 289 .. 297
};

}  // namespace pellark
