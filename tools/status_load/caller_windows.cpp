#include "tools/status_load/caller_windows.h"

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "monitor/resources/resource_ids.h"
#include "testing/fixtures/printers/test_printers.h"
#include "testing/harness/pellark/held_dword.h"
#include "testing/harness/pellark/held_target_record.h"
#include "testing/harness/pellark/nine_ink_printer.h"
#include "testing/harness/pellark/pellark_dll.h"
#include "testing/harness/pellark/sim_session.h"
#include "testing/harness/window/modal_call.h"
#include "testing/harness/window/window_driver.h"
#include "tools/status_load/status_calls.h"

namespace status_load {
namespace {

using Clock = std::chrono::steady_clock;

// Longer than the 30 s a start waits for another library's binding, so a
// start that waits it out is seen as refused, not as missing.
constexpr auto kCallWait = std::chrono::seconds(45);
// The slow query: each reply of the printer's chips comes after this.
constexpr int kSlowReplyMs = 500;

double MsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

void Raise(std::atomic<double>& longest, double value) {
  double seen = longest.load();
  while (value > seen && !longest.compare_exchange_weak(seen, value)) {
  }
}

// How long the window goes without answering at most: a message sent every
// 20 ms, each answer timed.
class AnswerWatch {
 public:
  explicit AnswerWatch(HWND window) : thread_([this, window] { Run(window); }) {}
  ~AnswerWatch() {
    stop_ = true;
    thread_.join();
  }
  AnswerWatch(const AnswerWatch&) = delete;
  AnswerWatch& operator=(const AnswerWatch&) = delete;
  double LongestMs() const { return longest_.load(); }

 private:
  void Run(HWND window) {
    while (!stop_.load() && ::IsWindow(window)) {
      const auto sent = Clock::now();
      DWORD_PTR answer = 0;
      ::SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL, 120000, &answer);
      Raise(longest_, MsSince(sent));
      ::Sleep(20);
    }
  }

  std::atomic<bool> stop_{false};
  std::atomic<double> longest_{0};
  std::thread thread_;
};

// A query beside the call: none, ink queries one after another without a
// pause, or ink queries with the chips' replies slow.
enum class Beside { kNothing, kLoop, kSlowQuery };

// The queries beside a row's calls, on their own thread until the object
// goes; the longest single query it made.
class QueriesBeside {
 public:
  QueriesBeside(Beside beside, const TestPrinter& printer) {
    if (beside == Beside::kNothing) return;
    const Query query = beside == Beside::kLoop ? Query::kInk : Query::kInkEx;
    thread_ = std::thread([this, query, &printer] {
      while (!stop_.load()) {
        const auto start = Clock::now();
        running_ = start.time_since_epoch().count();
        RunQuery(query, printer.name);
        running_ = 0;
        Raise(longest_, MsSince(start));
      }
    });
    // The first query is under way when the call comes.
    ::Sleep(200);
  }
  ~QueriesBeside() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
  }
  QueriesBeside(const QueriesBeside&) = delete;
  QueriesBeside& operator=(const QueriesBeside&) = delete;
  // Also the query under way, for as long as it has run.
  double LongestMs() const {
    const Clock::rep running = running_.load();
    const double now = running ? MsSince(Clock::time_point(Clock::duration(running))) : 0;
    return std::max(longest_.load(), now);
  }

 private:
  std::atomic<bool> stop_{false};
  std::atomic<double> longest_{0};
  std::atomic<Clock::rep> running_{0};  // the start of the query under way; 0: none
  std::thread thread_;
};

struct Round {
  bool shown = false;
  bool refused = false;
  int boxes = 0;
  double unansweredMs = 0;
};

// The calling thread: its own window first, as a caller's thread has, then
// the export; the window goes when the export has returned.
template <typename Call>
INT_PTR WithCallerWindow(std::atomic<HWND>& own, Call call) {
  HWND window = ::CreateWindowExW(0, L"STATIC", L"status_load caller", WS_OVERLAPPED, 0, 0, 100, 40, nullptr,
                                  nullptr, nullptr, nullptr);
  own = window;
  const INT_PTR result = call();
  if (::IsWindow(window)) ::DestroyWindow(window);
  return result;
}

HWND WaitForOwnWindow(const std::atomic<HWND>& own) {
  const auto until = Clock::now() + std::chrono::seconds(10);
  while (!own.load() && Clock::now() < until) ::Sleep(5);
  return own.load();
}

