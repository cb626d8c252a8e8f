// status_load: the status library under the load its callers put on it,
// against the simulated printer of the test printers (the ctest fixture
// "printers", or tools/status-load.sh by hand).
//
//   status_load memory <query> <n1> <n2> [--kept]
//       what the process keeps per call of one query (status, status2, ink,
//       inkex), one call at a time: heaps and private bytes after n1 and
//       after n2 calls, so what the first calls set up once cancels out;
//       --kept lists the heap blocks the calls from n1 to n2 left behind;
//       fails when a call keeps more than the limit below. open-printer, driver-info, driver-list and bidi-load measure what
//       the library asks of the system, alone.
//   status_load starts <threads> <seconds>
//       monitoring starts (start, channel, status, end) one after another
//       while <threads> threads ask the printer's ink and status; fails when
//       a start is refused or a status read fails.
//   status_load soak <seconds> [threads]
//       the printing process: one job after another (start, channel, status
//       every second for 20 seconds, end) beside querying threads that ask
//       once a second; memory every minute and its growth per hour; fails
//       when the heaps grew over the run's second half by more than the
//       limit below.
//   status_load windows <rounds>
//       the window export and monitoring starts of one thread beside the
//       queries of another (caller_windows.h).
//
// --hold=<library>,... (any mode) keeps the named libraries (full paths)
// loaded for the run, so that what their own loads and unloads keep does
// not count; --hold-outside holds the stand-ins of the outside modules that
// the calls load (held_libraries.h).
//
// The exit status is 0 when every call answered as it does alone and
// nothing went over its limit.
#include <windows.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "testing/fixtures/printers/test_printers.h"
#include "testing/harness/crash/crash_report.h"
#include "testing/harness/spooler/print_backend.h"
#include "testing/harness/pellark/nine_ink_printer.h"
#include "testing/harness/pellark/sim_session.h"
#include "tools/status_load/caller_windows.h"
#include "tools/status_load/held_libraries.h"
#include "testing/harness/memory/process_memory.h"
#include "tools/status_load/status_calls.h"

namespace status_load {
namespace {

using harness_memory::HeapSnapshot;
using harness_memory::MeasureMemory;
using harness_memory::MemoryFigures;
using Clock = std::chrono::steady_clock;

constexpr const wchar_t* kPrinter = fixtures::kTestPrinterA;

// The limits tools/README.md states. What one call keeps on average between
// the n1-th and the n2-th call, in the heaps: a call that keeps a block
// leaks, and a few blocks the heap moves between two walks stay far below.
constexpr double kKeptPerCallLimitKb = 0.25;
// The soak's heap growth over its second half, per hour: a process that has
// levelled off grows by what the heap's own bookkeeping moves; a block kept
// per call grows megabytes an hour. Judged once the half lasts long enough
// for a slow leak to show.
constexpr double kSoakGrowthLimitMbPerHour = 0.25;
constexpr double kSoakJudgedHalfSeconds = 600;

int Usage() {
  std::fprintf(stderr,
               "usage: status_load memory <status|status2|ink|inkex|open-printer|driver-info|driver-list|bidi-load>"
               " <n1> <n2> [--kept]\n"
               "       status_load starts <threads> <seconds>\n"
               "       status_load soak <seconds> [threads]\n"
               "       status_load windows <rounds>\n"
               "       any of them with --hold=<library>,... (full paths) and --hold-outside\n");
  return 2;
}

bool Expected(Query query, int32_t result) {
  return query == Query::kStatus || query == Query::kStatus2 ? result > 0 : result == 0;  // the others: 0 done
}

double Kb(double bytes) { return bytes / 1024.0; }

// Results of the calls of several threads, by query and code.
class Tally {
 public:
  void Add(const std::string& what, int32_t result) {
    std::lock_guard<std::mutex> lock(mutex_);
    ++counts_[what][result];
  }
  void Print() const {
    std::lock_guard<std::mutex> lock(mutex_);
    for (const auto& [what, codes] : counts_) {
      std::printf("  %-8s", what.c_str());
      for (const auto& [code, n] : codes) std::printf(" %lld x %d", static_cast<long long>(n), static_cast<int>(code));
      std::printf("\n");
    }
  }

