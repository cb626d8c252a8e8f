/*
 * Registers the ink meter and track bar classes from one WNDCLASSA, changing just the procedure
 * and name between them, and unregisters both by name and module.
 */
#include "ui/controls/library/control_classes.h"

#include "ui/controls/ink_meter/ink_meter_window.h"
#include "ui/controls/slider/slider_window.h"

namespace controls {

void RegisterControlClasses(HINSTANCE module, int inkIds) {
  WNDCLASSA wc = {};
  wc.style = CS_HREDRAW | CS_VREDRAW;
  wc.cbWndExtra = 40;
  wc.hInstance = module;
  wc.hCursor = ::LoadCursorA(nullptr, MAKEINTRESOURCEA(32512));  // IDC_ARROW
  // The id count is a template argument, so a count other than 12 gets the 14-id procedure.
  wc.lpfnWndProc = inkIds == 12 ? InkMeterLibProc<12> : InkMeterLibProc<14>;
  wc.lpszClassName = kInkMeterClassName;
  ::RegisterClassA(&wc);
  wc.lpfnWndProc = TrackBarLibProc;
  wc.lpszClassName = kSliderClassName;
  ::RegisterClassA(&wc);
}

void UnregisterControlClasses(HINSTANCE module) {
  ::UnregisterClassA(kInkMeterClassName, module);
  ::UnregisterClassA(kSliderClassName, module);
}

}  // namespace controls
