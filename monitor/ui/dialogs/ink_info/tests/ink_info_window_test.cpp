// The ink-information dialog on the house library's template over the
// simulated printer, taught one chip reply per ink slot: the walk fills the
// rows one after another (golden image of the filled dialog), a printer
// without a usable channel shows no values, closing mid-walk ends the
// walk and the channel, and the fixture model's profile names its
// cartridges (golden image).
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "common/win32/gdi.h"
#include "common/win32/unique_handle.h"
#include "monitor/core/context/monitor_context.h"
#include "monitor/core/install/install_paths.h"
#include "monitor/core/status/status_tables.h"
#include "monitor/resources/resource_ids.h"
#include "monitor/ui/dialogs/ink_info/ink_info_dialog.h"
#include "testing/fixtures/printers/test_printers.h"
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

constexpr DWORD kLongWait = 20000;

using test_replies::ChipReply;
using test_replies::HexReply;

// A local printer that offers channel 0x10000005 for commands.
sim::Scenario LocalPrinter() {
  sim::Scenario s = test_duo::Printer();
  s.channels = {{0x10000005, 0x0007}};
  return s;
}

std::string HexText(const std::string& text) {
  return sim::ToHex(std::vector<uint8_t>(text.begin(), text.end()));
}

// The model's profile with its known cartridges.
std::wstring WriteProfile(const pellark_test::TempFolder& folder) {
  const std::wstring path = folder.File(L"model.ini");
  std::ofstream out(pellark_test::Narrow(path), std::ios::binary);
  out << "[CSIC]\r\n"
      << "BLACK00=" << HexText("4096,1,Photo Black 110 ml") << "\r\n"
      << "BLACK01=" << HexText("4097,1,Photo Black 220 ml") << "\r\n"
      << "COLOR00=" << HexText("8192,2,Cyan 110 ml") << "\r\n"
      << "COLOR01=" << HexText("8193,2,Magenta 110 ml") << "\r\n"
      << "COLOR02=" << HexText("8194,2,Yellow 220 ml") << "\r\n";
  return path;
}

const uint16_t kInkCodes[kCsicSlots] = {0x0001, 0x0003, 0x0004, 0x0005, 0x0006, 0x0007, 0x0009, 0x000A, 0x0000};

std::wstring Cell(HWND dialog, int id) { return window::TextOf(::GetDlgItem(dialog, id)); }

class InkInfoWindow : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(house_.loaded()); }

  // Runs the dialog on a thread of its own; the dialog window once it shows.
  HWND Open(CInkInfoDlg& dialog, uint32_t flagWord = kNoInkFlagWord) {
    modal_ = std::make_unique<window::ModalCall>(
        [&dialog, this, flagWord] { return dialog.DoModal(profile_, L"PrinterA", kInkCodes, flagWord); });
    return window::FindTopWindow(nullptr, L"Ink cartridges", modal_->threadId());
  }

  window::HouseLibrariesInContext house_;
  pellark_test::TempFolder folder_;
  std::wstring profile_ = WriteProfile(folder_);
  std::unique_ptr<window::ModalCall> modal_;
};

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

// The first fixture model's own profile lists its cartridges as a setup
// does, one file for every language: each window names them in its own
// language (the profile's '@' in the library's word for ink) beside their
// kinds, and a cartridge whose chip the logo check refuses is still named,
// with its kind, beside the check's verdict (ink_info_fixture_profile,
// ink_info_fixture_profile_deu).
TEST_F(InkInfoWindow, TheFixtureModelsProfileNamesItsCartridgesInTheWindowsLanguage) {
  std::wstring profile;
  ASSERT_EQ(GetProfilePath(profile, fixtures::kTestDriver, fixtures::kTestModelW, fixtures::kTestPrinterA), 1);
  profile_ = profile;
  const struct {
    const wchar_t* library;
    const wchar_t* caption;
    const char* capture;
    const wchar_t* black;
    const wchar_t* blackKind;
    const wchar_t* genuine;
    const wchar_t* refused;
    const wchar_t* refusedKind;
    const wchar_t* refusedLogo;
  } languages[] = {
      {L"house_res_enu.dll", L"Ink cartridges", "ink_info_fixture_profile", L"Ink RK-109", L"Black, standard size", L"Genuine",
       L"Ink RK-104", L"Colour, large size", L"Not recognised"},
      {L"house_res_deu.dll", L"Tintenpatronen", "ink_info_fixture_profile_deu", L"Tinte RK-109", L"Schwarz, Standardgröße",
       L"Original", L"Tinte RK-104", L"Farbe, groß", L"Nicht erkannt"},
  };
  for (const auto& language : languages) {
    SCOPED_TRACE(language.capture);
    window::HouseLibrariesInContext house(language.library);
    ASSERT_TRUE(house.loaded());
    sim::Scenario printer = LocalPrinter();
    printer.Set("reply.ii", ChipReply(0, 24, 3, 1, 1, "NAVIR"));  // no cartridge of the profile
    printer.Set("reply.ii.0", ChipReply(0, 24, 3, 109, 1, "NAVIR"));
    printer.Set("reply.ii.2", ChipReply(2, 24, 5, 104, 1, "NAVIR"));
    test_duo::SimulatedPrinter sim(printer);
    auto duo = sim.MakeBase();
    CInkInfoDlg dialog(nullptr, duo.get());
    modal_ = std::make_unique<window::ModalCall>(
        [&dialog, this] { return dialog.DoModal(profile_, L"PrinterA", kInkCodes, 0x00000004u); });  // slot 2 refused
    HWND window = window::FindTopWindow(nullptr, language.caption, modal_->threadId());
    ASSERT_NE(nullptr, window);
    ASSERT_TRUE(window::WaitUntil([&] { return !Cell(window, IDC_INKINFO_LOGO_SLOT8).empty(); }, kLongWait));
    const InkInfoRow& black = InkInfoRowOf(0);
    EXPECT_EQ(language.black, Cell(window, black.name));
    EXPECT_EQ(language.blackKind, Cell(window, black.text));
    EXPECT_EQ(language.genuine, Cell(window, black.logo));
    const InkInfoRow& refused = InkInfoRowOf(2);
    EXPECT_EQ(language.refused, Cell(window, refused.name));
    EXPECT_EQ(language.refusedKind, Cell(window, refused.text));
    EXPECT_EQ(language.refusedLogo, Cell(window, refused.logo));
    EXPECT_EQ(L"--", Cell(window, InkInfoRowOf(1).name)) << "a cartridge the profile does not list";
    ::UpdateWindow(window);
    EXPECT_FALSE(window::SaveCapture(window::CaptureClient(window), language.capture).empty());
    dialog.Close();
    ASSERT_TRUE(modal_->Wait(kLongWait));
    modal_.reset();
  }
}

}  // namespace
}  // namespace pellark