 private:
  mutable std::mutex mutex_;
  std::map<std::string, std::map<int32_t, int64_t>> counts_;
};

int Memory(Query query, long n1, long n2, bool kept) {
  if (n1 < 1 || n2 <= n1) return Usage();
  pellark_test::SimSession session(query == Query::kInkEx ? pellark_test::NineInkPrinterWithChips(fixtures::kTestModel)
                                                          : pellark_test::NineInkPrinter(fixtures::kTestModel));
  long unexpected = 0;
  auto run = [&](long calls) {
    for (long i = 0; i < calls; ++i) {
      const int32_t result = RunQuery(query, kPrinter);
      if (!Expected(query, result) && unexpected++ == 0) {
        std::printf("%s answered %d at call %ld\n", QueryName(query), static_cast<int>(result), i);
      }
    }
  };
  run(1);  // what the first call sets up once
  HeapSnapshot atN1;
  HeapSnapshot atN2;
  const MemoryFigures start = MeasureMemory();
  run(n1);
  const MemoryFigures first = MeasureMemory();
  if (kept) atN1.Take();
  run(n2 - n1);
  const MemoryFigures second = MeasureMemory();
  if (kept) atN2.Take();
  const double calls = static_cast<double>(n2 - n1);
  std::printf("query:   %s, %ld and %ld calls\n", QueryName(query), n1, n2);
  std::printf("heaps:   +%.1f KB after %ld calls, +%.1f KB after %ld (%+lld blocks)\n",
              Kb(static_cast<double>(first.heapBytes) - start.heapBytes), n1,
              Kb(static_cast<double>(second.heapBytes) - start.heapBytes), n2,
              static_cast<long long>(second.heapBlocks) - static_cast<long long>(start.heapBlocks));
  std::printf("private: +%.1f KB after %ld calls, +%.1f KB after %ld\n",
              Kb(static_cast<double>(first.privateBytes) - start.privateBytes), n1,
              Kb(static_cast<double>(second.privateBytes) - start.privateBytes), n2);
  std::printf("per call: heaps %.3f KB (%.2f blocks), private %.3f KB\n",
              Kb((static_cast<double>(second.heapBytes) - first.heapBytes) / calls),
              (static_cast<double>(second.heapBlocks) - first.heapBlocks) / calls,
              Kb((static_cast<double>(second.privateBytes) - first.privateBytes) / calls));
  if (kept) atN1.PrintKeptSince(atN2, stdout, 16);
  const double keptPerCallKb = Kb((static_cast<double>(second.heapBytes) - first.heapBytes) / calls);
  const bool keptTooMuch = keptPerCallKb > kKeptPerCallLimitKb;
  std::printf("kept:    %.3f KB a call, limit %.2f KB: %s\n", keptPerCallKb, kKeptPerCallLimitKb,
              keptTooMuch ? "over" : "within");
  std::printf("unexpected answers: %ld\n", unexpected);
  return unexpected == 0 && !keptTooMuch ? 0 : 1;
}

// One of the soak's measures, `at` seconds after its start.
struct Sample {
  double at;
  MemoryFigures figures;
};

double MbPerHour(uint64_t from, uint64_t to, double seconds) {
  return (static_cast<double>(to) - static_cast<double>(from)) / 1048576.0 / (seconds / 3600.0);
}

// Prints the growth from the end of the first minute, which sets up what
// stays, and over the second half of the run, which shows whether the
// process has levelled off; true when that half grew over the limit.
bool PrintGrowth(const Sample* samples, size_t count) {
  const Sample* first = samples;
  const Sample* end = samples + count;
  while (first != end && first->at < 60) ++first;
  if (first == end || end[-1].at < first->at + 60) return false;
  const Sample& last = end[-1];
  std::printf("growth:  private %.2f MB per hour, heaps %.2f MB per hour (from %.0f s to %.0f s)\n",
              MbPerHour(first->figures.privateBytes, last.figures.privateBytes, last.at - first->at),
              MbPerHour(first->figures.heapBytes, last.figures.heapBytes, last.at - first->at), first->at, last.at);
  const Sample* half = first;
  while (half->at < (first->at + last.at) / 2) ++half;
  if (half == &last) return false;  // no measure between the two
  const double heaps = MbPerHour(half->figures.heapBytes, last.figures.heapBytes, last.at - half->at);
  std::printf("second half: heaps %.2f MB per hour, %+lld blocks (from %.0f s to %.0f s)", heaps,
              static_cast<long long>(last.figures.heapBlocks) - static_cast<long long>(half->figures.heapBlocks),
              half->at, last.at);
  if (last.at - half->at < kSoakJudgedHalfSeconds) {
    std::printf(", not judged (shorter than %.0f s)\n", kSoakJudgedHalfSeconds);
    return false;
  }
  const bool over = heaps > kSoakGrowthLimitMbPerHour;
  std::printf(", limit %.2f MB per hour: %s\n", kSoakGrowthLimitMbPerHour, over ? "over" : "within");
  return over;
}

// Threads asking the printer in turn for ink, status with the genuine byte
// and status, each pausing `pause` between calls, until `stop`.
std::vector<std::thread> StartQueries(int threads, std::chrono::milliseconds pause, std::atomic<bool>& stop,
                                      Tally& tally) {
  static const Query kTurns[] = {Query::kInk, Query::kStatus2, Query::kStatus};
  std::vector<std::thread> started;
  for (int t = 0; t < threads; ++t) {
    started.emplace_back([t, pause, &stop, &tally] {
      for (size_t turn = static_cast<size_t>(t); !stop.load(); ++turn) {
        const Query query = kTurns[turn % 3];
        tally.Add(QueryName(query), RunQuery(query, kPrinter));
        if (pause.count() > 0) std::this_thread::sleep_for(pause);
      }
    });
  }
  return started;
}

int Starts(int threads, long seconds) {
  if (threads < 0 || seconds < 1) return Usage();
  pellark_test::SimSession session(pellark_test::NineInkPrinter(fixtures::kTestModel));
  std::atomic<bool> stop{false};
  Tally queries;
  std::vector<std::thread> running = StartQueries(threads, std::chrono::milliseconds(0), stop, queries);
  long starts = 0, refused = 0, statusFailed = 0;
  const auto end = Clock::now() + std::chrono::seconds(seconds);
  while (Clock::now() < end) {
    MonitoredJob job;
    ++starts;
    if (job.Start() != 0) {
      ++refused;
      continue;
    }
    if (job.Status() != 1) ++statusFailed;
    job.End();
  }
  stop = true;
  for (std::thread& t : running) t.join();
  std::printf("starts:  %ld beside %d querying threads in %ld s, %ld refused, %ld status reads failed\n", starts,
              threads, seconds, refused, statusFailed);
  std::printf("queries (count x result):\n");
  queries.Print();
  return refused == 0 && statusFailed == 0 && starts > 0 ? 0 : 1;
}

int Soak(long seconds, int threads) {
  if (seconds < 1 || threads < 0) return Usage();
  pellark_test::SimSession session(pellark_test::NineInkPrinter(fixtures::kTestModel));
  std::atomic<bool> stop{false};
  Tally queries;
  std::vector<std::thread> running = StartQueries(threads, std::chrono::milliseconds(1000), stop, queries);
  const auto begin = Clock::now();
  const auto end = begin + std::chrono::seconds(seconds);
  auto nextSample = begin;
  std::vector<Sample> samples;
  samples.reserve(static_cast<size_t>(seconds / 60 + 3));  // taken before the first measure
  long jobs = 0, refused = 0, statusFailed = 0, reads = 0;
  auto sample = [&] {
    const double at = std::chrono::duration<double>(Clock::now() - begin).count();
    const MemoryFigures now = MeasureMemory();
    std::printf("%7.0f s: private %.1f MB, heaps %.1f MB in %llu blocks; %ld jobs, %ld refused\n", at,
                now.privateBytes / 1048576.0, now.heapBytes / 1048576.0,
                static_cast<unsigned long long>(now.heapBlocks), jobs, refused);
    std::fflush(stdout);
    if (samples.size() < samples.capacity()) samples.push_back({at, now});
  };
  while (Clock::now() < end) {
    MonitoredJob job;
    ++jobs;
    if (job.Start() != 0) {
      ++refused;
      std::this_thread::sleep_for(std::chrono::seconds(1));
      continue;
    }
    for (int second = 0; second < 20 && Clock::now() < end; ++second) {
      ++reads;
      if (job.Status() != 1) ++statusFailed;
      if (Clock::now() >= nextSample) {
        sample();
        nextSample += std::chrono::seconds(60);
      }
      std::this_thread::sleep_for(std::chrono::seconds(1));
    }
    job.End();
  }
  sample();  // the last, with the querying threads still running as before
  stop = true;
  for (std::thread& t : running) t.join();
  std::printf("soak:    %ld jobs, %ld refused, %ld status reads (%ld failed) beside %d querying threads\n", jobs,
              refused, reads, statusFailed, threads);
  std::printf("queries (count x result):\n");
  queries.Print();
  const bool grewTooMuch = PrintGrowth(samples.data(), samples.size());
  return refused == 0 && statusFailed == 0 && !grewTooMuch ? 0 : 1;
}

}  // namespace
}  // namespace status_load

