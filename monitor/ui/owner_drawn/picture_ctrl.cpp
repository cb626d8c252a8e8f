/*
 * Keeps one PictureState that the setters change and the window timer advances. Each tick runs
 * PictureTimerStep; a change invalidates the control, and the WM_PAINT that follows fits the
 * control to its bitmap and draws the state. The timer starts only once a control is attached, so
 * frames or icons set before Attach do not start it.
 */
#include "monitor/ui/owner_drawn/picture_ctrl.h"

#include "monitor/core/context/monitor_context.h"
#include "monitor/ui/owner_drawn/owner_drawn_paint.h"

namespace pellark {

// The timer is stopped here because the base destructor then forgets the window handle that
// KillTimer needs.
CPictureCtrl::~CPictureCtrl() { StopTimer(); }

bool CPictureCtrl::Attach(HWND control, BOOL transparent) {
  transparent_ = transparent != FALSE;
  return SubclassedControl::Attach(control);
}

HMODULE CPictureCtrl::Module() const { return module_ ? module_ : GetMonitorContext().GetBitmapModule(); }

void CPictureCtrl::SetSize(int32_t width, int32_t height) {
  width_ = width;
  height_ = height;
}

void CPictureCtrl::StartTimer() {
  // The period is read only when the timer starts; SetPeriod does not alter a running one.
  if (hwnd() && !timerRunning_) timerRunning_ = ::SetTimer(hwnd(), kPictureTimerId, period_, nullptr) != 0;
}

void CPictureCtrl::StopTimer() {
  if (timerRunning_ && hwnd()) ::KillTimer(hwnd(), kPictureTimerId);
  timerRunning_ = false;
}

void CPictureCtrl::Repaint() {
  if (hwnd()) ::InvalidateRect(hwnd(), nullptr, FALSE);
}

int CPictureCtrl::SetBitmap(int32_t id) {
  if (id != state_.bitmapId) {
    state_.bitmapId = id;
    Repaint();
  }
  return 1;
}

int CPictureCtrl::SetFrames(size_t count, const int32_t* ids) {
  if (count == 0 || !ids) return 0;
  StopTimer();
  state_.frames.clear();
  state_.frameIndex = 0;
  // A single id is a still picture and leaves the list empty. With 589, 590, 591 the first shows
  // at once and the next tick shows 590.
  if (count > 1) state_.frames.assign(ids, ids + count);
  SetBitmap(ids[0]);
  if (PictureNeedsTimer(state_)) StartTimer();
  return 1;
}

int CPictureCtrl::SetOverlayIcon(int32_t id, BOOL restart) {
  if (id != state_.overlayId) {
    state_.overlayVisible = true;
    state_.overlayId = id;
    // The replaced icon is destroyed here, not left behind.
    overlayIcon_.reset(id != 0 ? static_cast<HICON>(::LoadImageW(Module(), MAKEINTRESOURCEW(id), IMAGE_ICON, width_,
                                                                 height_, 0))
                               : nullptr);
    if (id != 0) {
      // Starting afresh gives the new overlay a full period before it first blinks off.
      StopTimer();
      StartTimer();
    } else if (!PictureNeedsTimer(state_)) {
      StopTimer();
    }
    Repaint();
  } else if (restart) {
    StopTimer();
    if (id != 0) {
      state_.overlayVisible = true;
      StartTimer();
      Repaint();
    } else if (PictureNeedsTimer(state_)) {
      StartTimer();
    }
  }
  return 1;
}

void CPictureCtrl::SetBadge(const PictureBadge* badge) {
  state_.badge = badge ? *badge : PictureBadge{};
  if (!state_.badge.blink) {
    // Whatever else blinks (frames, overlay) keeps its timer.
    if (!PictureNeedsTimer(state_)) StopTimer();
    state_.badgeVisible = state_.badge.iconId != 0;
    Repaint();
  } else {
    StartTimer();
  }
}

void CPictureCtrl::Stop() {
  StopTimer();
  state_.frames.clear();
  state_.frameIndex = 0;
}

void CPictureCtrl::FitControlToBitmap() {
  const uint8_t* data = nullptr;
  size_t size = 0;
  DibLayout dib;
  if (!FindBitmapResource(Module(), state_.bitmapId, &data, &size) || !ReadDibLayout(data, size, &dib)) return;
  RECT client{};
  ::GetClientRect(hwnd(), &client);
  // This runs at every WM_PAINT; stopping when the sizes match avoids resizing each time.
  if (client.right == dib.width && client.bottom == dib.height) return;
  // The control's borders are added, so that the client area, not the whole window, gets the
  // bitmap's size.
  RECT outer{0, 0, dib.width, dib.height};
  ::AdjustWindowRectEx(&outer, static_cast<DWORD>(::GetWindowLongPtrW(hwnd(), GWL_STYLE)), FALSE,
                       static_cast<DWORD>(::GetWindowLongPtrW(hwnd(), GWL_EXSTYLE)));
  ::SetWindowPos(hwnd(), nullptr, 0, 0, outer.right - outer.left, outer.bottom - outer.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CPictureCtrl::Paint(HDC dc) {
  PictureDrawing drawing;
  drawing.module = Module();
  drawing.bitmapId = state_.bitmapId;
  drawing.width = width_;
  drawing.height = height_;
  drawing.transparent = transparent_;
  drawing.background = background_;
  drawing.overlay = state_.overlayVisible && state_.overlayId != 0 ? overlayIcon_.get() : nullptr;
  if (state_.badgeVisible) drawing.badge = state_.badge;
  PaintPicture(dc, drawing);
}

LRESULT CPictureCtrl::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  // The resize comes before BeginPaint, so that painting starts with the final client area.
  if (message == WM_PAINT) FitControlToBitmap();
  if (PaintMessage(message, wParam, [this](HDC dc) { Paint(dc); })) return 0;
  if (message == WM_TIMER && wParam == kPictureTimerId) {
    if (PictureTimerStep(state_)) Repaint();
    return 0;
  }
  return CallPrevious(message, wParam, lParam);
}

// A flag left set would make StartTimer do nothing after the object is attached to another
// control.
void CPictureCtrl::OnControlGone() {
  // The window's timers go with it.
  timerRunning_ = false;
}

}  // namespace pellark
