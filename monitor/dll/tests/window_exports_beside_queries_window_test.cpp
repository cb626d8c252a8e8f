// The window exports through pellark.dll under wine for a printer whose
// driver names another redirection library, beside other threads' calls of
// the first driver's printers: ink queries (one held inside the printer
// until the window has opened, or two threads asking one query after
// another), or an export held inside its own redirected read. The window
// opens while those calls go on, without waiting for them; the caller's
// thread answers what it is sent throughout; the window's redirected reads
// go through its own driver's library; and the first driver's calls are
// not held up by the window or by a monitoring start for its printer.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>

#include "common/win32/unique_handle.h"
#include "monitor/core/api/pellark_api.h"
#include "testing/doubles/duoapi/sim_scenario.h"
#include "testing/fixtures/printers/test_printers.h"
#include "testing/harness/pellark/held_redirected_open.h"
#include "testing/harness/pellark/held_target_record.h"
#include "testing/harness/pellark/ink_queries_beside.h"
#include "testing/harness/pellark/ink_status_call.h"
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
// How long a test waits for what should come at once before it counts it
// as not coming: far beyond what a loaded machine takes, well below the
// simulated printer's and the stand-in's own one-minute bound on a hold.
constexpr DWORD kAtMostMs = 20000;
// A busy machine's room over what a caller's thread goes unanswered alone:
// a caller that waits for what it goes beside (a held query or popup, let
// go only after the caller's probe gave up) goes unanswered kAtMostMs.
constexpr DWORD kRoomMs = kAtMostMs / 2;
// The second driver's ordering key, which its window reads through the
// redirection (no test makes it in the plain registry).
const std::string kSecondDriversKey = "RKV Test Driver 2 IO_URL";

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

// The library each open of the second driver's keys went through: every
// one through the second driver's, and (`expected`) at least one.
void ExpectOpensThroughSecondLibrary(const pellark_test::RedirectedOpenLog& log, bool expected) {
  const auto opens = log.Opens(kSecondDriversKey);
  if (expected) {
    EXPECT_FALSE(opens.empty()) << "the window read its driver's ordering key through the redirection";
  }
  for (const auto& open : opens) {
    EXPECT_EQ(open.first, pellark_test::Narrow(fixtures::kRedirLibrary2)) << open.second;
  }
}

struct Exports {
  PrStartViewFn view = PellarkExport<PrStartViewFn>("PrStartView");
  PrStartPreferenceFn preference = PellarkExport<PrStartPreferenceFn>("PrStartPreference");
  PrGetInkStatusFn ink = PellarkExport<PrGetInkStatusFn>("PrGetInkStatus");
  PrMonitoringStartFn monitoringStart = PellarkExport<PrMonitoringStartFn>("PrMonitoringStart");
  PrMonitoringEndFn monitoringEnd = PellarkExport<PrMonitoringEndFn>("PrMonitoringEnd");
  PrPackagePopUpFn packagePopUp = PellarkExport<PrPackagePopUpFn>("PrPackagePopUp");
  bool ok() const { return view && preference && ink && monitoringStart && monitoringEnd && packagePopUp; }
};

