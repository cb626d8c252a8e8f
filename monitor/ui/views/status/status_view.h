// CStatusView: the top band of the status window: status picture with its
// blinking overlay, title, message, help icon and button, and the name of
// the job being printed. Its band runs from the caption to marker 380.
#pragma once

#include <windows.h>

#include <string>

#include "common/win32/gdi.h"
#include "monitor/ui/owner_drawn/picture_ctrl.h"
#include "monitor/ui/views/base/base_view.h"
#include "monitor/ui/views/status/status_model.h"

namespace pellark {

class CStatusView : public CBaseView {
 public:
  int Initialize(HWND dialog, HMODULE module, const ViewParameters* parameters) override;
  void Uninitialize() override { picture_.Stop(); }
  int EnableWindow(int enable) override;
  int ShowWindow(int show) override;
  void GetSize(int* width, int* height) override { RectSize(width, height); }
  int Move(int x, int y) override;
  int SetViewStatus(const CPrinterStatus* status, const CProgressInfo* job) override;

  int SetMode(int mode);
  uint16_t GetControlState(int id);
  int SetControlState(int id, uint16_t flags);

  const CPictureCtrl& StatusPicture() const { return picture_; }
  int HelpAvailable() const { return help_; }

 private:
  void Apply(bool on, bool show);
  void PlaceMessage();

  int mode_ = 0;
  CPictureCtrl header_;
  CPictureCtrl picture_;
  std::wstring message_;
  int help_ = 0;
  RECT messageA_{};
  RECT messageB_{};
  common::UniqueGdiObject titleFont_;
  BlinkMemory blink_;
};

}  // namespace pellark
