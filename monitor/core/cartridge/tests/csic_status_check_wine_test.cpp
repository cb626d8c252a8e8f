// The windowless status check against the simulated printer: each reply
// shape gives its result code and flags, and a printer that has nothing to
// say still ends the check.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "monitor/core/cartridge/csic_status_check.h"
#include "testing/harness/pellark/duo_test_support.h"
#include "testing/harness/pellark/status_reply_builders.h"

namespace pellark {
namespace {

using test_duo::SimulatedPrinter;
using test_replies::BinaryReply;
using test_replies::Bytes;
using test_replies::Field;

Bytes Word(uint32_t v) {
  return Bytes{static_cast<uint8_t>(v >> 24), static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 8),
               static_cast<uint8_t>(v)};
}

// A binary status reply with `inks` ink entries and the given logo word and
// check mask (each left out when -1).
Bytes StatusReply(int inks, uint32_t logoWord, uint32_t checkMask) {
  static const uint8_t codes[9] = {0x07, 0x0F, 0x0B, 0x0A, 0x06, 0x03, 0x04, 0x01, 0x05};
  Bytes entries = {3};
  for (int i = 0; i < inks; ++i) {
    entries.push_back(codes[i]);
    entries.push_back(0);
    entries.push_back(50);
  }
  std::vector<Field> fields = {{0x01, {0x04}}, {0x0F, entries}};
  if (logoWord != kNoStatusWord) fields.push_back({0x24, Word(logoWord)});
  if (checkMask != kNoStatusWord) fields.push_back({0x0E, Word(checkMask)});
  return BinaryReply(fields);
}

TEST(CsicStatusCheckWindowless, ResultsOverReplies) {
  struct Case {
    const char* name;
    Bytes status;
    const char* key;
    const char* value;
    bool useMask;
    int result;
    uint32_t flagBits;
  };
  const std::vector<Case> cases = {
      {"logo errors in slots 0 and 2", StatusReply(9, 0x00040001, 0x1FF), nullptr, nullptr, false, 0, 0x005},
      {"check mask applied", StatusReply(9, 0x00040001, 0x004), nullptr, nullptr, true, 0, 0x004},
      {"no logo word: done, no flags", StatusReply(9, kNoStatusWord, 0x1FF), nullptr, nullptr, false, 0, 0},
      {"8 inks", StatusReply(8, 0x00040001, 0x1FF), nullptr, nullptr, false, kCsicNoStatus, 0},
      {"silent printer", StatusReply(9, 0, 0), "result.DUOGetStatus", "0", false, kCsicNoStatus, 0},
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
    CsicStatusCheck check(base.get());
    EXPECT_EQ(check.CheckPrnStatus(L"PrinterA", c.useMask), c.result);
    uint32_t flags[9] = {};
    EXPECT_EQ(check.GetCheckResult(flags, sizeof(flags)), 1);
    for (int k = 0; k < 9; ++k) EXPECT_EQ(flags[k], (c.flagBits >> k) & 1u) << k;
  }
}

TEST(CsicStatusCheckWindowless, ChannelFailures) {
  {
    SimulatedPrinter sim(test_duo::Printer());
    auto base = sim.MakeBase();
    CsicStatusCheck check(base.get());
    EXPECT_EQ(check.CheckPrnStatus(L"", false), kCsicNoPrinterName);
    EXPECT_EQ(check.GetPrinterStatus(), nullptr);
    EXPECT_EQ(check.GetLogoFlagWord(), kNoStatusWord);
  }
  {
    sim::Scenario refused = test_duo::Printer();
    refused.Set("open_handle", -5);
    SimulatedPrinter sim(refused);
    auto base = sim.MakeBase();
    CsicStatusCheck check(base.get());
    EXPECT_EQ(check.CheckPrnStatus(L"PrinterA", false), kCsicNoChannel);
  }
  {
    // No stand-in library to bind: the bidirectional library is not usable.
    CDuoApiBase unbound(std::make_shared<test_duo::TestLibrarySource>(L"NOSUCH1.DLL", L"NOSUCH2.DLL"));
    CsicStatusCheck check(&unbound);
    EXPECT_EQ(check.CheckPrnStatus(L"PrinterA", false), kCsicLibraryDisabled);
  }
}

TEST(CsicStatusCheckWindowless, StatusWordsOfTheReply) {
  sim::Scenario scenario = test_duo::Printer();
  scenario.status = StatusReply(9, 0x00100000, 0x0F0);
  SimulatedPrinter sim(scenario);
  auto base = sim.MakeBase();
  CsicStatusCheck check(base.get());
  ASSERT_EQ(check.CheckPrnStatus(L"PrinterA", false), 0);
  ASSERT_NE(check.GetPrinterStatus(), nullptr);
  EXPECT_EQ(check.GetPrinterStatus()->byInkCount, 9);
  EXPECT_EQ(check.GetLogoFlagWord(), 0x00100000u);
  EXPECT_EQ(check.GetCheckMask(), 0x0F0u);
  EXPECT_TRUE(check.Evaluated());
  uint32_t wrong[8];
  EXPECT_EQ(check.GetCheckResult(wrong, sizeof(wrong)), 0);
}

}  // namespace
}  // namespace pellark
