// The status window's template (id 102) of the English house resource
// library, created as a plain dialog for the views' tests: the ink meters'
// classes are registered under the library first, as the status library
// does. Tests that use it link controls_library and fixture_resource_library
// and depend on house_res_enu.
#pragma once

#include <windows.h>

#include "common/win32/unique_handle.h"
#include "monitor/core/context/monitor_context.h"
#include "monitor/resources/resource_ids.h"
#include "testing/harness/window/png_writer.h"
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

// The house bitmap library as the monitor context's bitmap module for one
// test (pictures and icons of the views come from it).
class HouseBitmapsInContext {
 public:
  HouseBitmapsInContext() : module_(::LoadLibraryW((fixtures::ProgramFolder() + L"house_bmp.dll").c_str())) {
    pellark::GetMonitorContext().SetBitmapModule(module_.get());
  }
  ~HouseBitmapsInContext() { pellark::GetMonitorContext().SetBitmapModule(nullptr); }
  HouseBitmapsInContext(const HouseBitmapsInContext&) = delete;
  HouseBitmapsInContext& operator=(const HouseBitmapsInContext&) = delete;

 private:
  common::UniqueModule module_;
};

// The English house library and the house bitmap library as the monitor
// context's resource and bitmap modules for one test (the dialogs' templates,
// texts and icons come from them).
class HouseLibrariesInContext {
 public:
  // `texts`: the house library of the language wanted.
  explicit HouseLibrariesInContext(const wchar_t* texts = L"house_res_enu.dll")
      : texts_(::LoadLibraryW((fixtures::ProgramFolder() + texts).c_str())),
        bitmaps_(::LoadLibraryW((fixtures::ProgramFolder() + L"house_bmp.dll").c_str())) {
    pellark::GetMonitorContext().SetResourceModule(texts_.get());
    pellark::GetMonitorContext().SetBitmapModule(bitmaps_.get());
  }
  ~HouseLibrariesInContext() {
    pellark::GetMonitorContext().SetResourceModule(nullptr);
    pellark::GetMonitorContext().SetBitmapModule(nullptr);
  }
  HouseLibrariesInContext(const HouseLibrariesInContext&) = delete;
  HouseLibrariesInContext& operator=(const HouseLibrariesInContext&) = delete;
  bool loaded() const { return texts_ && bitmaps_; }

 private:
  common::UniqueModule texts_;
  common::UniqueModule bitmaps_;
};

// Rows `top` .. `top` + `height` of a capture (a band of the window), held
// to the rows the capture has.
inline RgbImage CropRows(const RgbImage& whole, int top, int height) {
  RgbImage band;
  top = top < 0 ? 0 : (top > whole.height ? whole.height : top);
  height = height < 0 ? 0 : (top + height > whole.height ? whole.height - top : height);
  band.width = whole.width;
  band.height = height;
  const auto row = static_cast<ptrdiff_t>(whole.width) * 3;
  band.rgb.assign(whole.rgb.begin() + top * row, whole.rgb.begin() + (top + height) * row);
  return band;
}

// A control's rectangle in `dialog`'s client coordinates.
inline RECT ClientRect(HWND dialog, HWND control) {
  RECT r{};
  ::GetWindowRect(control, &r);
  ::MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

// The client-coordinate top of a control of `dialog`.
inline int ClientTop(HWND dialog, HWND control) { return ClientRect(dialog, control).top; }

}  // namespace window
