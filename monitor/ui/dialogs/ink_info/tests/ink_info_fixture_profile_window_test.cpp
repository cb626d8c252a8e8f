// The ink-information dialog with the first fixture model's installed
// profile: the cartridges it lists are named in the window's language
// (golden images).
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "monitor/core/install/install_paths.h"
#include "monitor/ui/dialogs/ink_info/tests/ink_info_window_rig.h"
#include "testing/fixtures/printers/test_printers.h"
#include "testing/harness/pellark/cartridge_replies.h"
#include "testing/harness/window/window_capture.h"

namespace pellark {
namespace {

using ink_info_test::Cell;
using ink_info_test::InkInfoWindow;
using ink_info_test::kInkCodes;
using ink_info_test::kLongWait;
using ink_info_test::LocalPrinter;
using test_replies::ChipReply;

// The first fixture model's own profile lists its cartridges as a setup
// does, one file for every language: each window names them in its own
// language (the profile's '@' in the library's word for ink) beside their
// kinds, and a cartridge whose chip the logo check refuses is still named,
// with its kind, beside the check's verdict (fixture_profile_ink_info,
// fixture_profile_ink_info_deu).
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
      {L"house_res_enu.dll", L"Ink cartridges", "fixture_profile_ink_info", L"Ink RK-109", L"Black, standard size", L"Genuine",
       L"Ink RK-104", L"Colour, large size", L"Not recognised"},
      {L"house_res_deu.dll", L"Tintenpatronen", "fixture_profile_ink_info_deu", L"Tinte RK-109", L"Schwarz, Standardgröße",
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
