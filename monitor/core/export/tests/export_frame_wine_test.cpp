// The export frame under wine: one argument line in the export's trace
// scope, the redirection bound by group and released by the export that
// bound it, nested bindings counted, and a binding kept for another driver
// replaced rather than reused.
#include <gtest/gtest.h>

#include <string>

#include "monitor/core/context/monitor_context.h"
#include "monitor/core/context/redirection_binding.h"
#include "monitor/core/export/export_frame.h"
#include "monitor/core/export/trace_switch.h"
#include "monitor/core/registry/redir_library.h"
#include "testing/fixtures/printers/test_printers.h"
#include "testing/harness/pellark/trace_capture.h"

namespace pellark {
namespace {

using namespace fixtures;

// An export as the exports are written: frame, arguments, binding, work.
int SampleExport(const wchar_t* printer, const wchar_t* driver, RedirectionGroup group, bool* boundInside,
                 std::wstring* libraryInside = nullptr) {
  ExportFrame frame(L"PrSampleExport");
  frame.Arguments(L"PrinterName : %ls, DriverName : %ls\n", printer, driver);
  if (frame.Bind(group, group == RedirectionGroup::kByPrinter ? printer : driver) < 0) return kResultRedirection;
  if (boundInside) *boundInside = RedirectionInUse();
  if (libraryInside) *libraryInside = RedirLocatedPath();
  return 0;
}

class ExportFrameTest : public ::testing::Test {
 protected:
  void TearDown() override {
    ProcessRedirection().ReleaseKept();
    EXPECT_EQ(ProcessRedirection().Depth(), 0);
  }
};

TEST_F(ExportFrameTest, OneArgumentLineInTheExportsScope) {
  EnsureTraceSwitchRead();  // the user's switch (off) is read once, before the capture turns tracing on
  pellark_test::TraceCapture trace;
  EXPECT_EQ(SampleExport(kTestPrinterA, kTestDriver, RedirectionGroup::kNone, nullptr), 0);
  const std::wstring text = trace.Text();
  const std::wstring line = L"PrinterName : Test Printer A, DriverName : RKV Test Driver\n";
  const size_t at = text.find(line);
  ASSERT_NE(at, std::wstring::npos) << pellark_test::Narrow(text);
  EXPECT_EQ(text.find(line, at + 1), std::wstring::npos);
  EXPECT_LT(text.find(L"PrSampleExport"), at);
}

TEST_F(ExportFrameTest, GroupsBindAndReleaseTheirOwn) {
  struct Row {
    const char* name;
    RedirectionGroup group;
    bool boundInside;
  } rows[] = {
      {"by printer", RedirectionGroup::kByPrinter, true},
      {"by driver", RedirectionGroup::kByDriver, true},
      {"none", RedirectionGroup::kNone, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    bool inside = !row.boundInside;
    EXPECT_EQ(SampleExport(kTestPrinterA, kTestDriver, row.group, &inside), 0);
    EXPECT_EQ(inside, row.boundInside);
    EXPECT_FALSE(RedirectionInUse());  // released at the export's end
  }
  EXPECT_EQ(SampleExport(L"No Such Printer", kTestDriver, RedirectionGroup::kByPrinter, nullptr), kResultRedirection);
  EXPECT_FALSE(RedirectionInUse());
}

TEST_F(ExportFrameTest, DescriptionKeepsItsBindingAndOthersReplaceIt) {
  CMonitorContext& context = GetMonitorContext();
  ASSERT_GE(context.SetPrinterInformation(kTestPrinterA, kTestDriver, L"FILE:", kTestModelW, L"", L"", nullptr), 0);
  EXPECT_TRUE(ProcessRedirection().Kept());
  // An export of the same driver works under it and leaves it.
  bool inside = false;
  EXPECT_EQ(SampleExport(kTestPrinterA, kTestDriver, RedirectionGroup::kByDriver, &inside), 0);
  EXPECT_TRUE(inside);
  EXPECT_TRUE(RedirectionInUse());
  EXPECT_EQ(ProcessRedirection().Name(), kTestDriver);
  // An export for another driver gets its own binding, not the kept one.
  std::wstring library;
  EXPECT_EQ(SampleExport(kTestPrinterD, kTestDriver2, RedirectionGroup::kByDriver, &inside, &library), 0);
  EXPECT_TRUE(inside);
  EXPECT_NE(library.find(L"RKVREDIR.DLL"), std::wstring::npos) << pellark_test::Narrow(library);
  EXPECT_FALSE(RedirectionInUse());
}

TEST_F(ExportFrameTest, NestedBindingsAreCounted) {
  RedirectionBinding& binding = ProcessRedirection();
  ASSERT_EQ(binding.BeginScope(kRedirByDriver, kTestDriver), 1);
  ASSERT_EQ(binding.BeginScope(kRedirByDriver, kTestDriver), 1);
  EXPECT_EQ(binding.Depth(), 2);
  // Another driver while a scope works under this one: refused, not swapped.
  EXPECT_EQ(binding.BeginScope(kRedirByDriver, kTestDriver2), -1);
  binding.EndScope();
  EXPECT_TRUE(RedirectionInUse());
  binding.EndScope();
  EXPECT_FALSE(RedirectionInUse());
}

}  // namespace
}  // namespace pellark
