#include "ui/controls/library/control_classes.h"

#include <map>
#include <mutex>

#include "ui/controls/ink_meter/ink_meter_window.h"
#include "ui/controls/slider/slider_window.h"

namespace controls {
namespace {

// Windows of several threads register the classes for one module (two
// status windows on the same resource library): the classes stay until the
// last of them lets go, so one window's end never takes them from under
// another window being made.
std::mutex g_lock;
std::map<HINSTANCE, int>& Registrations() {
  static std::map<HINSTANCE, int> counts;
  return counts;
}

}  // namespace

void RegisterControlClasses(HINSTANCE module, int inkIds) {
  std::lock_guard<std::mutex> lock(g_lock);
  if (Registrations()[module]++ > 0) return;
  WNDCLASSA wc = {};
  wc.style = CS_HREDRAW | CS_VREDRAW;
  wc.cbWndExtra = 40;
  wc.hInstance = module;
  wc.hCursor = ::LoadCursorA(nullptr, MAKEINTRESOURCEA(32512));  // IDC_ARROW
  wc.lpfnWndProc = inkIds == 12 ? InkMeterLibProc<12> : InkMeterLibProc<14>;
  wc.lpszClassName = kInkMeterClassName;
  ::RegisterClassA(&wc);
  wc.lpfnWndProc = TrackBarLibProc;
  wc.lpszClassName = kSliderClassName;
  ::RegisterClassA(&wc);
}

void UnregisterControlClasses(HINSTANCE module) {
  std::lock_guard<std::mutex> lock(g_lock);
  auto found = Registrations().find(module);
  if (found == Registrations().end()) return;
  if (--found->second > 0) return;
  Registrations().erase(found);
  ::UnregisterClassA(kInkMeterClassName, module);
  ::UnregisterClassA(kSliderClassName, module);
}

}  // namespace controls
