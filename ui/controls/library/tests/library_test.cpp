// The control libraries as their loaders see them: both classes registered
// on load with the library's module and unregistered on unload, and the
// 12-id library's dialog with nine ink meters.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/win32/unique_handle.h"
#include "common/platform/global_memory.h"
#include "testing/fixtures/resource_library/resource_library_builder.h"
#include "testing/harness/window/modal_call.h"
#include "testing/harness/window/window_capture.h"
#include "testing/harness/window/window_driver.h"
#include "ui/controls/ink_meter/ink_meter_window.h"
#include "ui/controls/library/control_classes.h"

namespace {

// The name is appended as it is, so the folder has to end in a separator.
std::wstring Beside(const wchar_t* name) { return fixtures::ProgramFolder() + name; }

TEST(ControlLibrary, RegistersOnLoadAndUnregistersOnUnload) {
  for (const wchar_t* name : {L"vistrel.dll", L"vistrelb.dll"}) {
    // Narrows character by character, which is enough for these ASCII names.
    SCOPED_TRACE(std::string(name, name + wcslen(name)));
    HMODULE module = ::LoadLibraryW(Beside(name).c_str());
    ASSERT_NE(module, nullptr);
    for (const char* className : {"NVInkMeterLIB", "NVTrackBarLIB"}) {
      SCOPED_TRACE(className);
      WNDCLASSEXA info = {};
      info.cbSize = sizeof info;
      ASSERT_TRUE(::GetClassInfoExA(module, className, &info));
      EXPECT_EQ(info.style, static_cast<UINT>(CS_HREDRAW | CS_VREDRAW));
      EXPECT_EQ(info.cbClsExtra, 0);
      EXPECT_EQ(info.cbWndExtra, 40);
      EXPECT_EQ(info.hInstance, module);
      // With no class brush Windows does not fill the background itself; that is left to the
      // window procedure.
      EXPECT_EQ(info.hbrBackground, nullptr);
      EXPECT_EQ(info.hCursor, ::LoadCursorA(nullptr, MAKEINTRESOURCEA(32512)));
    }
    // The library unloads only when its last reference is given back; a load still held elsewhere
    // in the process would keep the classes and fail the checks below.
    ASSERT_TRUE(::FreeLibrary(module));
    WNDCLASSEXA gone = {};
    gone.cbSize = sizeof gone;
    EXPECT_FALSE(::GetClassInfoExA(module, "NVInkMeterLIB", &gone));
    EXPECT_FALSE(::GetClassInfoExA(module, "NVTrackBarLIB", &gone));
  }
}

// A window whose state cannot be allocated is not created, and nothing leaks.
// The classes are registered here from the linked code, whose memory seam
// the test controls.
TEST(ControlLibrary, NoWindowWithoutItsState) {
  HINSTANCE self = ::GetModuleHandleW(nullptr);
  controls::RegisterControlClasses(self, 14);
  for (const char* className : {"NVInkMeterLIB", "NVTrackBarLIB"}) {
    SCOPED_TRACE(className);
    common::FailPointMemory memory;
    // Only the first allocation fails, so the first window is refused and the second, made with
    // the same memory, succeeds.
    memory.failAllocation = 1;
    {
      // The window is made and destroyed inside this scope, so its state is allocated and freed
      // through the same `memory`, and the live count read afterwards balances.
      common::SeamSlot<common::GlobalMemory>::Override use(common::MemorySeam(), memory);
      HWND refused = ::CreateWindowExA(0, className, "", WS_POPUP, 0, 0, 50, 50, nullptr, nullptr, self, nullptr);
      EXPECT_EQ(refused, nullptr);
      HWND made = ::CreateWindowExA(0, className, "", WS_POPUP, 0, 0, 50, 50, nullptr, nullptr, self, nullptr);
      ASSERT_NE(made, nullptr);
      ::DestroyWindow(made);
    }
    EXPECT_EQ(memory.live, 0);
  }
  controls::UnregisterControlClasses(self);
}

// Filled on the dialog's thread and read by the test only after call.Wait, when the dialog has
// ended; hence no lock.
std::vector<WPARAM> g_commands;

// Records each command, the closing IDOK included, so a click on a meter shows up as an entry
// before it.
INT_PTR CALLBACK InkDialog(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG:
      return TRUE;
    case WM_COMMAND:
      g_commands.push_back(wParam);
      if (LOWORD(wParam) == IDOK) ::EndDialog(dialog, IDOK);
      return TRUE;
    default:
      return FALSE;
  }
}

TEST(ControlLibrary, DialogWithNineInkMeters) {
  // Loaded before the dialog is made, because the template's meters can be created only once their
  // class is registered.
  common::UniqueModule library(::LoadLibraryW(Beside(L"vistrelb.dll").c_str()));
  ASSERT_TRUE(library);
  g_commands.clear();
  HMODULE module = library.get();
  // DialogBoxParamA blocks until the dialog ends, so it runs on a thread of its own while the test
  // drives the window from here.
  window::ModalCall call([module] { return ::DialogBoxParamA(module, MAKEINTRESOURCEA(900), nullptr, InkDialog, 0); });
  HWND dialog = window::FindTopWindow(L"#32770", L"Ink levels", call.threadId());
  ASSERT_NE(dialog, nullptr);
  const int levels[9] = {100, 85, 70, 55, 40, 25, 10, 5, 0};
  for (int i = 0; i < 9; ++i) {
    SCOPED_TRACE(i);
    // Ids run from 2132 to 2140. For i = 2 the meter is 2134, with ink 3 in slot 3 at level 70.
    int id = 2132 + i;
    HWND meter = window::FindControl(dialog, id);
    ASSERT_NE(meter, nullptr);
    EXPECT_EQ(window::ClassOf(meter), L"NVInkMeterLIB");
    controls::InkMeterData block;
    std::memset(&block, 0, sizeof block);
    block.values[0] = i + 1;  // ink ids 1 to 9
    block.module = module;
    block.slot = i + 1;
    block.parameter1 = 100;
    // Notifying with the control's own id lets the click below be traced to its meter.
    block.parameter3 = id;
    ::SendMessageA(meter, WM_USER, 13, reinterpret_cast<LPARAM>(&block));
    // The bound block is reused with the level added at its slot's index. The level picks the
    // kind: 0 goes out as 16, 5 and 10 as 15, and 25 or more as 14.
    block.values[i + 1] = levels[i];
    block.parameter2 = 1;  // show the percentage
    ::SendMessageA(meter, WM_USER, levels[i] <= 10 ? (levels[i] == 0 ? 16 : 15) : 14, reinterpret_cast<LPARAM>(&block));
  }
  window::PumpMessagesFor(100);
  EXPECT_FALSE(window::SaveCapture(window::CaptureClient(dialog), "library_dialog_900").empty());
  ::SendMessageA(window::FindControl(dialog, 2134), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
  ::PostMessageW(dialog, WM_COMMAND, IDOK, 0);
  ASSERT_TRUE(call.Wait(window::kDefaultTimeoutMs));
  EXPECT_EQ(call.result(), IDOK);
  ASSERT_GE(g_commands.size(), 1u);
  // The click was sent and IDOK posted after it, so the meter's command comes first.
  EXPECT_EQ(g_commands[0], 2134u);
}

}  // namespace
