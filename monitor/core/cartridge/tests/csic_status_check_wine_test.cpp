// The status check against the simulated printer, in either form: each reply
// shape gives its result code and flags, and a printer that has nothing to
// say still ends the check.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "monitor/core/cartridge/csic_status_check.h"
#include "monitor/core/cartridge/tests/csic_check_forms.h"
#include "testing/harness/pellark/cartridge_replies.h"
#include "testing/harness/pellark/duo_test_support.h"

namespace pellark {
namespace {

using test_duo::SimulatedPrinter;
using test_replies::Bytes;
using test_replies::CartridgeStatus;

// Each row builds its own simulated printer, so neither the reply nor the flags of one case reach
// the next. The reply is replaced first, then the optional key is set, and the simulator is built
// last, from the finished scenario.
TEST_P(CsicStatusCheckForms, ResultsOverReplies) {
  struct Case {
    const char* name;
    Bytes status;
    const char* key;
    const char* value;
    bool useMask;
    int result;
    uint32_t flagBits;
  };
  // In the first row the word 0x00040001 has bit 2 set in its high half and bit 0 in its low half.
  // Joined they give 0x005, so slots 0 and 2 are flagged. The second row applies the reply's mask
  // 0x004, which drops slot 0 and leaves 0x004.
  const std::vector<Case> cases = {
      {"logo errors in slots 0 and 2", CartridgeStatus(9, 0x00040001, 0x1FF), nullptr, nullptr, false, 0, 0x005},
      {"check mask applied", CartridgeStatus(9, 0x00040001, 0x004), nullptr, nullptr, true, 0, 0x004},
      {"no logo word: done, no flags", CartridgeStatus(9, kNoStatusWord, 0x1FF), nullptr, nullptr, false, 0, 0},
      {"8 inks", CartridgeStatus(8, 0x00040001, 0x1FF), nullptr, nullptr, false, kCsicNoStatus, 0},
      {"silent printer", CartridgeStatus(9, 0, 0), "result.DUOGetStatus", "0", false, kCsicNoStatus, 0},
      {"short reply", Bytes{'@', 'B', 'D', 'C'}, nullptr, nullptr, false, kCsicNoStatus, 0},
      {"reply that does not parse", Bytes(40, 'x'), nullptr, nullptr, false, kCsicNoStatus, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sim::Scenario scenario = test_duo::Printer();
    scenario.status = c.status;
    if (c.key) scenario.Set(c.key, c.value);
    SimulatedPrinter sim(scenario);
    auto base = sim.MakeBase();
    CsicStatusCheck check(base.get(), Loop());
    EXPECT_EQ(check.CheckPrnStatus(L"PrinterA", c.useMask), c.result);
    uint32_t flags[9] = {};
    // The flags can be fetched after a failed check too: the call still answers 1 and the nine
    // flags are all 0.
    EXPECT_EQ(check.GetCheckResult(flags, sizeof(flags)), 1);
    for (int k = 0; k < 9; ++k) EXPECT_EQ(flags[k], (c.flagBits >> k) & 1u) << k;
  }
}

// Each block stops the check for a different reason: an empty printer name, a channel that will
// not open, and a library that cannot be bound. Each reason has its own result code.
TEST_P(CsicStatusCheckForms, ChannelFailures) {
  {
    SimulatedPrinter sim(test_duo::Printer());
    auto base = sim.MakeBase();
    CsicStatusCheck check(base.get(), Loop());
    EXPECT_EQ(check.CheckPrnStatus(L"", false), kCsicNoPrinterName);
    EXPECT_EQ(check.GetPrinterStatus(), nullptr);
    EXPECT_EQ(check.GetLogoFlagWord(), kNoStatusWord);
  }
  {
    sim::Scenario refused = test_duo::Printer();
    refused.Set("open_handle", -5);
    SimulatedPrinter sim(refused);
    auto base = sim.MakeBase();
    CsicStatusCheck check(base.get(), Loop());
    EXPECT_EQ(check.CheckPrnStatus(L"PrinterA", false), kCsicNoChannel);
  }
  {
    // No stand-in library to bind: the bidirectional library is not usable.
    CDuoApiBase unbound(std::make_shared<test_duo::TestLibrarySource>(L"NOSUCH1.DLL", L"NOSUCH2.DLL"));
    CsicStatusCheck check(&unbound, Loop());
    EXPECT_EQ(check.CheckPrnStatus(L"PrinterA", false), kCsicLibraryDisabled);
  }
}

// The word's high half has bit 4 set, and the mask 0x0F0 covers slots 4 to 7. Both must come back
// just as the reply carried them.
TEST_P(CsicStatusCheckForms, StatusWordsOfTheReply) {
  sim::Scenario scenario = test_duo::Printer();
  scenario.status = CartridgeStatus(9, 0x00100000, 0x0F0);
  SimulatedPrinter sim(scenario);
  auto base = sim.MakeBase();
  CsicStatusCheck check(base.get(), Loop());
  // These two are assertions because the next lines read through the status pointer, which is null
  // when no status was taken.
  ASSERT_EQ(check.CheckPrnStatus(L"PrinterA", false), 0);
  ASSERT_NE(check.GetPrinterStatus(), nullptr);
  EXPECT_EQ(check.GetPrinterStatus()->byInkCount, 9);
  EXPECT_EQ(check.GetLogoFlagWord(), 0x00100000u);
  EXPECT_EQ(check.GetCheckMask(), 0x0F0u);
  EXPECT_TRUE(check.Evaluated());
  // Eight flags are 32 bytes, one flag short of the nine slots, so the request is refused with 0.
  uint32_t wrong[8];
  EXPECT_EQ(check.GetCheckResult(wrong, sizeof(wrong)), 0);
}

}  // namespace
}  // namespace pellark
