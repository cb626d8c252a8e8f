// CButtonView: the status window's command buttons (IDOK and 325) and the
// highlighted ink-order button 388; its band runs from anchor 381 to
// marker 379.
#pragma once

#include <windows.h>

#include <string>

#include "monitor/ui/owner_drawn/flat_button.h"
#include "monitor/ui/views/base/base_view.h"
#include "monitor/ui/views/button/button_model.h"

namespace pellark {

class CButtonView : public CBaseView {
 public:
  int Initialize(HWND dialog, HMODULE module, const ViewParameters* parameters) override;
  int EnableWindow(int enable) override;
  int ShowWindow(int show) override;
  int SetDefaultFocus() override;
  // The first of IDOK, 325 and 388 that is shown and enabled, the default
  // button first; null when none is.
  HWND FirstOpenButton() const;
  void GetSize(int* width, int* height) override { RectSize(width, height); }
  int Move(int x, int y) override;
  int SetViewStatus(const CPrinterStatus*, const CProgressInfo*) override { return 1; }
  void OnDrawItem(int id, DRAWITEMSTRUCT* item) override;

  int SetMode(int mode);
  int SetButtons(UINT captionId, UINT secondId);
  void SetInkOrderText(const std::wstring& text);
  void EnableInkOrder(int flag) { flags_.inkOrderEnabled = flag != 0; }
  int Mode() const { return flags_.mode; }

 private:
  void SetButton(int id, UINT textId, bool* captioned);

  HWND second_ = nullptr;
  ButtonViewFlags flags_;
  CFlatButton inkOrder_;
};

}  // namespace pellark
