// The status window's template (id 102) of the English house resource
// library, created as a plain dialog for the views' tests: the ink meters'
// classes are registered under the library first, as the status library
// does. Tests that use it link controls_library and fixture_resource_library
// and depend on house_res_enu.
#pragma once

#include <windows.h>

#include "common/win32/unique_handle.h"
#include "monitor/resources/resource_ids.h"
#include "testing/fixtures/resource_library/resource_library_builder.h"
#include "ui/controls/library/control_classes.h"

namespace window {

class StatusTemplate {
 public:
  StatusTemplate() : library_(::LoadLibraryW((fixtures::ProgramFolder() + L"house_res_enu.dll").c_str())) {
    if (!library_) return;
    controls::RegisterControlClasses(library_.get(), 12);
    dialog_ = ::CreateDialogParamW(library_.get(), MAKEINTRESOURCEW(IDD_STATUS_WINDOW), nullptr, &Plain, 0);
    if (dialog_) ::ShowWindow(dialog_, SW_SHOW);
  }
  ~StatusTemplate() {
    if (dialog_) ::DestroyWindow(dialog_);
    if (library_) controls::UnregisterControlClasses(library_.get());
  }
  StatusTemplate(const StatusTemplate&) = delete;
  StatusTemplate& operator=(const StatusTemplate&) = delete;

  HWND dialog() const { return dialog_; }
  HMODULE module() const { return library_.get(); }
  HWND Item(int id) const { return ::GetDlgItem(dialog_, id); }
  int Top(int id) const {
    RECT r{};
    ::GetWindowRect(Item(id), &r);
    return r.top;
  }
  bool Shown(int id) const { return (::GetWindowLongW(Item(id), GWL_STYLE) & WS_VISIBLE) != 0; }

 private:
  static INT_PTR CALLBACK Plain(HWND, UINT message, WPARAM, LPARAM) { return message == WM_INITDIALOG; }

  common::UniqueModule library_;
  HWND dialog_ = nullptr;
};

}  // namespace window
