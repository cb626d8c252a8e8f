// pellark.dll loaded, describing printers of two drivers and freed many
// times in one process, as a spooler that loads the status library per job
// does. Each description binds its driver's registry redirection library and
// keeps that binding for the exports that take no printer; an unload gives
// it back with everything the binding holder records: after the last free
// neither driver's redirection library is loaded, and the process's heaps
// stay where they were. Before, every cycle kept the library of the printer
// described last (one more reference each time) and some 1.3 KB in 14
// blocks: the binding, its library's record, the driver's name and paths.
// Each cycle is also seen to bind: each driver's library is loaded after its
// printer's calls, so that a binding that silently stopped happening cannot
// pass as one given back.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <iterator>
#include <string>

#include "monitor/core/api/pellark_api.h"
#include "monitor/resources/resource_ids.h"
#include "testing/fixtures/printers/test_printers.h"
#include "testing/harness/memory/process_memory.h"
#include "testing/harness/pellark/held_quiet_record.h"
#include "testing/harness/pellark/ink_status_call.h"
#include "testing/harness/pellark/sim_session.h"
#include "testing/harness/pellark/test_support.h"
#include "testing/harness/window/modal_call.h"
#include "testing/harness/window/window_driver.h"

namespace pellark {
namespace {

using harness_memory::HeapSnapshot;
using harness_memory::MeasureMemory;
using harness_memory::MemoryFigures;

constexpr wchar_t kPort[] = L"LPT1:";
constexpr DWORD kShowMs = 20000;
// What a cycle may keep on average: above what the heap's bookkeeping and
// wine's own window records move between two walks, far below a binding
// kept per load (some 1.3 KB in 14 blocks).
constexpr double kHeapBytesPerCycle = 128;
constexpr double kHeapBlocksPerCycle = 1;

struct Printer {
  const wchar_t* name;
  const wchar_t* driver;
  const wchar_t* model;
  const wchar_t* redirLibrary;  // what its driver's description binds
};

const Printer kPrinters[] = {
    {fixtures::kTestPrinterA, fixtures::kTestDriver, fixtures::kTestModelW, fixtures::kRedirLibrary},
    {fixtures::kTestPrinterD, fixtures::kTestDriver2, fixtures::kTestModel2W, fixtures::kRedirLibrary2},
};

// The library, loaded now, with the exports a cycle calls.
class LoadedPellark {
 public:
  LoadedPellark() : module_(::LoadLibraryW((pellark_test::ProgramFolder() + L"pellark.dll").c_str())) {}
  ~LoadedPellark() {
    if (module_) ::FreeLibrary(module_);
  }
  LoadedPellark(const LoadedPellark&) = delete;
  LoadedPellark& operator=(const LoadedPellark&) = delete;

  template <typename Fn>
  Fn Export(const char* name) const {
    return module_ ? reinterpret_cast<Fn>(reinterpret_cast<void*>(::GetProcAddress(module_, name))) : nullptr;
  }

