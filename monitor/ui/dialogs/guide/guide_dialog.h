// CGuideDlg: the paged guide of the status window's trouble-shooting help.
// The status window reaches it through ShowGuide only.
#pragma once

#include <windows.h>

#include <cstddef>
#include <string>

#include "monitor/ui/base/base_dialogs.h"
#include "monitor/ui/dialogs/guide/guide_model.h"
#include "monitor/ui/owner_drawn/picture_ctrl.h"

namespace pellark {

// Runs the guide of data page `pageId` (RT_RCDATA) of `resources`, which
// also holds the template and the texts, owned by `owner`. Always IDOK once
// the dialog ran (a guide without pages ends at once); -1 when it could not
// start.
INT_PTR ShowGuide(HWND owner, HMODULE resources, UINT pageId);

class CGuideDlg : public CBaseDlg {
 public:
  explicit CGuideDlg(HWND parent);

  // Runs the dialog from `hInstance` (null: the context's resource library)
  // over that module's data page `pageId`.
  INT_PTR DoModal(UINT pageId);
  INT_PTR DlgProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override;
  void AttachControls(HWND hwnd) override;
  virtual void OnOK();
  virtual BOOL OnInitDialog();

  size_t PageIndex() const { return page_; }
  size_t PageCount() const { return guide_.pages.size(); }
  const CPictureCtrl& Picture() const { return picture_; }

 private:
  using CBaseDlg::DoModal;
  void ShowPage(size_t index);

  CPictureCtrl picture_;
  CBaseWnd close_;
  CBaseWnd back_;
  CBaseWnd next_;
  CBaseWnd ok_;
  GuideResource guide_;
  std::wstring caption_;
  size_t page_ = 0;
  UINT pageId_ = 0;
};

}  // namespace pellark
