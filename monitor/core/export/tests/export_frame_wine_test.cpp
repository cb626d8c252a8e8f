// The export frame under wine: one argument line in the export's trace
// scope, the redirection bound by group and released by the export that
// bound it, and the bindings of the redirection libraries: each library
// bound on its own by the file its lookup finds (a printer and its driver
// share one), counted by its bindings and loaded while one lives, the
// description's binding kept process-wide, and each call reading through
// the binding it made itself, beside another thread's binding of another
// library that it never waits for.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>

#include "monitor/core/context/export_call_view.h"
#include "monitor/core/context/monitor_context.h"
#include "monitor/core/context/redirection_binding.h"
#include "monitor/core/export/export_frame.h"
#include "monitor/core/export/trace_switch.h"
#include "monitor/core/registry/redir_library.h"
#include "monitor/core/registry/redir_reg_key.h"
#include "testing/fixtures/printers/test_printers.h"
#include "testing/harness/pellark/held_redirected_open.h"
#include "testing/harness/pellark/test_support.h"
#include "testing/harness/pellark/trace_capture.h"

namespace pellark {
namespace {

using namespace fixtures;
using pellark_test::Narrow;

// What an export saw of its binding inside.
struct Inside {
  bool inUse = false;             // the process-wide flag
  std::wstring name;              // the name the call's own binding was made for
  std::wstring library;           // the library the call reads through
};

// An export as the exports are written: frame, arguments, binding, work.
int SampleExport(const wchar_t* printer, const wchar_t* driver, RedirectionGroup group, Inside* inside = nullptr) {
  ExportFrame frame(L"PrSampleExport");
  frame.Arguments(L"PrinterName : %ls, DriverName : %ls\n", printer, driver);
  if (frame.Bind(group, group == RedirectionGroup::kByPrinter ? printer : driver) < 0) return kResultRedirection;
  if (inside) {
    inside->inUse = RedirectionInUse();
    if (const auto own = ExportCallView::CallRedirection()) inside->name = own->name();
    if (const auto module = ActiveRedirModule()) inside->library = module->path();
  }
  return 0;
}

// The file a lookup finds.
std::wstring LibraryOf(int lookupType, const wchar_t* name) {
  std::wstring path;
  LocateRegistryRedirection(lookupType, name, path);
  return path;
}

bool Loaded(const std::wstring& path) { return ::GetModuleHandleW(path.c_str()) != nullptr; }

class ExportFrameTest : public ::testing::Test {
 protected:
  void TearDown() override {
    ProcessRedirection().ReleaseKept();
    EXPECT_EQ(ProcessRedirection().Bindings(first_), 0);
    EXPECT_EQ(ProcessRedirection().Bindings(second_), 0);
    EXPECT_FALSE(RedirectionInUse());
  }
  const std::wstring first_ = LibraryOf(kRedirByDriver, kTestDriver);
  const std::wstring second_ = LibraryOf(kRedirByDriver, kTestDriver2);
};

TEST_F(ExportFrameTest, OneArgumentLineInTheExportsScope) {
  EnsureTraceSwitchRead();  // the user's switch (off) is read once, before the capture turns tracing on
  pellark_test::TraceCapture trace;
  EXPECT_EQ(SampleExport(kTestPrinterA, kTestDriver, RedirectionGroup::kNone), 0);
  const std::wstring text = trace.Text();
  const std::wstring line = L"PrinterName : Test Printer A, DriverName : RKV Test Driver\n";
  const size_t at = text.find(line);
  ASSERT_NE(at, std::wstring::npos) << Narrow(text);
  EXPECT_EQ(text.find(line, at + 1), std::wstring::npos);
  EXPECT_LT(text.find(L"PrSampleExport"), at);
}

TEST_F(ExportFrameTest, GroupsBindAndReleaseTheirOwn) {
  ASSERT_NE(first_, second_);
  struct Row {
    const char* name;
    const wchar_t* printer;
    const wchar_t* driver;
    RedirectionGroup group;
    const wchar_t* boundName;  // null: nothing bound
    const std::wstring* library;
  } rows[] = {
      {"by printer", kTestPrinterA, kTestDriver, RedirectionGroup::kByPrinter, kTestPrinterA, &first_},
      {"by driver", kTestPrinterA, kTestDriver, RedirectionGroup::kByDriver, kTestDriver, &first_},
      {"by the second driver", kTestPrinterD, kTestDriver2, RedirectionGroup::kByDriver, kTestDriver2, &second_},
      {"none", kTestPrinterA, kTestDriver, RedirectionGroup::kNone, nullptr, nullptr},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Inside inside;
    EXPECT_EQ(SampleExport(row.printer, row.driver, row.group, &inside), 0);
    EXPECT_EQ(inside.inUse, row.boundName != nullptr);
    EXPECT_EQ(Narrow(inside.name), Narrow(row.boundName ? row.boundName : L""));
    EXPECT_EQ(Narrow(inside.library), Narrow(row.library ? *row.library : L""));
    EXPECT_FALSE(RedirectionInUse());  // released at the export's end
    if (row.library) {
      EXPECT_FALSE(Loaded(*row.library)) << "freed with its last binding";
    }
  }
  EXPECT_EQ(SampleExport(L"No Such Printer", kTestDriver, RedirectionGroup::kByPrinter), kResultRedirection);
  EXPECT_FALSE(RedirectionInUse());
}

// The description keeps its binding for its driver, process-wide and as
// its call's own; an export for another driver reads through its own
// binding, and the kept one is in place again after it.
TEST_F(ExportFrameTest, DescriptionKeepsItsBinding) {
  CMonitorContext& context = GetMonitorContext();
  {
    ExportCallView call;
    ASSERT_GE(context.SetPrinterInformation(kTestPrinterA, kTestDriver, L"FILE:", kTestModelW, L"", L"", nullptr), 0);
    const auto own = ExportCallView::CallRedirection();
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(Narrow(own->name()), Narrow(kTestDriver));
  }
  {
    const auto kept = ProcessRedirection().Kept();
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(Narrow(kept->name()), Narrow(kTestDriver));
    EXPECT_EQ(Narrow(kept->module()->path()), Narrow(first_));
  }
  // An export of the same driver works under its own binding of the same
  // library and leaves the kept one.
  Inside inside;
  EXPECT_EQ(SampleExport(kTestPrinterA, kTestDriver, RedirectionGroup::kByDriver, &inside), 0);
  EXPECT_EQ(Narrow(inside.name), Narrow(kTestDriver));
  EXPECT_EQ(Narrow(inside.library), Narrow(first_));
  EXPECT_TRUE(RedirectionInUse());
  // An export for another driver reads through its own library, not the
  // kept one.
  EXPECT_EQ(SampleExport(kTestPrinterD, kTestDriver2, RedirectionGroup::kByPrinter, &inside), 0);
  EXPECT_EQ(Narrow(inside.name), Narrow(kTestPrinterD));
  EXPECT_EQ(Narrow(inside.library), Narrow(second_));
  EXPECT_FALSE(Loaded(second_));
  EXPECT_EQ(Narrow(RedirLocatedPath()), Narrow(first_)) << "the kept binding is in place again";
  EXPECT_EQ(Narrow(ProcessRedirection().Kept()->name()), Narrow(kTestDriver));
  // The next description replaces it.
  ASSERT_GE(context.SetPrinterInformation(kTestPrinterD, kTestDriver2, L"FILE:", kTestModel2W, L"", L"", nullptr), 0);
  EXPECT_EQ(Narrow(ProcessRedirection().Kept()->name()), Narrow(kTestDriver2));
  EXPECT_EQ(Narrow(RedirLocatedPath()), Narrow(second_));
  EXPECT_FALSE(Loaded(first_));
}

// Lookups that find the same file share its library, counted by their
// bindings; another library is bound beside it, never refused, and each
// library goes with its own last binding.
TEST_F(ExportFrameTest, LibrariesBoundSideBySide) {
  RedirectionBinding& binding = ProcessRedirection();
  {
    ScopedRedirection byPrinter(kRedirByPrinter, kTestPrinterA);
    ScopedRedirection byDriver(kRedirByDriver, kTestDriver);
    ScopedRedirection otherPrinter(kRedirByPrinter, kTestPrinterB);
    ASSERT_EQ(byPrinter.result(), 1);
    ASSERT_EQ(byDriver.result(), 1);
    ASSERT_EQ(otherPrinter.result(), 1);
    EXPECT_EQ(byPrinter.binding()->module(), byDriver.binding()->module());
    EXPECT_EQ(byPrinter.binding()->module(), otherPrinter.binding()->module());
    EXPECT_EQ(binding.Bindings(first_), 3);
    {
      ScopedRedirection second(kRedirByDriver, kTestDriver2);
      ASSERT_EQ(second.result(), 1) << "another library beside the first: bound, not refused";
      EXPECT_EQ(binding.Bindings(second_), 1);
      EXPECT_TRUE(Loaded(first_));
      EXPECT_TRUE(Loaded(second_));
      EXPECT_EQ(Narrow(RedirLocatedPath()), Narrow(second_)) << "process-wide: the latest binding";
      // A lookup that finds no library binds nothing and leaves the others.
      ScopedRedirection none(kRedirByPrinter, L"No Such Printer");
      EXPECT_EQ(none.result(), -1);
      EXPECT_EQ(binding.Bindings(first_), 3);
    }
    EXPECT_FALSE(Loaded(second_));
    EXPECT_TRUE(Loaded(first_));
    EXPECT_EQ(Narrow(RedirLocatedPath()), Narrow(first_));
    byDriver.End();
    EXPECT_EQ(binding.Bindings(first_), 2);
  }
  EXPECT_FALSE(Loaded(first_));
  EXPECT_FALSE(RedirectionInUse());
}

// A key opened through a library keeps it loaded after its binding ended,
// and closes through it.
TEST_F(ExportFrameTest, OpenKeyKeepsItsLibrary) {
  const std::wstring path = L"Software\\" + pellark_test::UniqueName(L"bindkey");
  CRegistryKey(HKEY_CURRENT_USER, path.c_str(), true, KEY_ALL_ACCESS);
  std::unique_ptr<CRedirRegKey> key;
  {
    ScopedRedirection second(kRedirByDriver, kTestDriver2);
    ASSERT_EQ(second.result(), 1);
    key = std::make_unique<CRedirRegKey>(HKEY_CURRENT_USER, path.c_str(), false, KEY_READ);
  }
  EXPECT_TRUE(key->IsOpen());
  EXPECT_FALSE(RedirectionInUse());
  EXPECT_TRUE(Loaded(second_)) << "the open key holds its library";
  key.reset();
  EXPECT_FALSE(Loaded(second_));
  ::RegDeleteTreeW(HKEY_CURRENT_USER, path.c_str());
}

// Two threads' calls of two drivers side by side: this thread's call
// describes the first driver's printer; then another thread's call binds
// the second driver's library (the latest binding, process-wide) and holds
// it inside a redirected open. This call's keys still go through its own
// library, and neither call waits for the other.
TEST_F(ExportFrameTest, EachCallReadsThroughItsOwnBinding) {
  pellark_test::RedirectedOpenLog opens;
  const std::wstring held = L"Software\\" + pellark_test::UniqueName(L"heldkey");
  const std::wstring mine = L"Software\\" + pellark_test::UniqueName(L"ownkey");
  std::wstring heldSaw;
  {
    ExportFrame frame(L"PrFirstDriversExport");
    ASSERT_GE(GetMonitorContext().SetPrinterInformation(kTestPrinterA, kTestDriver, L"FILE:", kTestModelW, L"", L"",
                                                        nullptr),
              0);
    pellark_test::HeldRedirectedOpen other(Narrow(held), [&] {
      ExportFrame frame(L"PrOtherDriversExport");
      if (frame.Bind(RedirectionGroup::kByPrinter, kTestPrinterD) != 1) return;
      CRedirRegKey key(HKEY_CURRENT_USER, held.c_str(), false, KEY_READ);  // held in here
      if (const auto own = ExportCallView::CallRedirection()) heldSaw = own->name();
    });
    ASSERT_TRUE(other.WaitHeld(20000)) << "the other call did not wait for this one's binding";
    EXPECT_EQ(Narrow(RedirLocatedPath()), Narrow(second_)) << "process-wide: the latest binding";
    EXPECT_EQ(Narrow(ExportCallView::CallRedirection()->name()), Narrow(kTestDriver));
    CRedirRegKey key(HKEY_CURRENT_USER, mine.c_str(), false, KEY_READ);
    EXPECT_TRUE(other.Held());
    EXPECT_EQ(ProcessRedirection().Bindings(second_), 1);
  }  // the other call is let go and ends
  EXPECT_EQ(Narrow(heldSaw), Narrow(kTestPrinterD));
  const auto heldOpens = opens.Opens(Narrow(held));
  const auto myOpens = opens.Opens(Narrow(mine));
  ASSERT_EQ(heldOpens.size(), 1u);
  ASSERT_EQ(myOpens.size(), 1u);
  EXPECT_EQ(heldOpens[0].first, Narrow(kRedirLibrary2));
  EXPECT_EQ(myOpens[0].first, Narrow(kRedirLibrary));
}

}  // namespace
}  // namespace pellark