 private:
  HMODULE module_;
};

bool Loaded(const Printer& printer) { return ::GetModuleHandleW(printer.redirLibrary) != nullptr; }

// How many cycles saw each printer's redirection library loaded after the
// printer's calls, while the status library was.
struct BoundCycles {
  int calls[std::size(kPrinters)] = {};
};

// A status read under a monitoring record and an ink query, each printer
// in turn: both describe it, and the last description's binding stays
// kept until the library goes (or the next description).
void StatusAndInkCalls(const LoadedPellark& dll, BoundCycles& bound) {
  auto start = dll.Export<PrMonitoringStartFn>("PrMonitoringStart");
  auto status = dll.Export<PrGetStatusFn>("PrGetStatus");
  auto end = dll.Export<PrMonitoringEndFn>("PrMonitoringEnd");
  auto ink = dll.Export<PrGetInkStatusFn>("PrGetInkStatus");
  ASSERT_TRUE(start && status && end && ink);
  for (const Printer& printer : kPrinters) {
    EXPECT_EQ(start(nullptr, printer.name, printer.driver, kPort, printer.model, nullptr, nullptr, nullptr), 0);
    int32_t popup = 0, sound = 0, printing = 0, real = 0, simple = 0;
    status(0, &popup, &sound, &printing, &real, &simple);
    end();
    pellark_test::CallInkStatus(ink, printer.name);
    if (Loaded(printer)) ++bound.calls[&printer - kPrinters];
  }
}

// The status window of `printer`, opened and closed again.
void StatusWindow(const LoadedPellark& dll, const Printer& printer) {
  auto view = dll.Export<PrStartViewFn>("PrStartView");
  ASSERT_NE(view, nullptr);
  const std::wstring house = pellark_test::ProgramFolder() + L"house_res_enu.dll";
  window::ModalCall call([&] {
    return static_cast<INT_PTR>(
        view(kViewDetail, printer.name, printer.driver, kPort, printer.model, nullptr, house.c_str(), nullptr, 0));
  });
  HWND shown = nullptr;
  window::WaitUntil(
      [&] {
        shown = nullptr;
        ::EnumThreadWindows(
            call.threadId(),
            [](HWND hwnd, LPARAM l) -> BOOL {
              if (!::IsWindowVisible(hwnd) || !::GetDlgItem(hwnd, IDC_STATUS_MESSAGE)) return TRUE;
              *reinterpret_cast<HWND*>(l) = hwnd;
              return FALSE;
            },
            reinterpret_cast<LPARAM>(&shown));
        return shown != nullptr || call.Wait(0);
      },
      kShowMs);
  EXPECT_NE(shown, nullptr) << "the status window of " << pellark_test::Narrow(printer.name) << " opened";
  if (shown) ::PostMessageW(shown, WM_CLOSE, 0, 0);
  ASSERT_TRUE(call.Wait(kShowMs)) << "the status window closed";
}

enum class Calls { kStatusAndInk, kWithWindow };

// One load, the row's calls and a free; `cycle` picks the printer whose
// window opens (both drivers' in turn).
void Cycle(Calls calls, int cycle, BoundCycles& bound) {
  LoadedPellark dll;
  ASSERT_NE(dll.Export<PrGetStatusFn>("PrGetStatus"), nullptr) << "pellark.dll loads: error " << ::GetLastError();
  StatusAndInkCalls(dll, bound);
  if (calls == Calls::kWithWindow) StatusWindow(dll, kPrinters[cycle % 2]);
}

TEST(PellarkUnload, GivesBackEveryRedirectionBindingAndRecord) {
  pellark_test::SimSession session(sim::HealthyPrinter(fixtures::kTestModel));
  // No tray agent starts beside the windows.
  const pellark_test::HeldQuietRecord recordA(fixtures::kTestPrinterA, kPort, fixtures::kTestModelW);
  const pellark_test::HeldQuietRecord recordD(fixtures::kTestPrinterD, kPort, fixtures::kTestModel2W);
  ASSERT_TRUE(recordA.ok() && recordD.ok());
  for (const Printer& printer : kPrinters) {
    ASSERT_FALSE(Loaded(printer)) << pellark_test::Narrow(printer.redirLibrary) << " is loaded before the first load";
  }
  const struct {
    const char* name;
    Calls calls;
    int warm;      // cycles before the first measure: what the first loads set up once
    int measured;  // cycles measured
  } rows[] = {
      {"a status read and an ink query of each printer", Calls::kStatusAndInk, 2, 12},
      {"the same and a status window", Calls::kWithWindow, 2, 8},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    BoundCycles bound;
    for (int i = 0; i < row.warm; ++i) ASSERT_NO_FATAL_FAILURE(Cycle(row.calls, i, bound));
    HeapSnapshot atStart;
    HeapSnapshot atEnd;
    const MemoryFigures start = MeasureMemory();
    atStart.Take();
    for (int i = 0; i < row.measured; ++i) ASSERT_NO_FATAL_FAILURE(Cycle(row.calls, i, bound));
    const MemoryFigures end = MeasureMemory();
    atEnd.Take();
    const int cycles = row.warm + row.measured;
    for (const Printer& printer : kPrinters) {
      EXPECT_EQ(bound.calls[&printer - kPrinters], cycles)
          << "cycles that loaded " << pellark_test::Narrow(printer.redirLibrary) << " for "
          << pellark_test::Narrow(printer.name) << "'s calls";
    }
    for (const Printer& printer : kPrinters) {
      EXPECT_FALSE(Loaded(printer)) << pellark_test::Narrow(printer.redirLibrary)
                                    << " (the redirection library of " << pellark_test::Narrow(printer.driver)
                                    << ") is still loaded after the last free";
    }
    const double heapBytes = (double(end.heapBytes) - double(start.heapBytes)) / row.measured;
    const double heapBlocks = (double(end.heapBlocks) - double(start.heapBlocks)) / row.measured;
    std::printf("%-50s a cycle: heaps %7.1f bytes (%5.2f blocks)\n", row.name, heapBytes, heapBlocks);
    if (heapBytes > kHeapBytesPerCycle || heapBlocks > kHeapBlocksPerCycle) atStart.PrintKeptSince(atEnd, stdout, 6);
    EXPECT_LE(heapBytes, kHeapBytesPerCycle) << "heap bytes kept a cycle";
    EXPECT_LE(heapBlocks, kHeapBlocksPerCycle) << "heap blocks kept a cycle";
  }
}

}  // namespace
}  // namespace pellark