// The thread's status window once it shows; a box it shows instead is
// counted, its text printed, and closed.
HWND WaitForStatusWindow(window::ModalCall& call, Round& round) {
  const auto until = Clock::now() + kCallWait;
  while (Clock::now() < until && !call.Wait(0)) {
    struct Found {
      HWND status = nullptr;
      HWND box = nullptr;
    } found;
    ::EnumThreadWindows(
        call.threadId(),
        [](HWND hwnd, LPARAM l) -> BOOL {
          auto* f = reinterpret_cast<Found*>(l);
          if (!::IsWindowVisible(hwnd) || window::ClassOf(hwnd) != L"#32770") return TRUE;
          (::GetDlgItem(hwnd, IDC_STATUS_MESSAGE) ? f->status : f->box) = hwnd;
          return TRUE;
        },
        reinterpret_cast<LPARAM>(&found));
    if (found.status) return found.status;
    if (found.box) {
      ++round.boxes;
      HWND text = window::FindChildOfClass(found.box, L"Static", 0);
      std::printf("    a box instead of the window: \"%ls\"\n", text ? window::TextOf(text).c_str() : L"");
      ::PostMessageW(found.box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    }
    ::Sleep(50);
  }
  return nullptr;
}

Round ViewRound(const TestPrinter& printer, const std::wstring& resources) {
  Round round;
  std::atomic<HWND> own{nullptr};
  window::ModalCall call(
      [&] { return WithCallerWindow(own, [&] { return static_cast<INT_PTR>(StartView(printer, resources)); }); });
  AnswerWatch watch(WaitForOwnWindow(own));
  HWND status = WaitForStatusWindow(call, round);
  round.shown = status != nullptr;
  if (status) ::PostMessageW(status, WM_CLOSE, 0, 0);
  const bool ended = call.Wait(static_cast<DWORD>(std::chrono::milliseconds(kCallWait).count()));
  round.refused = !ended || call.result() != 0;  // 0: the window ran
  round.unansweredMs = watch.LongestMs();
  return round;
}

Round StartRound(const TestPrinter& printer) {
  Round round;
  std::atomic<HWND> own{nullptr};
  window::ModalCall call([&] {
    return WithCallerWindow(own, [&] {
      MonitoredJob job(printer);
      const int32_t result = job.Start();
      if (result == 0) job.Status();
      job.End();
      return static_cast<INT_PTR>(result);
    });
  });
  AnswerWatch watch(WaitForOwnWindow(own));
  const bool ended = call.Wait(static_cast<DWORD>(std::chrono::milliseconds(kCallWait).count()));
  round.refused = !ended || call.result() != 0;  // 0: started
  round.shown = true;
  round.unansweredMs = watch.LongestMs();
  return round;
}

struct Row {
  const char* name;
  bool view;  // the window export, else a monitoring start
  const TestPrinter* called;
  Beside beside;
  const TestPrinter* queried;
};

}  // namespace

int CallerWindows(int rounds) {
  if (rounds < 1) return 2;
  const std::wstring resources = pellark_test::ProgramFolder() + L"house_res_enu.dll";
  const sim::Scenario printer = pellark_test::NineInkPrinterWithChips(fixtures::kTestModel);
  sim::Scenario slow = printer;
  slow.Set("delay.DUOReceive", kSlowReplyMs);
  pellark_test::SimSession session(printer);
  // No tray icon offered as a window starts.
  pellark_test::HeldTargetRecord recordA(kPrinterA.name, L"LPT1:", kPrinterA.model);
  pellark_test::HeldTargetRecord recordD(kPrinterD.name, L"LPT1:", kPrinterD.model);
  pellark_test::HeldDword noIconA(recordA.path(), L"TrayIconEnable", 0);
  pellark_test::HeldDword noIconD(recordD.path(), L"TrayIconEnable", 0);

  const Row rows[] = {
      {"window A alone", true, &kPrinterA, Beside::kNothing, nullptr},
      {"window A beside ink queries on B (same driver)", true, &kPrinterA, Beside::kLoop, &kPrinterB},
      {"window A beside ink queries on D (other driver)", true, &kPrinterA, Beside::kLoop, &kPrinterD},
      {"window D alone", true, &kPrinterD, Beside::kNothing, nullptr},
      {"window D beside ink queries on A", true, &kPrinterD, Beside::kLoop, &kPrinterA},
      {"window D beside a slow query on A", true, &kPrinterD, Beside::kSlowQuery, &kPrinterA},
      {"start D alone", false, &kPrinterD, Beside::kNothing, nullptr},
      {"start D beside ink queries on A", false, &kPrinterD, Beside::kLoop, &kPrinterA},
      {"start D beside a slow query on A", false, &kPrinterD, Beside::kSlowQuery, &kPrinterA},
  };
  int missing = 0, boxes = 0, refused = 0, frozen = 0;
  // The longest the caller went unanswered in the row of the same call alone.
  double aloneViewA = 0, aloneViewD = 0, aloneStartD = 0;
  for (const Row& row : rows) {
    session.Use(row.beside == Beside::kSlowQuery ? slow : printer);
    int rowMissing = 0, rowBoxes = 0, rowRefused = 0;
    double unanswered = 0, longestQuery = 0;
    for (int r = 0; r < rounds; ++r) {
      QueriesBeside queries(row.beside, row.queried ? *row.queried : kPrinterA);
      const Round round = row.view ? ViewRound(*row.called, resources) : StartRound(*row.called);
      longestQuery = std::max(longestQuery, queries.LongestMs());
      rowMissing += round.shown ? 0 : 1;
      rowBoxes += round.boxes;
      rowRefused += round.refused ? 1 : 0;
      unanswered = std::max(unanswered, round.unansweredMs);
    }
    // A call alone holds its caller for its own work; beside queries it may
    // wait besides for the query under way, and a second more.
    double& alone = row.view ? (row.called == &kPrinterA ? aloneViewA : aloneViewD) : aloneStartD;
    if (row.beside == Beside::kNothing) alone = unanswered;
    const bool rowFrozen = row.beside != Beside::kNothing && unanswered > alone + 1000 + longestQuery;
    std::printf("%-48s %d rounds: %d windows missing, %d boxes, %d refused; caller unanswered %.1f s at most"
                " (longest query beside %.1f s)%s\n",
                row.name, rounds, rowMissing, rowBoxes, rowRefused, unanswered / 1000, longestQuery / 1000,
                rowFrozen ? ", frozen" : "");
    std::fflush(stdout);
    missing += rowMissing;
    boxes += rowBoxes;
    refused += rowRefused;
    frozen += rowFrozen ? 1 : 0;
  }
  std::printf("windows: %d missing, %d boxes, %d refused, %d rows with a caller frozen\n", missing, boxes, refused,
              frozen);
  return missing == 0 && boxes == 0 && refused == 0 && frozen == 0 ? 0 : 1;
}

}  // namespace status_load
