// The control classes held by several users of one module: they stay while
// any hold is left, however often one user gives its hold back, and go with
// the last.
#include <windows.h>

#include <gtest/gtest.h>

#include "ui/controls/library/control_class_use.h"

namespace {

bool Registered(HINSTANCE module, const char* className) {
  WNDCLASSEXA info = {};
  info.cbSize = sizeof info;
  return ::GetClassInfoExA(module, className, &info) != FALSE;
}

void ExpectClasses(HINSTANCE module, bool registered) {
  for (const char* className : {"NVInkMeterLIB", "NVTrackBarLIB"}) {
    SCOPED_TRACE(className);
    EXPECT_EQ(Registered(module, className), registered);
  }
}

// Two status windows on one resource library: the first one's end gives
// its hold back twice (at its close and when it goes), the second one is
// still being made from the template and needs the classes.
TEST(ControlClassUse, OneUsersEndLeavesTheClassesToAnother) {
  HINSTANCE self = ::GetModuleHandleW(nullptr);
  ASSERT_FALSE(Registered(self, "NVInkMeterLIB"));
  controls::ControlClassUse first(self, 14);
  {
    controls::ControlClassUse second(self, 14);
    first.Release();
    first.Release();
    ExpectClasses(self, true);
    HWND meter = ::CreateWindowExA(0, "NVInkMeterLIB", "", WS_POPUP, 0, 0, 20, 20, nullptr, nullptr, self, nullptr);
    EXPECT_NE(meter, nullptr);
    if (meter) ::DestroyWindow(meter);
  }
  ExpectClasses(self, false);
}

// The last hold is given back while a meter of it still exists (a window
// closes before it is destroyed): the classes cannot go yet, and the next
// release, after the meter has gone, takes them.
TEST(ControlClassUse, TheLastReleaseAfterTheWindowsWentUnregisters) {
  HINSTANCE self = ::GetModuleHandleW(nullptr);
  ASSERT_FALSE(Registered(self, "NVInkMeterLIB"));
  controls::ControlClassUse use(self, 14);
  HWND meter = ::CreateWindowExA(0, "NVInkMeterLIB", "", WS_POPUP, 0, 0, 20, 20, nullptr, nullptr, self, nullptr);
  ASSERT_NE(meter, nullptr);
  use.Release();
  EXPECT_TRUE(Registered(self, "NVInkMeterLIB"));
  ::DestroyWindow(meter);
  use.Release();
  ExpectClasses(self, false);
}

}  // namespace
