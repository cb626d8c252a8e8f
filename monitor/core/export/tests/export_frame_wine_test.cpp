// The export frame under wine: one argument line in the export's trace
// scope, the redirection bound by group and released by the export that
// bound it, nested bindings counted, a binding kept for another driver
// replaced rather than reused, lookups that find the same library sharing
// it, and the description's binding waiting (bounded) for another
// library's scopes, which let it in before new scopes of theirs.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "monitor/core/context/monitor_context.h"
#include "monitor/core/context/redirection_binding.h"
#include "monitor/core/export/export_frame.h"
#include "monitor/core/export/trace_switch.h"
#include "monitor/core/registry/redir_library.h"
#include "testing/fixtures/printers/test_printers.h"
#include "testing/harness/pellark/trace_capture.h"
#include "testing/harness/window/answer_probe.h"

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

// A printer and its driver find the same library: the description keeps the
// binding an export made for the printer (on this thread or another), and
// the export's end leaves it in place.
TEST_F(ExportFrameTest, PrinterAndItsDriverShareTheLibrary) {
  RedirectionBinding& binding = ProcessRedirection();
  ASSERT_EQ(binding.BeginScope(kRedirByPrinter, kTestPrinterA), 1);
  EXPECT_EQ(binding.Keep(kRedirByDriver, kTestDriver), 1);
  EXPECT_TRUE(binding.Kept());
  EXPECT_EQ(binding.Name(), kTestDriver);
  // Another printer of the same driver works under it too.
  EXPECT_EQ(binding.BeginScope(kRedirByPrinter, kTestPrinterB), 1);
  EXPECT_EQ(binding.Depth(), 2);
  binding.EndScope();
  binding.EndScope();
  EXPECT_TRUE(RedirectionInUse());
  EXPECT_TRUE(binding.Kept());
  // A printer that is not there finds no library: the kept binding stays.
  EXPECT_EQ(binding.BeginScope(kRedirByPrinter, L"No Such Printer"), -1);
  EXPECT_TRUE(binding.Kept());
  EXPECT_TRUE(RedirectionInUse());
  // The printer of the second driver names another library: refused while
  // a scope works under this one, never swapped under it.
  ASSERT_EQ(binding.BeginScope(kRedirByPrinter, kTestPrinterA), 1);
  EXPECT_EQ(binding.BeginScope(kRedirByPrinter, kTestPrinterD), -1);
  binding.EndScope();
  std::wstring library;
  bool inside = false;
  EXPECT_EQ(SampleExport(kTestPrinterD, kTestDriver2, RedirectionGroup::kByPrinter, &inside, &library), 0);
  EXPECT_NE(library.find(L"RKVREDIR.DLL"), std::wstring::npos) << pellark_test::Narrow(library);
}

// The description's binding for another library waits for the scopes of
// other threads to end, as long as its bound allows, and never for its own
// thread's scopes. Threads that keep beginning scopes give way to it, and
// its thread answers what it is sent all the while.
TEST_F(ExportFrameTest, DescriptionWaitsForAnotherLibrarysScopes) {
  using std::chrono::milliseconds;
  RedirectionBinding& binding = ProcessRedirection();
  struct Row {
    const char* name;
    milliseconds held;   // how long each of the other threads' scopes lasts
    int threads;         // more than one: each begins one scope after another until told to stop
    milliseconds bound;  // how long the description waits at most
    int result;
  } rows[] = {
      {"the scope ends in time", milliseconds(2000), 1, milliseconds(60000), 1},
      {"the scope outlasts the bound", milliseconds(3000), 1, milliseconds(200), -1},
      {"two threads keep beginning scopes", milliseconds(20), 2, milliseconds(5000), 1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    std::atomic<int> inScope{0};
    std::atomic<bool> stop{false};
    std::vector<std::thread> others;
    for (int i = 0; i < row.threads; ++i) {
      // Started apart, so that their scopes overlap.
      if (i > 0) std::this_thread::sleep_for(row.held / 2);
      others.emplace_back([&] {
        do {
          const int begun = binding.BeginScope(kRedirByDriver, kTestDriver2);
          ++inScope;
          std::this_thread::sleep_for(row.held);
          if (begun == 1) binding.EndScope();
        } while (row.threads > 1 && !stop);
      });
      while (inScope == 0) std::this_thread::sleep_for(milliseconds(1));
    }
    // The description is bound on a thread that owns a window.
    int kept = -7;
    window::AnsweringCall keeper([&] {
      kept = binding.Keep(kRedirByDriver, kTestDriver, row.bound);
      return INT_PTR(0);
    });
    const window::ProbeResult probe = keeper.Probe(60000);
    stop = true;
    for (std::thread& thread : others) thread.join();
    ASSERT_TRUE(probe.done);
    EXPECT_TRUE(keeper.answering());
    EXPECT_EQ(kept, row.result);
    EXPECT_LT(probe.longestMs, 1000u) << "the waiting thread's window did not answer";
    binding.ReleaseKept();
  }
  // Its own thread's scope ends only after it returns: no wait at all.
  ASSERT_EQ(binding.BeginScope(kRedirByDriver, kTestDriver2), 1);
  const auto before = std::chrono::steady_clock::now();
  EXPECT_EQ(binding.Keep(kRedirByDriver, kTestDriver, milliseconds(60000)), -1);
  EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(30));
  binding.EndScope();
}

// A scope that ends on another thread than the one that began it leaves no
// trace of that thread once no scope runs: the thread's description then
// waits for another library's scopes like any other.
TEST_F(ExportFrameTest, ScopeEndedOnAnotherThreadLeavesNoHolder) {
  using std::chrono::milliseconds;
  RedirectionBinding& binding = ProcessRedirection();
  ASSERT_EQ(binding.BeginScope(kRedirByDriver, kTestDriver2), 1);
  std::thread([&] { binding.EndScope(); }).join();
  EXPECT_FALSE(RedirectionInUse());
  std::atomic<bool> inScope{false};
  std::thread other([&] {
    const int begun = binding.BeginScope(kRedirByDriver, kTestDriver2);
    inScope = true;
    std::this_thread::sleep_for(milliseconds(300));
    if (begun == 1) binding.EndScope();
  });
  while (!inScope) std::this_thread::sleep_for(milliseconds(5));
  EXPECT_EQ(binding.Keep(kRedirByDriver, kTestDriver, milliseconds(60000)), 1);
  other.join();
  EXPECT_TRUE(binding.Kept());
}

}  // namespace
}  // namespace pellark
