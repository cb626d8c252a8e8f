// CSupportView: the support button (386) and, in the progress window, the
// button that shows or hides the ink tank view (387). Band 380 to 385.
#pragma once

#include <windows.h>

#include "monitor/ui/views/base/base_view.h"

namespace pellark {

class CSupportView : public CBaseView {
 public:
  int Initialize(HWND dialog, HMODULE module, const ViewParameters* parameters) override;
  int EnableWindow(int enable) override;
  int ShowWindow(int show) override;
  void GetSize(int* width, int* height) override { RectSize(width, height); }
  int Move(int x, int y) override;
  int SetViewStatus(const CPrinterStatus*, const CProgressInfo*) override { return 1; }

  int SetMode(int mode);
  void SetSupportButton(int enabled, int shown) {
    supportEnabled_ = enabled;
    supportShown_ = shown;
  }
  void SetInkTankViewCtrl(int available) {
    toggleAvailable_ = available;
    inkTankViewState_ = available ? 0 : 1;
  }
  void ToggleInkTankViewState();
  int GetInkTankViewState() const { return inkTankViewState_; }
  void SetInkTankViewCtrlButtonText();

 private:
  int mode_ = 0;
  int supportEnabled_ = 0;
  int supportShown_ = 0;
  int toggleAvailable_ = 0;
  int inkTankViewState_ = 1;
  HWND toggle_ = nullptr;
};

}  // namespace pellark
