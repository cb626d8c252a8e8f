// The window exports through pellark.dll under wine for a printer whose
// driver names another redirection library, beside other threads' ink
// queries of the first driver's printer: one query held inside the printer
// for a while, or two threads asking one query after another. The window
// opens, and the caller's thread answers what it is sent while the export
// waits for the query running.
#include <gtest/gtest.h>
#include <windows.h>

#include <functional>
#include <string>

#include "monitor/core/api/pellark_api.h"
#include "testing/doubles/duoapi/sim_scenario.h"
#include "testing/fixtures/printers/test_printers.h"
#include "testing/harness/pellark/ink_queries_beside.h"
#include "testing/harness/pellark/pellark_dll.h"
#include "testing/harness/pellark/sim_session.h"
#include "testing/harness/pellark/test_support.h"
#include "testing/harness/window/answer_probe.h"
#include "testing/harness/window/window_driver.h"

namespace pellark {
namespace {

using Kind = pellark_test::InkQueriesBeside::Kind;
using pellark_test::PellarkExport;

constexpr wchar_t kPort[] = L"LPT1:";
constexpr DWORD kHeldMs = 2000;  // how long the held query stays inside the printer

// A visible top-level window of the thread, null while there is none.
HWND ShownWindowOf(DWORD thread) {
  HWND found = nullptr;
  ::EnumThreadWindows(
      thread,
      [](HWND hwnd, LPARAM l) -> BOOL {
        if (!::IsWindowVisible(hwnd)) return TRUE;
        *reinterpret_cast<HWND*>(l) = hwnd;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&found));
  return found;
}

TEST(WindowExportsBesideQueries, AnotherDriversWindowOpens) {
  auto view = PellarkExport<PrStartViewFn>("PrStartView");
  auto preference = PellarkExport<PrStartPreferenceFn>("PrStartPreference");
  auto ink = PellarkExport<PrGetInkStatusFn>("PrGetInkStatus");
  ASSERT_NE(view, nullptr);
  ASSERT_NE(preference, nullptr);
  ASSERT_NE(ink, nullptr);
  const std::wstring house = pellark_test::ProgramFolder() + L"house_res_enu.dll";
  const std::function<INT_PTR()> startView = [&] {
    return INT_PTR(view(kViewDetail, fixtures::kTestPrinterD, fixtures::kTestDriver2, kPort, fixtures::kTestModel2W,
                        nullptr, house.c_str(), nullptr, 0));
  };
  const std::function<INT_PTR()> startPreference = [&] {
    return INT_PTR(preference(fixtures::kTestPrinterD, fixtures::kTestDriver2, kPort, fixtures::kTestModel2W, nullptr,
                              nullptr));
  };
  const struct {
    const char* name;
    Kind queries;
    const std::function<INT_PTR()>& call;
  } rows[] = {
      {"status window beside a held query", Kind::kHeld, startView},
      {"status window beside two threads querying", Kind::kOneAfterAnother, startView},
      {"preferences beside a held query", Kind::kHeld, startPreference},
      {"preferences beside two threads querying", Kind::kOneAfterAnother, startPreference},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    pellark_test::InkQueriesBeside queries(row.queries, ink, fixtures::kTestPrinterA);
    sim::Scenario s = sim::HealthyPrinter(fixtures::kTestModel);
    queries.Prepare(s);
    pellark_test::SimSession session(s);
    ASSERT_TRUE(queries.Start(20000)) << session.Log().Text();
    queries.LetGoAfter(kHeldMs);
    window::AnsweringCall caller(row.call);
    // Asked while the export surely waits for the held query.
    const window::ProbeResult probe = caller.Probe(20000, [&] { return !queries.HeldFor(300); });
    EXPECT_TRUE(probe.done);
    EXPECT_TRUE(caller.answering());
    EXPECT_LT(probe.longestMs, 1000u) << "the caller's window did not answer while the export waited";
    HWND shown = nullptr;
    EXPECT_TRUE(window::WaitUntil(
        [&] {
          shown = ShownWindowOf(caller.threadId());
          return shown != nullptr || caller.returned();
        },
        60000));
    EXPECT_NE(shown, nullptr) << "no window opened; the export returned " << caller.result();
    queries.Stop();
    // The caller's windows are closed as the call goes.
  }
}

}  // namespace
}  // namespace pellark
