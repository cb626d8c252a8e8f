// CProgressView: the bottom band of the status window with the printing
// job: document, sheets, remaining time, bar, media properties, the job
// picture with its paused badge, and the ink-order button 389. The job
// buttons 308 and 309 lie in the tip band, which moves them.
#pragma once

#include <windows.h>

#include <string>

#include "monitor/core/progress/progress_types.h"
#include "monitor/ui/owner_drawn/bar_meter.h"
#include "monitor/ui/owner_drawn/flat_button.h"
#include "monitor/ui/owner_drawn/picture_ctrl.h"
#include "monitor/ui/views/base/base_view.h"

namespace pellark {

class CProgressView : public CBaseView {
 public:
  int Initialize(HWND dialog, HMODULE module, const ViewParameters* parameters) override;
  void Uninitialize() override { picture_.Stop(); }
  int EnableWindow(int enable) override;
  int ShowWindow(int show) override;
  void GetSize(int* width, int* height) override { RectSize(width, height); }
  int Move(int x, int y) override;
  int SetViewStatus(const CPrinterStatus* status, const CProgressInfo* job) override;
  void OnDrawItem(int id, DRAWITEMSTRUCT* item) override;

  uint16_t GetControlState(int id);
  int SetControlState(int id, uint16_t flags);
  void SetInkOrderText(const std::wstring& text);
  void EnableInkOrder(int flag) { inkOrderEnabled_ = flag != 0; }

  uint32_t LastJobId() const { return lastJobId_; }
  const CPictureCtrl& JobPicture() const { return picture_; }
  const CBarMeter& Bar() const { return bar_; }

 private:
  void Show(const ProgressJobInfo& record);

  CPictureCtrl header_;
  CPictureCtrl picture_;
  CBarMeter bar_;
  CFlatButton inkOrder_;
  uint16_t paperCodes_[3] = {};
  uint32_t lastJobId_ = 0;
  bool inkOrderEnabled_ = false;
};

}  // namespace pellark
