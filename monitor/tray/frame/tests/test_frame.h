// A tray window object in the test's own process, on a printer of its own:
// the menu built from a house resource library, commands run in-process, and
// the window's messages pumped by the test.
#pragma once

#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "monitor/tray/frame/main_frame.h"
#include "monitor/tray/frame/tests/menu_test_printer.h"

namespace quillon_test {

// The house library and its right-to-left variant, beside the test program.
constexpr wchar_t kHouseLibrary[] = L"quillon_house_resources.dll";
constexpr wchar_t kRtlLibrary[] = L"quillon_house_resources_rtl.dll";

// A window of a class of the tests' own (real agents look for theirs by
// class and title), set up for `printer`; the library loaded, not yet the
// menu.
std::unique_ptr<quillon::CMainFrame> MakeFrame(const MenuTestPrinter& printer, const wchar_t* library = kHouseLibrary);

// Dispatches the thread's messages until `done` holds (true) or `timeoutMs`
// passed (false). A WM_QUIT met on the way is noted in `quit` when given.
bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs, bool* quit = nullptr);

// The popup menu that shows now; null when none does (the system may keep
// hidden ones of earlier menus).
HWND VisiblePopup();

// The popup's items, one text per item: the id, "-" for a separator, with
// " default" and " rtl" for those states and types.
std::vector<std::wstring> MenuShape(HMENU menu);

}  // namespace quillon_test
