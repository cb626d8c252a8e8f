// One page printed through the spooler seam: the printer's device mode read
// whole, the printer's DC made with it, the steps reported in order and the
// page written by the wine spooler into a file.
#include <gtest/gtest.h>

#include <windows.h>
#include <winspool.h>

#include <cstddef>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "monitor/core/spooler/printer_page.h"
#include "monitor/core/spooler/printer_records.h"
#include "testing/fixtures/printers/spooled_printer.h"
#include "testing/fixtures/printers/test_printers.h"
#include "testing/harness/pellark/test_support.h"
#include "testing/harness/window/window_driver.h"

namespace pellark {
namespace {

using namespace fixtures;

// Mapped to a file by this test only.
constexpr wchar_t kPagePort[] = L"COM3:";

TEST(PrinterDevModeTest, ReadsTheDeviceModeWhole) {
  const std::vector<unsigned char> mode = ReadPrinterDevMode(kTestPrinterA);
  // dmSize and dmDriverExtra both lie before dmFields, so this length must hold before they are
  // read through the cast.
  ASSERT_GE(mode.size(), offsetof(DEVMODEW, dmFields));
  const auto* devMode = reinterpret_cast<const DEVMODEW*>(mode.data());
  // Its public part and the driver's private bytes behind it, nothing more.
  EXPECT_EQ(mode.size(), size_t{devMode->dmSize} + devMode->dmDriverExtra);
  EXPECT_GE(devMode->dmSize, offsetof(DEVMODEW, dmFields));

  EXPECT_TRUE(ReadPrinterDevMode(L"No Such Printer").empty());
}

// The printer writes to a file of the test's own, so the page is checked twice: by the steps
// reported while printing and by what the spooler wrote.
TEST(PrinterPageTest, PrintsOnePageWithEachStepReportedInOrder) {
  SpooledPrinter printer(pellark_test::UniqueName(L"Page Printer"), kTestDriver, kPagePort,
                         pellark_test::ProgramFolder() + pellark_test::UniqueName(L"page_print") + L".ps");
  ASSERT_TRUE(printer.ok());
  const std::vector<unsigned char> mode = ReadPrinterDevMode(printer.name());
  ASSERT_FALSE(mode.empty());

  std::vector<PrintStepName> steps;
  std::vector<PrintStep> answers;
  size_t stepsBeforeDrawing = 0;
  int drawn = 0;
  const bool made = PrintOnePage(
      printer.name(), mode, L"Page test",
      [&](HDC dc) {
        ++drawn;
        // Reports arrive right after their step, so StartDoc and StartPage are already in the list
        // when drawing begins, which makes 2.
        stepsBeforeDrawing = steps.size();
        EXPECT_NE(::Rectangle(dc, 100, 100, 400, 300), FALSE);
      },
      [&](PrintStepName name, const PrintStep& step) {
        steps.push_back(name);
        answers.push_back(step);
      });
  ASSERT_TRUE(made);
  EXPECT_EQ(drawn, 1);
  EXPECT_EQ(stepsBeforeDrawing, 2u) << "the page is drawn between its start and its end";
  const std::vector<PrintStepName> order = {PrintStepName::kStartDoc, PrintStepName::kStartPage,
                                            PrintStepName::kEndPage, PrintStepName::kEndDoc};
  EXPECT_EQ(steps, order);
  // StartDoc answers with a job id and the other three with a positive value, while zero or less
  // means failure, so one check fits all four.
  for (const PrintStep& answer : answers) EXPECT_GT(answer.result, 0);

  std::string printed;
  // The spooler may still be writing once EndDoc has returned, so the whole file is read afresh on
  // each try until the PostScript end marker is there.
  ASSERT_TRUE(window::WaitUntil([&] {
    std::ifstream in(pellark_test::Narrow(printer.output()), std::ios::binary);
    printed.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return printed.find("%%EOF") != std::string::npos;
  }, 20000)) << printed.size() << " bytes";
  // The page count may stand in the trailer, so it is looked for only once the end marker has been
  // seen.
  EXPECT_NE(printed.find("%%Pages: 1"), std::string::npos);
}

// Without a DC nothing is started, drawn or reported.
TEST(PrinterPageTest, WithoutADcNoStepRuns) {
  // A real device mode, so that the unknown printer's row can fail for its name alone.
  const std::vector<unsigned char> mode = ReadPrinterDevMode(kTestPrinterA);
  ASSERT_FALSE(mode.empty());
  struct Row {
    const char* name;
    const wchar_t* printer;
    std::vector<unsigned char> devMode;
  };
  // The first row passes the length check and fails at CreateDCW; the other two name a known
  // printer and stop at the length check. Eight bytes are too few because the size fields come
  // after the 64-byte device name.
  const Row rows[] = {
      {"printer unknown", L"No Such Printer", mode},
      {"no device mode", kTestPrinterA, {}},
      {"device mode shorter than its sizes", kTestPrinterA, std::vector<unsigned char>(mode.begin(), mode.begin() + 8)},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Both callbacks raise the same counter, so a single draw or report is enough to fail the row.
    int calls = 0;
    EXPECT_FALSE(PrintOnePage(row.printer, row.devMode, L"Page test", [&](HDC) { ++calls; },
                              [&](PrintStepName, const PrintStep&) { ++calls; }));
    EXPECT_EQ(calls, 0);
  }
}

}  // namespace
}  // namespace pellark
