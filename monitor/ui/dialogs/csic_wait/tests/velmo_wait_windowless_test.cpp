// The export's cartridge check over the simulated printer without a window:
// each printer gives its slot entries, error flag and result code, and no
// warning is shown.
#include <gtest/gtest.h>

#include <windows.h>

#include <vector>

#include "monitor/ui/dialogs/csic_wait/tests/velmo_check_printer.h"
#include "monitor/ui/dialogs/csic_wait/velmo_wait_dialog.h"
#include "testing/harness/pellark/cartridge_replies.h"
#include "testing/harness/pellark/duo_test_support.h"

namespace pellark {
namespace {

using test_replies::CartridgeStatus;
using test_replies::kNoWord;

// Each row runs the whole check on a fresh simulated printer and compares the result code with the
// slot bits. In the first row the status flags a logo error in slots 0 and 2, which gives 0x005.
TEST(VelmoWaitWindowless, ResultsOverPrinters) {
  struct Case {
    const char* name;
    sim::Scenario printer;
    int code;
    uint32_t errorBits;
  };
  // Nine slots use bits 0 to 8, so mask 0x200 is not zero yet picks no slot and ends with
  // kVelmoNoSlot, whereas mask 0 stands for all slots. Where the logo word is missing, the last
  // bits given to VelmoCheckPrinter name the foreign chips: 0x028 is slots 3 and 5.
  const std::vector<Case> cases = {
      {"printer's logo errors", VelmoCheckPrinter(CartridgeStatus(9, 0x00040001, 0x1FF)), 0, 0x005},
      {"all genuine", VelmoCheckPrinter(CartridgeStatus(9, 0, 0x1FF)), 0, 0},
      {"logo errors outside the mask", VelmoCheckPrinter(CartridgeStatus(9, 0x00000002, 0x001)), 0, 0},
      {"mask 0 counts as every slot", VelmoCheckPrinter(CartridgeStatus(9, 0x00000100, 0)), 0, 0x100},
      {"no logo word: the chips decide", VelmoCheckPrinter(CartridgeStatus(9, kNoWord, 0x1FF), 0x028), 0, 0x028},
      {"no logo word, no mask: all chips", VelmoCheckPrinter(CartridgeStatus(9, kNoWord, kNoWord), 0x100), 0, 0x100},
      {"mask selects no slot", VelmoCheckPrinter(CartridgeStatus(9, 0x00040001, 0x200)), kVelmoNoSlot, 0},
      {"8 inks", VelmoCheckPrinter(CartridgeStatus(8, 0x00040001, 0x1FF)), kVelmoStatusFailed, 0},
      {"silent chips", VelmoCheckPrinter(CartridgeStatus(9, kNoWord, 0x1FF), 0, true), kVelmoChipsFailed, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test_duo::SimulatedPrinter sim(c.printer);
    auto duo = sim.MakeBase();
    CVelmoWaitDlg check(duo.get());
    // A profile named here keeps Profile() from asking the monitor context, which this test does
    // not set up.
    check.profile = L"C:\\none.ini";
    check.SetUseWindow(false);
    // DoModal returns 1 for the failing rows too, so only ResultCode tells a failed check from a
    // finished one.
    EXPECT_EQ(check.DoModal(L"PrinterA"), 1);
    EXPECT_EQ(check.ResultCode(), c.code);
    EXPECT_EQ(VelmoErrorBits(check), c.errorBits);
    EXPECT_EQ(check.ErrorFlag(), c.errorBits != 0);
    EXPECT_EQ(check.UserResult(), 1) << "no warning without a window";
  }
}

// The logo word is present in this status, so the check finishes without asking the chips, and no
// profile has to be named.
TEST(VelmoWaitWindowless, InkFieldsOfTheStatus) {
  test_duo::SimulatedPrinter sim(VelmoCheckPrinter(CartridgeStatus(9, 0, 0x1FF)));
  auto duo = sim.MakeBase();
  CVelmoWaitDlg check(duo.get());
  check.SetUseWindow(false);
  ASSERT_EQ(check.DoModal(L"PrinterA"), 1);
  ASSERT_EQ(check.ResultCode(), 0);
  // The test status's ink codes, slot by slot.
  const uint8_t codes[9] = {0x07, 0x0F, 0x0B, 0x0A, 0x06, 0x03, 0x04, 0x01, 0x05};
  for (int k = 0; k < 9; ++k) EXPECT_EQ(check.Slots()[k].m1, codes[k]) << k;
}

// The name is tested before the printer is touched, so the default constructed dialog needs no
// simulated printer.
TEST(VelmoWaitWindowless, EmptyPrinterName) {
  CVelmoWaitDlg check;
  EXPECT_EQ(check.DoModal(L""), 1);
  EXPECT_EQ(check.ResultCode(), kVelmoNoPrinterName);
}

}  // namespace
}  // namespace pellark
