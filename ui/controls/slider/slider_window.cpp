/*
 * Runs the slider as a window: TrackBarLibProc turns messages into model calls and hands the
 * returned effect to Carry, which sets the timer, redraws and tells the parent. The state is a
 * block whose pointer OnCreate stores in the window's extra bytes and OnDestroy clears; without
 * it, messages go to DefWindowProcA. The hook, arrowHeld and OnKillFocus belong together: the hook
 * gives a dialog's arrow keys to the slider, and the slider then takes back the focus that the
 * dialog moves on.
 */
#include "ui/controls/slider/slider_window.h"

#include <new>

#include "common/platform/global_memory.h"
#include "ui/controls/gdi/gdi_objects.h"
#include "ui/controls/gdi/parent_area.h"
#include "ui/controls/gdi/window_state.h"

namespace controls {
namespace {

struct SliderWindow {
  SliderState model;
  HHOOK hook = nullptr;
};

// The parent's area under the slider is invalidated with erase, then the slider.
void Repaint(HWND hwnd) {
  InvalidateParentArea(hwnd);
  ::InvalidateRect(hwnd, nullptr, FALSE);
}

// oldX must be the thumb's position from before the model call, since SetValue has already moved
// thumbX by now.
void Carry(HWND hwnd, SliderWindow& w, const SliderEffect& effect, int32_t oldX) {
  if (effect.startTimer) ::SetTimer(hwnd, kSliderTimerId, kSliderRepeatMs, nullptr);
  if (effect.stopTimer) ::KillTimer(hwnd, kSliderTimerId);
  if (effect.valueChanged) {
    // RDW_UPDATENOW paints the thumb at its new place before the parent hears of the change, so a
    // slow WM_HSCROLL handler does not leave the old position on screen.
    SliderRect span = ThumbSpan(w.model, oldX, w.model.thumbX);
    RECT area = {span.left, span.top, span.right, span.bottom};
    ::RedrawWindow(hwnd, &area, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    SliderNotification n = NotificationOf(w.model, reinterpret_cast<uintptr_t>(hwnd));
    HWND parent = ::GetParent(hwnd);
    if (parent) ::SendMessageA(parent, WM_HSCROLL, static_cast<WPARAM>(n.wParam), static_cast<LPARAM>(n.lParam));
  }
  if (effect.repaint) Repaint(hwnd);
}

void Paint(HWND hwnd, const SliderWindow& w, HDC target) {
  int width = w.model.client.right - w.model.client.left;
  int height = w.model.client.bottom - w.model.client.top;
  common::Canvas canvas(target, width, height);
  if (!canvas.ok()) return;
  // Drawn off-screen and copied in one step, so the separate layers do not flicker.
  DrawSlider(w.model, canvas.dc());
  ::BitBlt(target, 0, 0, width, height, canvas.dc(), 0, 0, SRCCOPY);
}

LRESULT OnCreate(HWND hwnd, const CREATESTRUCTA* create) {
  void* block = common::Memory().Allocate(sizeof(SliderWindow), true);
  if (!block) return -1;  // no state: the window is not created
  RECT client;
  ::GetClientRect(hwnd, &client);
  // Built in place inside the allocated block, so OnDestroy has to call the destructor itself
  // before it frees the block.
  auto* w = new (block) SliderWindow;
  w->model = NewSliderState({client.left, client.top, client.right, client.bottom});
  w->hook = ::SetWindowsHookExA(WH_MSGFILTER, TrackBarMsgFilterProc, create->hInstance, ::GetCurrentThreadId());
  ::SetWindowLongPtrA(hwnd, 0, reinterpret_cast<LONG_PTR>(w));
  return 0;
}

void OnDestroy(HWND hwnd, SliderWindow* w) {
  ::KillTimer(hwnd, kSliderTimerId);
  if (w->model.dragging && ::GetCapture() == hwnd) ::ReleaseCapture();
  if (w->hook) ::UnhookWindowsHookEx(w->hook);
  ::SetWindowLongPtrA(hwnd, 0, 0);
  // The window's pointer is cleared before this, so a message that still follows, such as
  // WM_NCDESTROY, finds no state and does not reach the freed block.
  w->~SliderWindow();
  common::Memory().Free(w);
}

void OnKillFocus(HWND hwnd, SliderWindow& w) {
  if (w.model.arrowHeld) {
    // The dialog moved the focus on for an arrow key the slider also took.
    ::SetFocus(hwnd);
    return;
  }
  // The repeat can still be running here with arrowHeld at 0, because WM_SETFOCUS clears that flag
  // alone.
  Carry(hwnd, w, StopSliderRepeat(w.model), w.model.thumbX);
  if (w.model.dragging && ::GetCapture() == hwnd) ::ReleaseCapture();
  w.model.focusShown = 0;
  Repaint(hwnd);
}

// The cast keeps the sign: with the mouse captured, a pointer 5 pixels left of the window arrives
// as 0xFFFB and must read as -5.
int32_t ClientX(LPARAM lParam) { return static_cast<int16_t>(LOWORD(lParam)); }
int32_t ClientY(LPARAM lParam) { return static_cast<int16_t>(HIWORD(lParam)); }

}  // namespace

LRESULT CALLBACK TrackBarMsgFilterProc(int code, WPARAM wParam, LPARAM lParam) {
  int passed = code;
  if (code >= 0 && lParam) {
    const MSG* msg = reinterpret_cast<const MSG*>(lParam);
    char name[32] = {};
    if (msg->message == WM_KEYDOWN && msg->wParam >= VK_LEFT && msg->wParam <= VK_DOWN &&
        ::GetClassNameA(msg->hwnd, name, sizeof name) > 0 && lstrcmpA(name, kSliderClassName) == 0) {
      ::SendMessageA(msg->hwnd, WM_KEYDOWN, msg->wParam, msg->lParam);
      // Left and Up travel on with code -1. A further instance of this procedure passes over
      // negative codes, so it does not forward the same key again.
      if (msg->wParam == VK_LEFT || msg->wParam == VK_UP) passed = -1;
    }
  }
  return ::CallNextHookEx(nullptr, passed, wParam, lParam);
}

LRESULT CALLBACK TrackBarLibProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CREATE) return OnCreate(hwnd, reinterpret_cast<const CREATESTRUCTA*>(lParam));
  SliderWindow* w = WindowStateOf<SliderWindow>(hwnd);
  if (!w) return ::DefWindowProcA(hwnd, message, wParam, lParam);
  int32_t oldX = w->model.thumbX;
  switch (message) {
    case WM_DESTROY:
      OnDestroy(hwnd, w);
      return 0;
    case WM_SETFOCUS:
      // The focus is coming back from OnKillFocus for a held arrow. The focus rectangle was not
      // taken away and the repeat was not stopped, so clearing the flag is enough.
      if (w->model.arrowHeld) {
        w->model.arrowHeld = 0;
      } else {
        w->model.focusShown = 1;
        Repaint(hwnd);
      }
      return 0;
    case WM_KILLFOCUS:
      OnKillFocus(hwnd, *w);
      return 0;
    case WM_ENABLE:
      w->model.enabled = wParam ? 1 : 0;
      Repaint(hwnd);
      return 0;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = ::BeginPaint(hwnd, &ps);
      if (dc) Paint(hwnd, *w, dc);
      ::EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_PRINTCLIENT:
      Paint(hwnd, *w, reinterpret_cast<HDC>(wParam));
      return 0;
    case WM_KEYDOWN:
      Carry(hwnd, *w, SliderKeyDown(w->model, static_cast<uint32_t>(wParam), (lParam & (LPARAM{1} << 30)) != 0), oldX);
      return 0;
    case WM_KEYUP:
      Carry(hwnd, *w, SliderKeyUp(w->model, static_cast<uint32_t>(wParam)), oldX);
      return 0;
    case WM_TIMER:
      if (wParam == kSliderTimerId) Carry(hwnd, *w, SliderTimer(w->model), oldX);
      return 0;
    case WM_LBUTTONDOWN: {
      bool wasDragging = w->model.dragging != 0;
      SliderEffect effect = SliderLeftDown(w->model, ClientX(lParam), ClientY(lParam));
      // Only a press that starts a drag takes the capture, which keeps mouse moves coming when the
      // pointer leaves the window.
      if (!wasDragging && w->model.dragging) ::SetCapture(hwnd);
      Carry(hwnd, *w, effect, oldX);
      ::SetFocus(hwnd);
      return 0;
    }
    case WM_MOUSEMOVE:
      if (wParam & MK_LBUTTON) Carry(hwnd, *w, SliderDragTo(w->model, ClientX(lParam)), oldX);
      return 0;
    case WM_LBUTTONUP:
      // The capture goes first because this test reads dragging, which SliderLeftUp clears.
      if (w->model.dragging && ::GetCapture() == hwnd) ::ReleaseCapture();
      Carry(hwnd, *w, SliderLeftUp(w->model), oldX);
      return 0;
    case WM_USER: {
      SliderEffect effect;
      int64_t result = SliderCommand(w->model, static_cast<uint32_t>(wParam), static_cast<int64_t>(lParam), effect);
      // Sub-command 7 can mark a changed value, so a step requested by message notifies the parent
      // just as a key does.
      Carry(hwnd, *w, effect, oldX);
      return static_cast<LRESULT>(result);
    }
    default:
      return ::DefWindowProcA(hwnd, message, wParam, lParam);
  }
}

}  // namespace controls
