#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "monitor/core/launch/process_start.h"
#include "monitor/tray/frame/tests/test_frame.h"
#include "testing/harness/pellark/recording_starter.h"
#include "testing/harness/window/modal_call.h"
#include "testing/harness/window/window_capture.h"
#include "testing/harness/window/window_driver.h"

namespace quillon {
namespace {

using quillon_test::MenuTestPrinter;

// The position of the item `n` steps down from the top of `menu` (1: the
// first item), as the down key counts them: separators are passed over.
int PositionOfItem(HMENU menu, int n) {
  const int count = ::GetMenuItemCount(menu);
  for (int position = 0; position < count; ++position) {
    if ((::GetMenuState(menu, static_cast<UINT>(position), MF_BYPOSITION) & MF_SEPARATOR) == 0 && --n == 0) {
      return position;
    }
  }
  return -1;
}

// Shows the icon's menu (a right-click as the icon reports it) from a window
// of its own thread, selects an item with the keys and captures the popup,
// which draws its frame itself: the whole menu as the screen shows it.
void CaptureMenu(const MenuTestPrinter& printer, int downs, const char* name) {
  window::ModalCall menu([&]() -> INT_PTR {
    auto frame = quillon_test::MakeFrame(printer);
    if (!frame->LoadTrayMenu()) return 0;
    ::SetCursorPos(200, 150);
    frame->OnTrayNotify(0, WM_RBUTTONDOWN);
    frame->DestroyWindow();
    return 1;
  });
  HWND popup = nullptr;
  ASSERT_TRUE(window::WaitUntil([&] { return (popup = quillon_test::VisiblePopup()) != nullptr; }, 10000));
  for (int i = 0; i < downs; ++i) {
    window::PostKeyDown(popup, VK_DOWN);
    window::PostKeyUp(popup, VK_DOWN);
  }
  // The keys have been handled once the item they lead to shows selected.
  const auto shown = reinterpret_cast<HMENU>(::SendMessageW(popup, MN_GETHMENU, 0, 0));
  ASSERT_NE(shown, nullptr);
  const int position = PositionOfItem(shown, downs);
  ASSERT_GE(position, 0);
  const auto selected = [&] {
    return (::GetMenuState(shown, static_cast<UINT>(position), MF_BYPOSITION) & MF_HILITE) != 0;
  };
  ASSERT_TRUE(window::WaitUntil(selected, 10000));
  EXPECT_FALSE(window::SaveCapture(window::CaptureClient(popup), name).empty());
  window::PostKeyDown(popup, VK_ESCAPE);
  window::PostKeyUp(popup, VK_ESCAPE);
  EXPECT_TRUE(menu.Wait(10000));
  EXPECT_EQ(menu.result(), 1);
}

// The first extra id chosen in the shown menu runs its program.
TEST(TrayMenuPopup, FirstExtraItemChosenRunsItsProgram) {
  MenuTestPrinter printer({}, {{L"920", L"C:\\T\\first.exe"}, {L"930", L"C:\\T\\other.exe"}});
  ASSERT_TRUE(printer.Ready());
  pellark_test::RecordingStarter starter;
  common::SeamSlot<pellark::ProcessStarter>::Override useStarter(pellark::ProcessStarterSeam(), starter);
  window::ModalCall menu([&]() -> INT_PTR {
    auto frame = quillon_test::MakeFrame(printer);
    if (!frame->LoadTrayMenu()) return 0;
    ::SetCursorPos(200, 150);
    frame->OnTrayNotify(0, WM_RBUTTONDOWN);
    // The chosen item comes as a command posted to the window.
    quillon_test::PumpUntil([&] { return !starter.Lines().empty(); }, 10000);
    frame->DestroyWindow();
    return 1;
  });
  HWND popup = nullptr;
  ASSERT_TRUE(window::WaitUntil([&] { return (popup = quillon_test::VisiblePopup()) != nullptr; }, 10000));
  // The printer's item, the preferences, then item 920.
  for (int i = 0; i < 3; ++i) {
    window::PostKeyDown(popup, VK_DOWN);
    window::PostKeyUp(popup, VK_DOWN);
  }
  window::PostKeyDown(popup, VK_RETURN);
  window::PostKeyUp(popup, VK_RETURN);
  EXPECT_TRUE(menu.Wait(20000));
  EXPECT_EQ(menu.result(), 1);
  const std::vector<std::wstring> started = {L"\"C:\\T\\first.exe\""};
  EXPECT_EQ(starter.Lines(), started);
}

// The driver's Menu values for the pictures: a bitmap item, the driver
// update (whose bitmap carries the system's shield where the system has
// one), an item without bitmap, and a separator before the second item.
MenuTestPrinter LooksPrinter() {
  return MenuTestPrinter([](const std::wstring&) { return quillon_test::Values{{L"DriverUpdateName", L"C:\\Upd\\DrvUpd.exe"}}; },
                         {{L"920", L"a.exe"}, {L"926", L"%sDRVUPD.EXE /s"}, {L"930", L"c.exe"}, {L"Separators", L"2"}},
                         L"", L"", L"Menu Looks Printer");
}

TEST(TrayMenuPopup, LeftToRight) {
  MenuTestPrinter printer = LooksPrinter();
  ASSERT_TRUE(printer.Ready());
  // The first extra item selected.
  CaptureMenu(printer, 3, "quillon_menu_left_to_right");
}

// Right to left the items are drawn mirrored: bitmap at the right edge, text
// ending left of it. The system's popup here lays out no right-justified
// items and its menu font has no Hebrew letters, so the agent's own drawing
// of its items is captured, in a font that has them.
TEST(TrayMenuPopup, RightToLeftItems) {
  MenuTestPrinter printer = LooksPrinter();
  ASSERT_TRUE(printer.Ready());
  auto frame = quillon_test::MakeFrame(printer, quillon_test::kRtlLibrary);
  ASSERT_EQ(frame->LoadTrayMenu(), 1);
  ASSERT_TRUE(frame->Menu().ReadsRightToLeft());
  const UINT ids[] = {920, 926, 930};
  constexpr int kWidth = 160;
  MEASUREITEMSTRUCT measure = {};
  measure.CtlType = ODT_MENU;
  measure.itemID = ids[0];
  frame->Menu().OnMeasureItem(&measure);
  const int height = static_cast<int>(measure.itemHeight);
  ASSERT_GT(height, 0);

  HDC screen = ::GetDC(nullptr);
  HDC dc = ::CreateCompatibleDC(screen);
  HBITMAP bitmap = ::CreateCompatibleBitmap(screen, kWidth, height * 3);
  ::ReleaseDC(nullptr, screen);
  HGDIOBJ oldBitmap = ::SelectObject(dc, bitmap);
  HFONT font = ::CreateFontW(-12, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                             CLIP_DEFAULT_PRECIS, NONANTIALIASED_QUALITY, DEFAULT_PITCH, L"DejaVu Sans");
  HGDIOBJ oldFont = ::SelectObject(dc, font);
  for (int i = 0; i < 3; ++i) {
    DRAWITEMSTRUCT draw = {};
    draw.CtlType = ODT_MENU;
    draw.itemID = ids[i];
    draw.itemState = ids[i] == 926 ? ODS_SELECTED : 0;
    draw.hDC = dc;
    draw.rcItem = {0, i * height, kWidth, (i + 1) * height};
    frame->Menu().OnDrawItem(&draw);
  }
  ::SelectObject(dc, oldFont);
  ::DeleteObject(font);
  window::RgbImage image;
  image.width = kWidth;
  image.height = height * 3;
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      const COLORREF c = ::GetPixel(dc, x, y);
      image.rgb.push_back(GetRValue(c));
      image.rgb.push_back(GetGValue(c));
      image.rgb.push_back(GetBValue(c));
    }
  }
  ::SelectObject(dc, oldBitmap);
  ::DeleteObject(bitmap);
  ::DeleteDC(dc);
  EXPECT_FALSE(window::SaveCapture(image, "quillon_menu_right_to_left").empty());
  frame->DestroyWindow();
}

}  // namespace
}  // namespace quillon
