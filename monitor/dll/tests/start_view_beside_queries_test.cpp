// The status window through pellark.dll under wine while another thread of
// the process keeps asking for ink levels: each information query describes
// its own printer and loads and frees that printer's resource library, and
// none of that may reach the window's start. Every window opens on the
// caller's library, with no message box, beside queries on a printer of the
// same driver and on one of another driver.
#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <cstdlib>
#include <string>
#include <thread>

#include "monitor/core/api/pellark_api.h"
#include "monitor/resources/resource_ids.h"
#include "testing/fixtures/printers/test_printers.h"
#include "testing/harness/pellark/held_dword.h"
#include "testing/harness/pellark/held_target_record.h"
#include "testing/harness/pellark/ink_status_call.h"
#include "testing/harness/pellark/pellark_dll.h"
#include "testing/harness/pellark/sim_session.h"
#include "testing/harness/pellark/test_support.h"
#include "testing/harness/window/modal_call.h"
#include "testing/harness/window/window_driver.h"

namespace pellark {
namespace {

constexpr wchar_t kPort[] = L"LPT1:";
constexpr DWORD kShowMs = 20000;

// Windows per row: 20, or BESIDE_QUERIES_WINDOWS (for runs of many fresh
// processes by hand, each with a few windows).
int WindowsPerRow() {
  wchar_t text[16] = {};
  const DWORD length = ::GetEnvironmentVariableW(L"BESIDE_QUERIES_WINDOWS", text, 16);
  const int asked = length > 0 && length < 16 ? _wtoi(text) : 0;
  return asked > 0 ? asked : 20;
}

// Another thread's information queries, one after another until it ends.
class QueryLoop {
 public:
  explicit QueryLoop(const wchar_t* printer)
      : thread_([this, printer] {
          auto inkStatus = pellark_test::PellarkExport<PrGetInkStatusFn>("PrGetInkStatus");
          while (!stop_) {
            pellark_test::CallInkStatus(inkStatus, printer);
            ++calls_;
          }
        }) {}
  ~QueryLoop() {
    stop_ = true;
    thread_.join();
  }
  QueryLoop(const QueryLoop&) = delete;
  QueryLoop& operator=(const QueryLoop&) = delete;
  // Calls that have ended.
  int calls() const { return calls_; }

 private:
  std::atomic<bool> stop_{false};
  std::atomic<int> calls_{0};
  std::thread thread_;
};

TEST(StartViewBesideQueries, EveryWindowOpensOnTheCallersLibrary) {
  auto start = pellark_test::PellarkExport<PrStartViewFn>("PrStartView");
  ASSERT_NE(start, nullptr);
  ASSERT_NE(pellark_test::PellarkExport<PrGetInkStatusFn>("PrGetInkStatus"), nullptr);
  pellark_test::HeldTargetRecord record(fixtures::kTestPrinterA, kPort, fixtures::kTestModelW);
  ASSERT_FALSE(record.path().empty());
  pellark_test::HeldDword noTrayIcon(record.path(), L"TrayIconEnable", 0);
  pellark_test::SimSession printer(sim::HealthyPrinter(fixtures::kTestModel));
  const std::wstring resources = pellark_test::ProgramFolder() + L"house_res_enu.dll";
  struct Row {
    const char* name;
    const wchar_t* queried;
  } const rows[] = {
      {"queries on a printer of the same driver", fixtures::kTestPrinterB},
      {"queries on a printer of another driver", fixtures::kTestPrinterF},
  };
  const int windows = WindowsPerRow();
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    QueryLoop queries(row.queried);
    ASSERT_TRUE(window::WaitUntil([&] { return queries.calls() > 0; }, kShowMs)) << "the queries run";
    const int done = queries.calls();
    int opened = 0;
    int boxes = 0;
    for (int i = 0; i < windows; ++i) {
      window::ModalCall call([&] {
        return static_cast<INT_PTR>(start(kViewDetail, fixtures::kTestPrinterA, fixtures::kTestDriver, kPort,
                                          fixtures::kTestModelW, nullptr, resources.c_str(), nullptr, 0));
      });
      HWND shown = nullptr;
      window::WaitUntil([&] { return (shown = window::VisibleDialogOf(call.threadId())) != nullptr || call.Wait(0); },
                        kShowMs);
      const bool isWindow = shown && ::GetDlgItem(shown, IDC_STATUS_MESSAGE);
      if (isWindow) {
        ++opened;
        ::PostMessageW(shown, WM_CLOSE, 0, 0);
      } else if (shown) {
        // The message box's text is its static control 0xFFFF.
        ADD_FAILURE() << "call " << i << " showed a message box: "
                      << pellark_test::Narrow(window::TextOf(::GetDlgItem(shown, 0xFFFF)));
        ++boxes;
        ::PostMessageW(shown, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
      }
      ASSERT_TRUE(call.Wait(kShowMs)) << "call " << i << " ends";
      if (isWindow) {
        EXPECT_EQ(call.result(), 0) << "call " << i << ": the window ran";
      }
    }
    EXPECT_EQ(opened, windows);
    EXPECT_EQ(boxes, 0);
    // One query (on the first driver's printer, about half a second) may
    // span a few windows; queries that ended since the first window show
    // that they went on beside them.
    EXPECT_GT(queries.calls(), done) << "the queries ended beside the windows";
  }
}

}  // namespace
}  // namespace pellark
