// TrayPictureSelector: the preferences' choice of the tray icon's picture
// (control 205), an icon-view list of the three tray pictures on one line,
// framed around the chosen one; grey and empty while the tray icon is off.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <cstdint>

#include "monitor/ui/owner_drawn/subclassed_control.h"

namespace pellark {

class TrayPictureSelector : public SubclassedControl {
 public:
  TrayPictureSelector() = default;
  ~TrayPictureSelector() override;

  void SetState(bool trayShown, uint32_t picture);
  // The icons 700..702 of `bitmaps` into a 32 x 32 image list; filled when
  // the tray icon is shown, else cleared.
  void Load(HMODULE bitmaps);
  void Fill();
  void Clear();
  void SetFocusFrame(bool focus);

  bool TrayShown() const { return trayShown_; }
  uint32_t Picture() const { return picture_; }
  bool HasFocusFrame() const { return focus_; }
  int ItemCount() const;

 protected:
  LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void DrawFrames(HDC dc);
  void RefreshAll();

  HIMAGELIST images_ = nullptr;
  int pictureCount_ = 0;
  bool trayShown_ = false;
  uint32_t picture_ = 0;
  bool focus_ = false;
};

}  // namespace pellark