int main(int argc, char** argv) {
  using namespace status_load;
  harness_crash::ReportCrashes();
  // Before the querying threads make the process's first spooler calls.
  harness_spooler::LoadPrintBackend();
  // Positional arguments, then the options.
  std::vector<std::string> args;
  bool kept = false;
  bool holdOutside = false;
  std::string hold;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--kept") {
      kept = true;
    } else if (arg == "--hold-outside") {
      holdOutside = true;
    } else if (arg.rfind("--hold=", 0) == 0) {
      hold = arg.substr(7);
    } else if (arg.rfind("--", 0) == 0) {
      return Usage();
    } else {
      args.push_back(arg);
    }
  }
  if (args.empty()) return Usage();
  if (!BindStatusLibrary() || !HoldLibraries(SplitLibraryList(hold))) return 3;
  if (holdOutside) {
    const std::vector<std::wstring> outside = OutsideLibraries();
    if (outside.empty()) {
      std::fprintf(stderr, "status_load: the first test printer's driver folder is not found\n");
      return 3;
    }
    if (!HoldLibraries(outside)) return 3;
  }
  const std::string& mode = args[0];
  if (mode == "memory" && args.size() == 4) {
    Query query;
    if (!QueryByName(args[1], query)) return Usage();
    return Memory(query, std::atol(args[2].c_str()), std::atol(args[3].c_str()), kept);
  }
  if (kept) return Usage();
  if (mode == "starts" && args.size() == 3) return Starts(std::atoi(args[1].c_str()), std::atol(args[2].c_str()));
  if (mode == "windows" && args.size() == 2) {
    const int rounds = std::atoi(args[1].c_str());
    return rounds < 1 ? Usage() : CallerWindows(rounds);
  }
  if (mode == "soak" && (args.size() == 2 || args.size() == 3)) {
    return Soak(std::atol(args[1].c_str()), args.size() == 3 ? std::atoi(args[2].c_str()) : 2);
  }
  return Usage();
}
