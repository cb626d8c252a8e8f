// The genuine-cartridge check under wine: its argument and lookup rules and
// its cartridge check over the simulated printer through the built
// pellark.dll, and its results with a wait dialog that answers for the
// printer.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <utility>

#include "monitor/core/api/pellark_api.h"
#include "monitor/core/genuine/genuine_check.h"
#include "monitor/core/genuine/tests/genuine_dll.h"
#include "testing/fixtures/printers/test_printers.h"
#include "testing/fixtures/resource_library/resource_library_builder.h"
#include "testing/harness/pellark/cartridge_replies.h"
#include "testing/harness/pellark/pellark_dll.h"
#include "testing/harness/pellark/sim_session.h"
#include "testing/harness/pellark/test_support.h"

namespace pellark {
namespace {

// The pair result and size are shared by the rows through the lambdas' references, so each lambda
// sets size again before its call. The pair is preset to 7 once and never reset: a failing call
// that wrote result[0] would show in its own row and in those after it.
TEST(GenuineDll, ArgumentsAndLookups) {
  // Asserted, not just expected: the rows call through this pointer, and a null one would crash
  // the run.
  ASSERT_NE(Dll().checkW, nullptr);
  int32_t result[2] = {7, 7};
  GenuineDetail detail;
  uint32_t size = 0;
  struct Row {
    const char* name;
    const char* model;  // the simulated printer's model
    std::function<int32_t()> call;
    // A missing or empty name gives -50 and a missing size pointer -51; with both of these given,
    // a wrong size or a missing buffer gives -62.
    int32_t expected;
    // What the call leaves in size. The row that passes 79 gets -62 back with kGenuineDetailBytes
    // in size, so a caller can learn the needed size from the failed call, while the rows refused
    // for their name keep their 5.
    uint32_t sizeAfter;
  } rows[] = {
      {"size 79", kTestModel, [&] { size = 79; return Dll().checkW(kTestPrinterA, result, &detail, &size); }, -62,
       kGenuineDetailBytes},
      {"enough size, no detail buffer", kTestModel,
       [&] { size = kGenuineDetailBytes; return Dll().checkW(kTestPrinterA, result, nullptr, &size); }, -62,
       kGenuineDetailBytes},
      {"no result pair", kTestModel,
       [&] { size = kGenuineDetailBytes; return Dll().checkW(kTestPrinterA, nullptr, &detail, &size); }, -62,
       kGenuineDetailBytes},
      {"no size", kTestModel, [&] { size = 5; return Dll().checkW(kTestPrinterA, result, &detail, nullptr); }, -51, 5},
      {"no name", kTestModel, [&] { size = 5; return Dll().checkA(nullptr, result, &detail, &size); }, -50, 5},
      {"empty name", kTestModel, [&] { size = 5; return Dll().checkW(L"", result, &detail, &size); }, -50, 5},
      {"unknown printer: the redirection does not bind", kTestModel,
       [&] { size = kGenuineDetailBytes; return Dll().checkW(L"No Such Printer", result, &detail, &size); }, -1,
       kGenuineDetailBytes},
      {"no bitmap library", kTestModel2,
       [&] { size = kGenuineDetailBytes; return Dll().checkW(kTestPrinterD, result, &detail, &size); }, -55,
       kGenuineDetailBytes},
      {"another model", kTestModel2,
       [&] { size = kGenuineDetailBytes; return Dll().checkA(kTestPrinterAAnsi, result, &detail, &size); }, -1,
       kGenuineDetailBytes},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    // The session is built before the call and ends with the row, so each row meets a fresh
    // printer. Its model is part of the case: asking for printer A while the simulated device is
    // kTestModel2 gives -1.
    pellark_test::SimSession session(sim::HealthyPrinter(r.model));
    EXPECT_EQ(r.call(), r.expected);
    EXPECT_EQ(size, r.sizeAfter);
    EXPECT_EQ(result[0], 7) << "the pair is written only on success";
  }
}

// The export's own wait dialog over the simulated printer: its slot entries
// and result codes (only checks that find no error: a logo error would
// show the warning).
TEST(GenuineDll, ResultsOfTheCartridgeCheck) {
  ASSERT_NE(Dll().checkW, nullptr);
  using test_replies::CartridgeStatus;
  using test_replies::kNoWord;
  // The status has no logo word, which leaves the chips themselves to be asked. Replacing the
  // channels with those of a plain healthy printer takes away the way to ask them, and the check
  // ends with -65.
  sim::Scenario noCommandChannel = CartridgePrinter(CartridgeStatus(9, kNoWord, 0x1FF));
  noCommandChannel.channels = sim::HealthyPrinter(kTestModel).channels;
  const struct {
    const char* name;
    sim::Scenario printer;
    // The last argument of CartridgeStatus is the check mask. 0x1FF sets bits 0 to 8, one for each
    // of the nine inks; 0x200 sets only bit 9, past the last slot, so nothing is left to check and
    // the result is -64.
    int32_t expected;
  } rows[] = {
      {"the printer's logo check passed", CartridgePrinter(CartridgeStatus(9, 0, 0x1FF)), 0},
      {"no logo word: every chip genuine", CartridgePrinter(CartridgeStatus(9, kNoWord, 0x1FF)), 0},
      {"8 inks", CartridgePrinter(CartridgeStatus(8, 0, 0x1FF)), -63},
      {"the check mask selects no slot", CartridgePrinter(CartridgeStatus(9, 0, 0x200)), -64},
      {"no logo word, no command channel", noCommandChannel, -65},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    pellark_test::SimSession session(row.printer);
    int32_t result[2] = {7, 7};
    GenuineDetail detail;
    // The fill makes fields that the call did not write stand out: an untouched LogoError would
    // not read as 0, nor an untouched count as 9.
    std::memset(&detail, 0xEE, sizeof(detail));
    uint32_t size = kGenuineDetailBytes;
    // A wrong code ends the whole test here, as the comparisons below have meaning only for the
    // expected outcome.
    ASSERT_EQ(Dll().checkW(kTestPrinterA, result, &detail, &size), row.expected);
    if (row.expected != 0) {
      EXPECT_EQ(result[0], 7) << "the pair is written only on success";
      continue;
    }
    EXPECT_EQ(result[0], 0);
    EXPECT_EQ(result[1], 1);
    EXPECT_EQ(detail.count, 9u);
    // The nine codes all differ, so entries written in another slot order would fail.
    const uint8_t codes[9] = {0x07, 0x0F, 0x0B, 0x0A, 0x06, 0x03, 0x04, 0x01, 0x05};  // the status's ink codes
    for (int k = 0; k < kRecordSlots; ++k) {
      EXPECT_EQ(detail.entry[k].m1, codes[k]) << k;
      EXPECT_EQ(detail.entry[k].LogoError, 0u) << k;
    }
  }
}

// PrGetPrinterStatus2 runs the check without a window: logo errors make the
// genuine byte "not genuine"; a check that fails leaves it undetermined.
TEST(GenuineDll, GenuineByteOfTheCartridgeCheck) {
  ASSERT_NE(Dll().status2, nullptr);
  using test_replies::CartridgeStatus;
  using test_replies::kNoWord;
  // Slots count from zero in both masks. The logo word 0x00000004 is bit 2, the printer's own
  // report on slot 2; in the next row there is no logo word, and 0x040 is bit 6, the foreign chip
  // in slot 6.
  const struct {
    const char* name;
    sim::Scenario printer;
    uint8_t expected;
  } rows[] = {
      {"all genuine", CartridgePrinter(CartridgeStatus(9, 0, 0x1FF)), kGenuineAll},
      {"the printer reports slot 2", CartridgePrinter(CartridgeStatus(9, 0x00000004, 0x1FF)), kGenuineNotGenuine},
      {"slot 6's chip is foreign", CartridgePrinter(CartridgeStatus(9, kNoWord, 0x1FF), 0x040), kGenuineNotGenuine},
      {"8 inks: no answer", CartridgePrinter(CartridgeStatus(8, 0, 0x1FF)), kGenuineUndetermined},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    pellark_test::SimSession session(row.printer);
    uint8_t* reply = nullptr;
    uint8_t genuine = 9;
    // The status call itself succeeds in every row, also with 8 inks, where the cartridge check
    // fails: that failure shows only in the genuine byte.
    EXPECT_GT(Dll().status2(kTestPrinterA, &reply, &genuine), 0);
    EXPECT_EQ(genuine, row.expected);
    // The reply was handed out by the library and goes back through its own release function. The
    // checks above do not stop the test, so this line is reached even when they fail.
    Dll().release(reply);
  }
}

// A wait dialog that answers at once with a fixed outcome.
class AnsweringDialog : public GenuineWaitDialog {
 public:
  // The test sets code and outcome before a call; DoModal writes printer and withWindow, which
  // show afterwards what ProcMain passed on.
  int code = 0;
  GenuineWaitOutcome outcome;
  std::wstring printer;
  bool withWindow = false;
  int DoModal(const std::wstring& name, bool window, GenuineWaitOutcome& out) override {
    printer = name;
    withWindow = window;
    out = outcome;
    return code;
  }
};

TEST(GenuineCheck, ResultsOfTheWaitDialog) {
  pellark_test::SimSession session(sim::HealthyPrinter(kTestModel));
  AnsweringDialog dialog;
  for (int k = 0; k < kRecordSlots; ++k) {
    // Codes 0x100 to 0x108 have a high byte that must not reach the entries: slot 3 holds 0x103
    // here, and 3 is expected in the result.
    dialog.outcome.slots[k].inkCode = static_cast<uint16_t>(0x100 + k);
    dialog.outcome.slots[k].colourByte = static_cast<uint8_t>(k);
  }
  // The check works with this very dialog object, so the changes made to it below steer the later
  // calls of ProcMain.
  CCheckGenuineCartridge check(dialog);
  int32_t result[2] = {7, 7};
  GenuineDetail detail;
  std::memset(&detail, 0xEE, sizeof(detail));
  uint32_t size = kGenuineDetailBytes;
  ASSERT_EQ(check.ProcMain(kTestPrinterA, result, &detail, &size, true), 0);
  EXPECT_EQ(dialog.printer, kTestPrinterA);
  EXPECT_TRUE(dialog.withWindow);
  // The pair is the outcome's errorFlag and userResult. Nothing has set them yet, so their
  // defaults 0 and 1 come through.
  EXPECT_EQ(result[0], 0);
  EXPECT_EQ(result[1], 1);
  EXPECT_EQ(detail.count, 9u);
  // The pointer leads into the caller's own structure. A plain copy of detail would therefore
  // still point at the entries of the first one.
  EXPECT_EQ(detail.entries, detail.entry);
  for (int k = 0; k < kRecordSlots; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(detail.entry[k].m1, k);
    EXPECT_EQ(detail.entry[k].m2, k);
    EXPECT_EQ(detail.entry[k].LogoError, 0u);
  }

  dialog.outcome.errorFlag = 1;
  dialog.outcome.userResult = 2;
  dialog.outcome.slots[3].logoError = true;
  // A logo error is a finding, not a failure: the call still returns 0 and reports the error in
  // the pair and in the slot's entry.
  ASSERT_EQ(check.ProcMain(kTestPrinterA, result, &detail, &size, false), 0);
  EXPECT_FALSE(dialog.withWindow);
  EXPECT_EQ(result[0], 1);
  EXPECT_EQ(result[1], 2);
  EXPECT_EQ(detail.entry[3].LogoError, 1u);

  dialog.code = -65;
  // The call before left 1 here. Setting 7 again lets the check below show that a negative dialog
  // code comes back unchanged and leaves the pair alone.
  result[0] = 7;
  EXPECT_EQ(check.ProcMain(kTestPrinterA, result, &detail, &size, true), -65);
  EXPECT_EQ(result[0], 7);
}

}  // namespace
}  // namespace pellark
