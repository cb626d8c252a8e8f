// NotifyCheckList: the preferences' notification list (control 200), a
// report-view list whose rows are switched on and off by a click on the row
// or the space key; the state shows as the row's image and as a text.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <string>

#include "monitor/ui/dialogs/preferences/preferences_model.h"

namespace pellark {

class NotifyCheckList {
 public:
  NotifyCheckList() = default;
  ~NotifyCheckList();
  NotifyCheckList(const NotifyCheckList&) = delete;
  NotifyCheckList& operator=(const NotifyCheckList&) = delete;

  // Texts from `resources`, the state pictures (bitmap 400) from `bitmaps`.
  bool SetUp(HWND list, HMODULE resources, HMODULE bitmaps);
  void AddRow(const NotifyRow& row);
  void Toggle(int index);
  // After filling: the two columns' widths.
  void FitColumns();

  int RowCount() const;
  NotifyRow Row(int index) const;
  void SetRow(int index, uint32_t state, const std::wstring& text);

  // NM_CLICK and LVN_KEYDOWN of the list.
  void OnClick();
  void OnKeyDown(const NMLVKEYDOWN& key);

  HWND hwnd() const { return list_; }

 private:
  void SetStateText(int index, uint32_t state);
  int TextWidth(const std::wstring& text) const;

  HWND list_ = nullptr;
  HIMAGELIST images_ = nullptr;
  std::wstring on_;
  std::wstring off_;
  std::wstring headerItem_;
  std::wstring headerState_;
};

}  // namespace pellark
