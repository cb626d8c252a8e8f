// CMaintenanceTankView: the maintenance tanks' picture, badge and
// percentages (red while near full) of the model's tanks, with CMediaInfoView beside it in the
// same band (anchor 381, marker 450): media picture, type, size and paper
// left. The container sees only the tank view, which forwards to the media
// view.
#pragma once

#include <windows.h>

#include "monitor/ui/owner_drawn/picture_ctrl.h"
#include "monitor/ui/views/base/base_view.h"
#include "monitor/ui/views/maintenance/maintenance_model.h"

namespace pellark {

class CMediaInfoView : public CBaseView {
 public:
  int Initialize(HWND dialog, HMODULE module, const ViewParameters* parameters) override;
  int EnableWindow(int enable) override;
  int ShowWindow(int show) override;
  void GetSize(int* width, int* height) override { RectSize(width, height); }
  int Move(int x, int y) override;
  int SetViewStatus(const CPrinterStatus* status, const CProgressInfo* job) override;

  int MediaValid() const { return valid_; }
  const CPictureCtrl& Picture() const { return picture_; }

 private:
  CPictureCtrl picture_;
  int valid_ = 0;
};

class CMaintenanceTankView : public CBaseView {
 public:
  CMaintenanceTankView();
  int Initialize(HWND dialog, HMODULE module, const ViewParameters* parameters) override;
  int EnableWindow(int enable) override;
  int ShowWindow(int show) override;
  void GetSize(int* width, int* height) override { RectSize(width, height); }
  int Move(int x, int y) override;
  int SetViewStatus(const CPrinterStatus* status, const CProgressInfo* job) override;
  void OnDrawItem(int id, DRAWITEMSTRUCT* item) override { media_.OnDrawItem(id, item); }

  // WM_CTLCOLORSTATIC of the status window: red text for a near-full tank.
  HBRUSH OnCtlColor(HDC dc, HWND control);

  const CMediaInfoView& Media() const { return media_; }
  const CPictureCtrl& TankPicture() const { return picture_; }
  int TanksValid() const { return valid_; }

 private:
  void EnableTanks(bool enable);

  CMediaInfoView media_;
  CPictureCtrl picture_;
  int valid_ = 0;
  int modelTanks_ = 0;
  int nearFull_[kMaintenanceTanks] = {-1, -1, -1};
};

}  // namespace pellark
