// CPictureCtrl: a static control that draws a bitmap resource (optionally
// with magenta keyed out), an animation frame list, a blinking overlay icon
// and a badge icon, driven by its timer 20.
#pragma once

#include <windows.h>

#include <vector>

#include "common/win32/unique_handle.h"
#include "monitor/ui/owner_drawn/owner_drawn_model.h"
#include "monitor/ui/owner_drawn/subclassed_control.h"

namespace pellark {

constexpr UINT_PTR kPictureTimerId = 20;

class CPictureCtrl : public SubclassedControl {
 public:
  CPictureCtrl() = default;
  ~CPictureCtrl() override;

  bool Attach(HWND control, BOOL transparent);
  void SetModule(HMODULE module) { module_ = module; }
  void SetSize(int32_t width, int32_t height);
  void SetPeriod(UINT milliseconds) { period_ = milliseconds; }
  void SetBackBrush(HBRUSH brush) { background_ = brush; }
  int SetBitmap(int32_t id);
  int SetFrames(size_t count, const int32_t* ids);
  int SetOverlayIcon(int32_t id, BOOL restart);
  void SetBadge(const PictureBadge* badge);
  void Stop();

  const PictureState& State() const { return state_; }
  bool TimerRunning() const { return timerRunning_; }
  // The module resources come from: the one set, else the bitmap module.
  HMODULE Module() const;

  // Draws into `dc` (client coordinates); WM_PAINT and WM_PRINTCLIENT.
  void Paint(HDC dc);

 protected:
  LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnControlGone() override;

 private:
  void StartTimer();
  void StopTimer();
  void Repaint();
  void FitControlToBitmap();

  PictureState state_;
  int32_t width_ = 0;
  int32_t height_ = 0;
  HMODULE module_ = nullptr;
  bool transparent_ = false;
  HBRUSH background_ = nullptr;
  common::UniqueIcon overlayIcon_;
  UINT period_ = 500;
  bool timerRunning_ = false;
};

}  // namespace pellark