TEST(WindowExportsBesideQueries, AnotherDriversWindowOpens) {
  const Exports dll;
  ASSERT_TRUE(dll.ok());
  const std::wstring house = pellark_test::ProgramFolder() + L"house_res_enu.dll";
  const std::function<INT_PTR()> startView = [&] {
    return INT_PTR(dll.view(kViewDetail, fixtures::kTestPrinterD, fixtures::kTestDriver2, kPort,
                            fixtures::kTestModel2W, nullptr, house.c_str(), nullptr, 0));
  };
  const std::function<INT_PTR()> startPreference = [&] {
    return INT_PTR(dll.preference(fixtures::kTestPrinterD, fixtures::kTestDriver2, kPort, fixtures::kTestModel2W,
                                  nullptr, nullptr));
  };
  const struct {
    const char* name;
    Kind queries;
    const std::function<INT_PTR()>& call;
    bool readsOrderingKey;  // the window reads its driver's ordering key as it opens
  } rows[] = {
      {"status window beside a held query", Kind::kHeld, startView, true},
      {"status window beside two threads querying", Kind::kOneAfterAnother, startView, true},
      {"preferences beside a held query", Kind::kHeld, startPreference, false},
      {"preferences beside two threads querying", Kind::kOneAfterAnother, startPreference, false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    // Alone first: the longest the same call holds its caller's thread
    // unanswered, and the longest one of the queries takes.
    DWORD aloneMs = 0;
    ULONGLONG queryMs = 0;
    {
      pellark_test::SimSession plain(sim::HealthyPrinter(fixtures::kTestModel));
      for (int i = 0; i < 2; ++i) {
        const ULONGLONG start = ::GetTickCount64();
        pellark_test::CallInkStatus(dll.ink, fixtures::kTestPrinterA);
        queryMs = std::max(queryMs, ::GetTickCount64() - start);
      }
      window::AnsweringCall alone(row.call);
      const window::ProbeResult probe = alone.Probe(kAtMostMs, [&] {
        return ShownWindowOf(alone.threadId()) != nullptr || alone.returned();
      });
      ASSERT_TRUE(probe.done);
      aloneMs = probe.longestMs;
    }  // the call's windows are closed as it goes
    pellark_test::RedirectedOpenLog opens;
    pellark_test::InkQueriesBeside queries(row.queries, dll.ink, fixtures::kTestPrinterA);
    sim::Scenario s = sim::HealthyPrinter(fixtures::kTestModel);
    queries.Prepare(s);
    pellark_test::SimSession session(s);
    ASSERT_TRUE(queries.Start(kAtMostMs)) << session.Log().Text();
    window::AnsweringCall caller(row.call);
    // The caller's thread is asked until its window shows.
    HWND shown = nullptr;
    const window::ProbeResult probe = caller.Probe(kAtMostMs, [&] {
      shown = ShownWindowOf(caller.threadId());
      return shown != nullptr || caller.returned();
    });
    // Read as the window shows: a held query still inside the printer
    // means the export did not wait for it.
    const bool stillHeld = queries.Held();
    const int endedAtShow = queries.ended();
    EXPECT_TRUE(probe.done);
    EXPECT_TRUE(caller.answering());
    // Beside the queries the caller may wait for one of them inside the
    // printer's library, never longer.
    EXPECT_LE(probe.longestMs, aloneMs + queryMs + kRoomMs) << "the caller's window went unanswered; alone "
                                                           << aloneMs << " ms, a query " << queryMs << " ms";
    std::printf("%s: caller unanswered at most %lu ms (alone %lu ms, a query alone %llu ms)\n", row.name,
                static_cast<unsigned long>(probe.longestMs), static_cast<unsigned long>(aloneMs),
                static_cast<unsigned long long>(queryMs));
    if (!shown) {
      ADD_FAILURE() << "no window opened; the export returned " << caller.result();
      queries.Stop();  // a call still waiting ends before its thread goes
      caller.Wait(kAtMostMs * 3);
      ExpectOpensThroughSecondLibrary(opens, false);
      continue;
    }
    if (row.queries == Kind::kHeld) {
      EXPECT_TRUE(stillHeld) << "the window opened only once the first driver's query had left the printer";
    } else {
      // The first driver's queries go on while the window is open.
      EXPECT_TRUE(window::WaitUntil([&] { return queries.ended() >= endedAtShow + 2; }, kAtMostMs))
          << "the queries stopped beside the window";
      EXPECT_NE(ShownWindowOf(caller.threadId()), nullptr);
    }
    queries.Stop();
    // Every read of the second driver's keys so far went through its own
    // library, whatever the first driver's queries bound meanwhile.
    ExpectOpensThroughSecondLibrary(opens, row.readsOrderingKey);
    // The caller's windows are closed as the call goes.
  }
}

// Runs `call` on a thread of its own; Ended() tells whether it has returned.
class CallBeside {
 public:
  explicit CallBeside(std::function<int32_t()> call)
      : done_(::CreateEventW(nullptr, TRUE, FALSE, nullptr)), thread_([this, call = std::move(call)] {
          const ULONGLONG start = ::GetTickCount64();
          result_ = call();
          ms_ = ::GetTickCount64() - start;
          ::SetEvent(done_.get());
        }) {}
  ~CallBeside() { thread_.join(); }
  CallBeside(const CallBeside&) = delete;
  CallBeside& operator=(const CallBeside&) = delete;
  bool Ended(DWORD timeoutMs) const { return ::WaitForSingleObject(done_.get(), timeoutMs) == WAIT_OBJECT_0; }
  int32_t result() const { return result_; }
  ULONGLONG ms() const { return ms_; }

 private:
  common::UniqueHandle done_;
  std::atomic<int32_t> result_{-7};
  std::atomic<ULONGLONG> ms_{0};
  std::thread thread_;  // last: it uses the members above
};

// The longest the callers' threads went unanswered in the steps below.
struct Silences {
  DWORD opening = 0;   // the window's caller while its window opened
  DWORD querying = 0;  // the same while the first driver's query ran beside
  DWORD starting = 0;  // the monitoring start's thread
};

// The second driver's printer gets its window; the first driver's query on
// another thread answers `alone` beside it; the second driver's printer
// gets its monitoring start. `holds` tells whether what these calls go
// beside still stands after each step; `letGo` ends it, so that a call
// still waiting for it ends before its thread is joined.
Silences OpenQueryAndStart(const Exports& dll, const std::function<int32_t()>& query, int32_t alone,
                           const std::function<bool()>& holds, const std::function<void()>& letGo) {
  Silences silences;
  const std::wstring house = pellark_test::ProgramFolder() + L"house_res_enu.dll";
  window::AnsweringCall view([&] {
    return INT_PTR(dll.view(kViewDetail, fixtures::kTestPrinterD, fixtures::kTestDriver2, kPort,
                            fixtures::kTestModel2W, nullptr, house.c_str(), nullptr, 0));
  });
  HWND shown = nullptr;
  const window::ProbeResult probe = view.Probe(kAtMostMs, [&] {
    shown = ShownWindowOf(view.threadId());
    return shown != nullptr || view.returned();
  });
  EXPECT_TRUE(probe.done);
  EXPECT_NE(shown, nullptr) << "the second driver's window did not open";
  EXPECT_TRUE(holds());
  silences.opening = probe.longestMs;

  // The first driver's query on another thread, beside the window.
  {
    CallBeside beside(query);
    const window::ProbeResult painting = view.Probe(kAtMostMs, [&] { return beside.Ended(0); });
    EXPECT_TRUE(painting.done) << "the first driver's query did not end beside the window";
    EXPECT_TRUE(holds());
    silences.querying = painting.longestMs;
    if (painting.done) {
      EXPECT_EQ(beside.result(), alone);
      std::printf("ink query beside the window: %llu ms\n", static_cast<unsigned long long>(beside.ms()));
    }
    if (!beside.Ended(0)) letGo();  // so that a call still waiting ends before its thread is joined
  }

  // A monitoring start for the second driver's printer returns.
  {
    window::AnsweringCall start([&] {
      return INT_PTR(dll.monitoringStart(nullptr, fixtures::kTestPrinterD, fixtures::kTestDriver2, kPort,
                                         fixtures::kTestModel2W, nullptr, nullptr, nullptr));
    });
    const window::ProbeResult started = start.Probe(kAtMostMs);
    EXPECT_TRUE(started.done) << "the monitoring start did not return";
    EXPECT_TRUE(holds());
    silences.starting = started.longestMs;
    if (started.done) {
      EXPECT_EQ(start.result(), 0);
      if (start.result() == 0) dll.monitoringEnd();
    }
    letGo();
    start.Wait(kAtMostMs);
  }
  // The window's caller closes its windows as `view` goes.
  return silences;
}

// A popup of a first-driver printer is held inside its redirected read (its
// binding of the first driver's library stays in place). Beside it the
// second driver's printer gets its window and its monitoring start, and the
// first driver's ink queries on other threads end as they do alone, while
// the popup's hold still stands: nothing waits for it. Each caller's thread
// goes unanswered no longer than in the same steps alone, after the popup
// (with a busy machine's room).
TEST(WindowExportsBesideQueries, NothingWaitsForAFirstDriversHeldPopup) {
  const Exports dll;
  ASSERT_TRUE(dll.ok());
  pellark_test::SimSession session(sim::HealthyPrinter(fixtures::kTestModel));
  pellark_test::RedirectedOpenLog opens;
  const auto query = [&] { return pellark_test::CallInkStatus(dll.ink, fixtures::kTestPrinterB); };
  // The query alone, for its answer (and its time, shown beside the other).
  ULONGLONG aloneMs = 0;
  int32_t alone = -7;
  for (int i = 0; i < 3; ++i) {
    CallBeside call(query);
    ASSERT_TRUE(call.Ended(kAtMostMs));
    alone = call.result();
    aloneMs = std::max(aloneMs, call.ms());
  }
  std::printf("ink query alone: %llu ms at most of 3\n", static_cast<unsigned long long>(aloneMs));

  // The popup reads its printer's record: made here, so that no earlier test
  // need have described the printer.
  pellark_test::HeldTargetRecord record(fixtures::kTestPrinterA, kPort, fixtures::kTestModelW);
  ASSERT_FALSE(record.path().empty());
  Silences beside;
  {
    pellark_test::HeldRedirectedOpen popup("IC_JP", [&] {
      dll.packagePopUp(fixtures::kTestPrinterA, fixtures::kTestDriver, kPort, fixtures::kTestModelW, L"2", L"LH");
    });
    ASSERT_TRUE(popup.WaitHeld(kAtMostMs)) << "the popup reads its printer's key through the redirection";
    beside = OpenQueryAndStart(dll, query, alone, [&] { return popup.Held(); }, [&] { popup.LetGo(); });
  }
  ExpectOpensThroughSecondLibrary(opens, true);

  // The same steps alone, once the popup has ended, so that nothing done
  // alone changes what the popup finds.
  const Silences withoutPopup = OpenQueryAndStart(dll, query, alone, [] { return true; }, [] {});
  const struct {
    const char* name;
    DWORD beside;
    DWORD alone;
  } rows[] = {
      {"the window's caller while the window opened", beside.opening, withoutPopup.opening},
      {"the window's caller beside the query", beside.querying, withoutPopup.querying},
      {"the monitoring start's thread", beside.starting, withoutPopup.starting},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_LE(row.beside, row.alone + kRoomMs) << "unanswered beside the held popup; alone " << row.alone << " ms";
    std::printf("%s: unanswered at most %lu ms beside the popup, %lu ms alone\n", row.name,
                static_cast<unsigned long>(row.beside), static_cast<unsigned long>(row.alone));
  }
}

}  // namespace
}  // namespace pellark
