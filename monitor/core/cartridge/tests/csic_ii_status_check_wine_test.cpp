// The chip check against the simulated printer, in either form: the status check
// first, then one chip query per slot; each printer gives its result code,
// logo-text flags and records, and a printer that does not answer still
// ends the check.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "monitor/core/bidi/status_channels.h"
#include "monitor/core/cartridge/csic_ii_status_check.h"
#include "monitor/core/cartridge/tests/csic_check_forms.h"
#include "testing/harness/pellark/cartridge_replies.h"
#include "testing/harness/pellark/duo_test_support.h"

namespace pellark {
namespace {

using test_duo::SimulatedPrinter;
using test_replies::CartridgeStatus;
using test_replies::ChipReply;
using test_replies::HexReply;
using test_replies::kNoWord;

// A local printer with channel 0x10000005 for commands, a nine-ink status
// without logo word and every slot's chip genuine.
sim::Scenario LocalPrinter(uint32_t checkMask = 0x1FF) {
  sim::Scenario s = test_duo::Printer();
  s.channels = {{0x10000005, 0x0007}};
  s.status = CartridgeStatus(9, kNoWord, checkMask);
  for (int k = 0; k < 9; ++k) s.Set("reply.ii." + std::to_string(k), ChipReply(k, 24, 3, 4096, 1, "NAVIR"));
  return s;
}

uint32_t FlagBits(const CsicIIStatusCheck& check) {
  uint32_t flags[9] = {};
  EXPECT_EQ(check.GetCheckResult(flags, sizeof(flags)), 1);
  uint32_t bits = 0;
  for (int k = 0; k < 9; ++k) bits |= (flags[k] ? 1u : 0u) << k;
  return bits;
}

TEST_P(CsicIIStatusCheckForms, ResultsOverPrinters) {
  struct Case {
    const char* name;
    sim::Scenario printer;
    bool useMask;
    bool allow;
    int result;
    uint32_t flagBits;
    int counted;
  };
  sim::Scenario foreign = LocalPrinter();
  foreign.Set("reply.ii.3", ChipReply(3, 24, 3, 4096, 1, "REFILL"));
  foreign.Set("reply.ii.5", ChipReply(5, 24, 3, 4096, 1, "navir"));  // letter case counts
  foreign.Set("reply.ii.7", ChipReply(0, 24, 3, 4096, 1, "REFILL"));  // reply index 0: no logo to compare
  sim::Scenario unparsed = LocalPrinter();
  unparsed.Set("reply.ii.6", HexReply("@BDC PS\r\nII:06?"));  // left out: not a print server
  sim::Scenario masked = LocalPrinter(0x006);
  masked.Set("reply.ii.0", ChipReply(0, 24, 3, 4096, 1, "REFILL"));  // not asked
  masked.Set("reply.ii.2", ChipReply(2, 24, 3, 4096, 1, "REFILL"));
  sim::Scenario noMask = LocalPrinter(kNoWord);
  noMask.Set("reply.ii.8", ChipReply(8, 24, 3, 4096, 1, "REFILL"));
  sim::Scenario eightInks = LocalPrinter();
  eightInks.status = CartridgeStatus(8, kNoWord, 0x1FF);
  sim::Scenario silent = LocalPrinter();
  for (int k = 0; k < 9; ++k) silent.Set("reply.ii." + std::to_string(k), "none");
  sim::Scenario silentLater = LocalPrinter();
  silentLater.Set("reply.ii.4", "none");
  sim::Scenario noCommandChannel = LocalPrinter();
  noCommandChannel.channels = {{kChannelNetwork, 0x0001}};

  const std::vector<Case> cases = {
      {"all genuine", LocalPrinter(), false, false, 0, 0, 9},
      {"foreign logo texts", foreign, false, false, 0, 0x028, 9},
      {"a reply that does not parse", unparsed, false, false, 0, 0, 8},
      {"check mask of the status", masked, true, false, 0, 0x004, 2},
      {"no check mask required", noMask, true, false, kCsicNoSlotToQuery, 0, 0},
      {"no check mask allowed: all nine", noMask, true, true, 0, 0x100, 9},
      {"8 inks", eightInks, false, false, kCsicNoStatus, 0, 0},
      {"silent printer", silent, false, false, kCsicQueryFailed, 0, 0},
      {"silent from slot 4", silentLater, false, false, kCsicQueryFailed, 0, 0},
      {"no command channel", noCommandChannel, false, false, kCsicNoChannel, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SimulatedPrinter sim(c.printer);
    auto base = sim.MakeBase();
    CsicIIStatusCheck check(L"C:\\none.ini", base.get(), Loop());
    EXPECT_EQ(check.CheckComInkStatus(L"PrinterA", c.useMask, c.allow), c.result);
    EXPECT_EQ(FlagBits(check), c.flagBits);
    EXPECT_EQ(check.CountedSlots(), c.counted);
  }
}

TEST_P(CsicIIStatusCheckForms, RecordsAndStatusAfterTheWalk) {
  sim::Scenario printer = LocalPrinter();
  printer.Set("reply.ii.2", ChipReply(2, 23, 11, 8193, 2, "NAVIR"));
  SimulatedPrinter sim(printer);
  auto base = sim.MakeBase();
  CsicIIStatusCheck check(L"C:\\none.ini", base.get(), Loop());
  ASSERT_EQ(check.CheckComInkStatus(L"PrinterA", false, false), 0);
  ASSERT_NE(check.GetPrinterStatus(), nullptr);
  EXPECT_EQ(check.GetPrinterStatus()->byInkCount, 9);
  CsicInfoRecord records[9];
  ASSERT_EQ(check.GetCsicRecords(records, 9), 1);
  EXPECT_EQ(records[2].ic1, 8193);
  EXPECT_EQ(records[2].ic2, 2);
  EXPECT_EQ(records[0].ic1, 4096);
  EXPECT_EQ(check.GetCsicRecords(records, 8), 0);
  uint32_t wrong[8];
  EXPECT_EQ(check.GetCheckResult(wrong, sizeof(wrong)), 0);
}

TEST_P(CsicIIStatusCheckForms, EmptyPrinterNameAndUnusableLibrary) {
  {
    SimulatedPrinter sim(LocalPrinter());
    auto base = sim.MakeBase();
    CsicIIStatusCheck check(L"C:\\none.ini", base.get(), Loop());
    EXPECT_EQ(check.CheckComInkStatus(L"", false, false), kCsicNoPrinterName);
  }
  {
    CDuoApiBase unbound(std::make_shared<test_duo::TestLibrarySource>(L"NOSUCH1.DLL", L"NOSUCH2.DLL"));
    CsicIIStatusCheck check(L"C:\\none.ini", &unbound, Loop());
    EXPECT_EQ(check.CheckComInkStatus(L"PrinterA", false, false), kCsicLibraryDisabled);
  }
}

// On a print server that answers only SNMP (the fixture's agent, which
// answers slot 2's chip query with a text that does not parse; the status's
// check mask selects that slot) the slot is asked three times, then the
// check ends with -66.
TEST_P(CsicIIStatusCheckForms, AReplyThatNeverParsesIsAskedThriceOnAPrintServer) {
  const int port = test_duo::SnmpAgentPort(PELLARK_SNMPD_DIR);
  if (port == 0) GTEST_SKIP() << "no SNMP agent (package snmpd)";
  sim::Scenario server = test_duo::Printer();
  server.channels = {{kChannelNetwork, 0x8007}};
  server.status = CartridgeStatus(9, kNoWord, 0x004);
  server.Set("snmp_forward", port);
  SimulatedPrinter sim(server);
  auto base = sim.MakeBase();
  CsicIIStatusCheck check(L"C:\\none.ini", base.get(), Loop());
  const ULONGLONG start = ::GetTickCount64();
  EXPECT_EQ(check.CheckComInkStatus(L"PrinterA", true, false), kCsicReplyNeverParsed);
  // Two pauses before the second and third sends.
  EXPECT_GE(::GetTickCount64() - start, 2 * kCsicResendPauseMs);
}

}  // namespace
}  // namespace pellark
