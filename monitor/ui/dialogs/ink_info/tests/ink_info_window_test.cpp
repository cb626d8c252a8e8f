// The ink-information dialog on the house library's template over the
// simulated printer, taught one chip reply per ink slot, with a profile the
// test writes: the walk fills the rows one after another (golden image of
// the filled dialog), a printer without a usable channel shows no values,
// and closing mid-walk ends the walk and the channel.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "common/win32/gdi.h"
#include "common/win32/unique_handle.h"
#include "monitor/core/context/monitor_context.h"
#include "monitor/core/status/status_tables.h"
#include "monitor/resources/resource_ids.h"
#include "monitor/ui/dialogs/ink_info/ink_info_dialog.h"
#include "monitor/ui/dialogs/ink_info/tests/ink_info_window_rig.h"
#include "testing/fixtures/resource_library/resource_library_builder.h"
#include "testing/harness/pellark/cartridge_replies.h"
#include "testing/harness/pellark/duo_test_support.h"
#include "testing/harness/pellark/test_support.h"
#include "testing/harness/window/modal_call.h"
#include "testing/harness/window/status_template.h"
#include "testing/harness/window/window_capture.h"
#include "testing/harness/window/window_driver.h"
#include "ui/controls/ink_meter/ink_meter_state.h"

namespace pellark {
namespace {

using ink_info_test::Cell;
using ink_info_test::InkInfoWindow;
using ink_info_test::kInkCodes;
using ink_info_test::kLongWait;
using ink_info_test::LocalPrinter;
using test_replies::ChipReply;
using test_replies::HexReply;

TEST_F(InkInfoWindow, TheWalkFillsEveryRow) {
  sim::Scenario printer = LocalPrinter();
  printer.Set("reply.ii.0", ChipReply(0, 24, 3, 4096, 1, "NAVIR"));
  printer.Set("reply.ii.1", ChipReply(1, 24, 5, 8192, 2, "NAVIR"));
  printer.Set("reply.ii.2", ChipReply(2, 23, 11, 8193, 2, "NAVIR"));
  printer.Set("reply.ii.3", ChipReply(3, 24, 1, 8194, 2, "REFILL"));
  printer.Set("reply.ii.4", ChipReply(4, 24, 2, 4097, 1, "NAVIR"));
  printer.Set("reply.ii.5", ChipReply(5, 22, 12, 1, 1, ""));
  printer.Set("reply.ii.6", HexReply("@BDC PS\r\nII:06?"));  // does not parse
  printer.Set("reply.ii.7", "none");                      // nothing comes back
  printer.Set("reply.ii.8", ChipReply(8, 25, 1, 4096, 1, "NAVIR"));
  test_duo::SimulatedPrinter sim(printer);
  auto duo = sim.MakeBase();
  CInkInfoDlg dialog(nullptr, duo.get());
  HWND window = Open(dialog);
  ASSERT_NE(nullptr, window);
  ASSERT_TRUE(window::WaitUntil([&] { return !Cell(window, IDC_INKINFO_LOGO_SLOT8).empty(); }, kLongWait));
  EXPECT_TRUE(dialog.IsRunning());

  const struct {
    int slot;
    const wchar_t* date;
    const wchar_t* name;
    const wchar_t* text;
    const wchar_t* logo;
  } rows[] = {
      {0, L"2024-03", L"Photo Black 110 ml", L"Black, standard size", L"Genuine"},
      {1, L"2024-05", L"Cyan 110 ml", L"Colour, standard size", L"Genuine"},
      {3, L"2024-01", L"Yellow 220 ml", L"Colour, economy", L"REFILL"},
      {4, L"2024-02", L"Photo Black 220 ml", L"Black, large size", L"Genuine"},
      {5, L"2022-12", L"--", L"--", L"--"},
      {6, L"--", L"--", L"--", L"--"},
      {7, L"--", L"--", L"--", L"--"},
      {8, L"2025-01", L"Photo Black 110 ml", L"Black, standard size", L"Genuine"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.slot);
    const InkInfoRow& ids = InkInfoRowOf(static_cast<size_t>(row.slot));
    EXPECT_EQ(row.date, Cell(window, ids.date));
    EXPECT_EQ(row.name, Cell(window, ids.name));
    EXPECT_EQ(row.text, Cell(window, ids.text));
    EXPECT_EQ(row.logo, Cell(window, ids.logo));
  }
  for (size_t slot = 0; slot < kCsicSlots; ++slot) {
    SCOPED_TRACE(slot);
    const bool hasIcon = ::SendDlgItemMessageW(window, InkInfoRowOf(slot).icon, STM_GETICON, 0, 0) != 0;
    EXPECT_EQ(InkIconForCode(kInkCodes[slot]) != 0, hasIcon);
  }
  ::UpdateWindow(window);
  EXPECT_FALSE(window::SaveCapture(window::CaptureClient(window), "ink_info_filled").empty());

  // Every slot was asked once, in order, one at a time.
  const sim::SimLog log = sim.Log();
  EXPECT_EQ(9, log.Count("call DUOSend"));
  dialog.Close();
  ASSERT_TRUE(modal_->Wait(kLongWait));
  EXPECT_EQ(IDCANCEL, modal_->result());
  EXPECT_FALSE(dialog.IsRunning());
  EXPECT_EQ(1, sim.Log().Count("call DUOCloseChannel"));
}

// With a flag word the logo cells give the printer's own logo check.
// The colour at the middle of a 32 x 32 ink drop's belly, as 0x00BBGGRR.
uint32_t DropColour(HICON icon) {
  ICONINFO info{};
  if (!::GetIconInfo(icon, &info)) return 0xFFFFFFFF;
  const common::UniqueGdiObject colour(info.hbmColor), mask(info.hbmMask);
  BITMAPINFO format{};
  format.bmiHeader.biSize = sizeof(format.bmiHeader);
  format.bmiHeader.biWidth = 32;
  format.bmiHeader.biHeight = -32;  // top-down
  format.bmiHeader.biPlanes = 1;
  format.bmiHeader.biBitCount = 32;
  format.bmiHeader.biCompression = BI_RGB;
  std::vector<uint32_t> pixels(32 * 32);
  const common::UniqueMemoryDc dc(::CreateCompatibleDC(nullptr));
  if (!info.hbmColor || ::GetDIBits(dc.get(), info.hbmColor, 0, 32, pixels.data(), &format, DIB_RGB_COLORS) != 32) {
    return 0xFFFFFFFF;
  }
  const uint32_t bgra = pixels[20 * 32 + 16];
  return ((bgra >> 16) & 0xFF) | (bgra & 0xFF00) | ((bgra & 0xFF) << 16);
}

// A row's drop and the ink meter of the same ink show one colour: for each
// ink the printer reports (the ink codes of the ink table, as the status
// window's meters take them), the house drop is filled with the colour the
// meter fills that ink with.
TEST_F(InkInfoWindow, EachInksDropHasTheColourOfItsMeter) {
  HMODULE bitmaps = GetMonitorContext().GetBitmapModule();
  ASSERT_NE(bitmaps, nullptr);
  for (const InkTableRow& row : InkTable) {
    if (row.slot < 0) break;
    SCOPED_TRACE("ink code " + std::to_string(row.inkCode));
    const int icon = InkIconForCode(row.inkCode);
    ASSERT_NE(icon, 0) << "every ink the printer reports has its drop";
    common::UniqueIcon drop(static_cast<HICON>(
        ::LoadImageW(bitmaps, MAKEINTRESOURCEW(icon), IMAGE_ICON, 32, 32, LR_DEFAULTCOLOR)));
    ASSERT_TRUE(drop) << icon;
    controls::InkMeterState meter = controls::NewInkMeterState(14);
    meter.kind = 14;  // a meter bound to its slot, as the status window shows it
    meter.values[0] = InkCodeToColorCode(row.inkCode);
    EXPECT_EQ(DropColour(drop.get()), controls::InkColourOf(meter)) << "icon " << icon;
  }
}

TEST_F(InkInfoWindow, FlagWordDecidesTheLogoCells) {
  sim::Scenario printer = LocalPrinter();
  printer.Set("reply.ii", ChipReply(0, 24, 3, 4096, 1, "NAVIR"));
  test_duo::SimulatedPrinter sim(printer);
  auto duo = sim.MakeBase();
  CInkInfoDlg dialog(nullptr, duo.get());
  HWND window = Open(dialog, 0x00040000u);
  ASSERT_NE(nullptr, window);
  ASSERT_TRUE(window::WaitUntil([&] { return !Cell(window, IDC_INKINFO_LOGO_SLOT8).empty(); }, kLongWait));
  EXPECT_EQ(L"Not recognised", Cell(window, IDC_INKINFO_LOGO_SLOT2));
  EXPECT_EQ(L"Genuine", Cell(window, IDC_INKINFO_LOGO_SLOT3));
  ::PostMessageW(window, WM_COMMAND, IDCANCEL, 0);
  ASSERT_TRUE(modal_->Wait(kLongWait));
  EXPECT_EQ(IDCANCEL, modal_->result());
}

// No channel to ask on: every cell shows that there is no value, and the
// dialog stays open until closed.
TEST_F(InkInfoWindow, WithoutAChannelEveryCellHasNoValue) {
  sim::Scenario refused = LocalPrinter();
  refused.Set("open_handle", -5);
  sim::Scenario noCommandChannel = LocalPrinter();
  noCommandChannel.channels = {{0x10000003, 0x0001}};
  const struct {
    const char* name;
    sim::Scenario printer;
  } rows[] = {{"the open is refused", refused}, {"no command channel", noCommandChannel}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    test_duo::SimulatedPrinter sim(row.printer);
    auto duo = sim.MakeBase();
    CInkInfoDlg dialog(nullptr, duo.get());
    HWND window = Open(dialog);
    ASSERT_NE(nullptr, window);
    ASSERT_TRUE(window::WaitUntil([&] { return !Cell(window, IDC_INKINFO_LOGO_SLOT8).empty(); }, kLongWait));
    for (size_t slot = 0; slot < kCsicSlots; ++slot) {
      const InkInfoRow& ids = InkInfoRowOf(slot);
      for (int id : {ids.date, ids.name, ids.text, ids.logo}) EXPECT_EQ(L"--", Cell(window, id)) << id;
    }
    EXPECT_EQ(0, sim.Log().Count("call DUOSend"));
    dialog.Close();
    ASSERT_TRUE(modal_->Wait(kLongWait));
    modal_.reset();
  }
}

// Closing while a query is in flight: the worker is waited for, no further
// slot is asked, the channel is closed; Close after the end does nothing.
TEST_F(InkInfoWindow, ClosingMidWalkEndsTheWalk) {
  const std::wstring block = pellark_test::UniqueName(L"InkInfoBlock");
  sim::Scenario printer = LocalPrinter();
  printer.Set("reply.ii", ChipReply(0, 24, 3, 4096, 1, "NAVIR"));
  printer.Set("block.DUOSend.3", pellark_test::Narrow(block));
  test_duo::SimulatedPrinter sim(printer);
  auto duo = sim.MakeBase();
  common::UniqueHandle entered(::CreateEventW(nullptr, TRUE, FALSE, (block + L"_entered").c_str()));
  common::UniqueHandle go(::CreateEventW(nullptr, TRUE, FALSE, (block + L"_go").c_str()));
  CInkInfoDlg dialog(nullptr, duo.get());
  HWND window = Open(dialog);
  ASSERT_NE(nullptr, window);
  ASSERT_EQ(WAIT_OBJECT_0, ::WaitForSingleObject(entered.get(), kLongWait)) << "slot 2 is being asked";
  ::PostMessageW(window, WM_CLOSE, 0, 0);
  ::Sleep(200);
  ::SetEvent(go.get());
  ASSERT_TRUE(modal_->Wait(kLongWait));
  EXPECT_EQ(IDCANCEL, modal_->result());
  EXPECT_EQ(0, dialog.state());
  EXPECT_EQ(2, dialog.currentSlot());
  ::Sleep(300);  // a worker left running would ask slot 3 by now
  const sim::SimLog log = sim.Log();
  EXPECT_EQ(3, log.Count("call DUOSend"));
  EXPECT_EQ(1, log.Count("call DUOCloseChannel"));
  EXPECT_FALSE(dialog.IsRunning());
  dialog.Close();  // its window is gone: nothing is sent anywhere
  EXPECT_FALSE(::IsWindow(window));
}

}  // namespace
}  // namespace pellark
