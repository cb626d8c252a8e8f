// The export's cartridge check over the simulated printer: without a window
// each printer gives its slot entries, error flag and result code; with a
// window a logo error shows the warning and the user's answer comes back.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "monitor/resources/resource_ids.h"
#include "monitor/ui/dialogs/csic_wait/velmo_wait_dialog.h"
#include "testing/harness/pellark/cartridge_replies.h"
#include "testing/harness/pellark/duo_test_support.h"
#include "testing/harness/window/modal_call.h"
#include "testing/harness/window/status_template.h"
#include "testing/harness/window/window_driver.h"

namespace pellark {
namespace {

using test_replies::CartridgeStatus;
using test_replies::kNoWord;

// A nine-ink printer on channel 0x10000005 whose chips are genuine but for
// the slots of `foreignBits`; `silent`: no chip answers.
sim::Scenario Printer(test_replies::Bytes status, uint32_t foreignBits = 0, bool silent = false) {
  sim::Scenario printer = test_duo::Printer();
  printer.channels = {{0x10000005, 0x0007}};
  printer.status = std::move(status);
  for (int k = 0; k < 9; ++k) {
    const std::string logo = (foreignBits >> k) & 1 ? "REFILL" : "NAVIR";
    printer.Set("reply.ii." + std::to_string(k), silent ? "none" : test_replies::ChipReply(k, 24, 3, 4096, 1, logo));
  }
  return printer;
}

uint32_t ErrorBits(const CVelmoWaitDlg& check) {
  uint32_t bits = 0;
  for (int k = 0; k < 9; ++k) bits |= (check.Slots()[k].logoError ? 1u : 0u) << k;
  return bits;
}

TEST(VelmoWaitWindowless, ResultsOverPrinters) {
  struct Case {
    const char* name;
    sim::Scenario printer;
    int code;
    uint32_t errorBits;
  };
  const std::vector<Case> cases = {
      {"printer's logo errors", Printer(CartridgeStatus(9, 0x00040001, 0x1FF)), 0, 0x005},
      {"all genuine", Printer(CartridgeStatus(9, 0, 0x1FF)), 0, 0},
      {"logo errors outside the mask", Printer(CartridgeStatus(9, 0x00000002, 0x001)), 0, 0},
      {"mask 0 counts as every slot", Printer(CartridgeStatus(9, 0x00000100, 0)), 0, 0x100},
      {"no logo word: the chips decide", Printer(CartridgeStatus(9, kNoWord, 0x1FF), 0x028), 0, 0x028},
      {"no logo word, no mask: all chips", Printer(CartridgeStatus(9, kNoWord, kNoWord), 0x100), 0, 0x100},
      {"mask selects no slot", Printer(CartridgeStatus(9, 0x00040001, 0x200)), kVelmoNoSlot, 0},
      {"8 inks", Printer(CartridgeStatus(8, 0x00040001, 0x1FF)), kVelmoStatusFailed, 0},
      {"silent chips", Printer(CartridgeStatus(9, kNoWord, 0x1FF), 0, true), kVelmoChipsFailed, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test_duo::SimulatedPrinter sim(c.printer);
    auto duo = sim.MakeBase();
    CVelmoWaitDlg check(duo.get());
    check.profile = L"C:\\none.ini";
    check.SetUseWindow(false);
    EXPECT_EQ(check.DoModal(L"PrinterA"), 1);
    EXPECT_EQ(check.ResultCode(), c.code);
    EXPECT_EQ(ErrorBits(check), c.errorBits);
    EXPECT_EQ(check.ErrorFlag(), c.errorBits != 0);
    EXPECT_EQ(check.UserResult(), 1) << "no warning without a window";
  }
}

TEST(VelmoWaitWindowless, InkFieldsOfTheStatus) {
  test_duo::SimulatedPrinter sim(Printer(CartridgeStatus(9, 0, 0x1FF)));
  auto duo = sim.MakeBase();
  CVelmoWaitDlg check(duo.get());
  check.SetUseWindow(false);
  ASSERT_EQ(check.DoModal(L"PrinterA"), 1);
  ASSERT_EQ(check.ResultCode(), 0);
  // The test status's ink codes, slot by slot.
  const uint8_t codes[9] = {0x07, 0x0F, 0x0B, 0x0A, 0x06, 0x03, 0x04, 0x01, 0x05};
  for (int k = 0; k < 9; ++k) EXPECT_EQ(check.Slots()[k].m1, codes[k]) << k;
}

TEST(VelmoWaitWindowless, EmptyPrinterName) {
  CVelmoWaitDlg check;
  EXPECT_EQ(check.DoModal(L""), 1);
  EXPECT_EQ(check.ResultCode(), kVelmoNoPrinterName);
}

// With a window the logo error shows the warning; the user's answer is the
// dialog's result and the user result.
TEST(VelmoWaitWindow, WarningAnsweredByTheUser) {
  window::HouseLibrariesInContext house;
  ASSERT_TRUE(house.loaded());
  WarningSources warning;
  warning.slotText = [](int slot) { return L"Ink " + std::to_wstring(slot); };
  warning.installFolder = [] { return std::wstring(); };
  const struct {
    const char* name;
    int button;
    INT_PTR result;
  } rows[] = {
      {"OK", IDC_CSICWR_OK, 1},
      {"Cancel", IDCANCEL, 2},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    test_duo::SimulatedPrinter sim(Printer(CartridgeStatus(9, 0x00040001, 0x1FF)));
    auto duo = sim.MakeBase();
    CVelmoWaitDlg check(duo.get(), warning);
    check.profile = L"C:\\none.ini";
    window::ModalCall call([&] { return check.DoModal(L"PrinterA"); });
    HWND shown = window::FindTopWindow(nullptr, L"Cartridge check", call.threadId());
    ASSERT_NE(nullptr, shown);
    ASSERT_TRUE(
        window::WaitUntil([&] { return !window::TextOf(::GetDlgItem(shown, IDC_CSICWR_BODY3)).empty(); }, 20000));
    ::PostMessageW(shown, WM_COMMAND, static_cast<WPARAM>(row.button), 0);
    ASSERT_TRUE(call.Wait(20000));
    EXPECT_EQ(call.result(), row.result);
    EXPECT_EQ(check.UserResult(), row.result);
    EXPECT_TRUE(check.ErrorFlag());
    EXPECT_EQ(ErrorBits(check), 0x005u);
  }
}

}  // namespace
}  // namespace pellark
