// The status window through pellark.dll under wine for printers of two
// drivers at once: one thread keeps opening and closing the first driver's
// printer's window, another the second driver's. Each call describes its
// own printer while the other describes its own; every window opens, on
// its own printer, and none is refused or replaced by a message box.
#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <string>
#include <thread>

#include "monitor/core/api/pellark_api.h"
#include "monitor/resources/resource_ids.h"
#include "testing/fixtures/printers/test_printers.h"
#include "testing/harness/pellark/held_quiet_record.h"
#include "testing/harness/pellark/pellark_dll.h"
#include "testing/harness/pellark/sim_session.h"
#include "testing/harness/pellark/test_support.h"
#include "testing/harness/window/modal_call.h"
#include "testing/harness/window/window_driver.h"

namespace pellark {
namespace {

constexpr wchar_t kPort[] = L"LPT1:";
constexpr DWORD kShowMs = 20000;
constexpr int kWindowsPerThread = 50;

bool EndsWith(const std::wstring& text, const std::wstring& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// What one thread's windows came to.
struct Tally {
  int own = 0;       // windows that showed their own printer and ran
  int refused = 0;   // calls that ended without a window
  int boxes = 0;     // message boxes in place of a window
  int foreign = 0;   // windows that named another printer
  int stuck = 0;     // calls that did not end after their window was closed
  std::string first;  // the first fault, for the report
  void Fault(int i, const std::string& what) {
    if (first.empty()) first = "call " + std::to_string(i) + ": " + what;
  }
};

// Opens and closes the printer's status window `kWindowsPerThread` times.
Tally OpenAndClose(PrStartViewFn start, const wchar_t* printer, const wchar_t* driver, const wchar_t* model,
                   const std::wstring& resources) {
  Tally tally;
  const std::wstring ownTitle = std::wstring(L" : ") + printer;
  for (int i = 0; i < kWindowsPerThread; ++i) {
    window::ModalCall call([&] {
      return static_cast<INT_PTR>(start(kViewDetail, printer, driver, kPort, model, nullptr, resources.c_str(),
                                        nullptr, 0));
    });
    HWND shown = nullptr;
    window::WaitUntil([&] { return (shown = window::VisibleDialogOf(call.threadId())) != nullptr || call.Wait(0); },
                      kShowMs);
    if (!shown) {
      ++tally.refused;
      tally.Fault(i, "refused with " + std::to_string(call.Wait(0) ? call.result() : -1));
    } else if (!::GetDlgItem(shown, IDC_STATUS_MESSAGE)) {
      ++tally.boxes;
      tally.Fault(i, "a message box: " + pellark_test::Narrow(window::TextOf(::GetDlgItem(shown, 0xFFFF))));
      ::PostMessageW(shown, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    } else {
      const std::wstring title = window::TextOf(shown);
      ::PostMessageW(shown, WM_CLOSE, 0, 0);
      if (!EndsWith(title, ownTitle)) {
        ++tally.foreign;
        tally.Fault(i, "the window showed " + pellark_test::Narrow(title));
      } else if (call.Wait(kShowMs) && call.result() == 0) {
        ++tally.own;
      } else {
        tally.Fault(i, "the window did not end as one that ran");
      }
    }
    if (!call.Wait(kShowMs)) ++tally.stuck;
  }
  return tally;
}

TEST(StartViewTwoDrivers, EachThreadsWindowsOpenOnTheirOwnPrinter) {
  auto start = pellark_test::PellarkExport<PrStartViewFn>("PrStartView");
  ASSERT_NE(start, nullptr);
  // No tray-icon offer: no status program starts beside the windows.
  const pellark_test::HeldQuietRecord recordA(fixtures::kTestPrinterA, kPort, fixtures::kTestModelW);
  const pellark_test::HeldQuietRecord recordD(fixtures::kTestPrinterD, kPort, fixtures::kTestModel2W);
  ASSERT_TRUE(recordA.ok() && recordD.ok());
  pellark_test::SimSession session(sim::HealthyPrinter(fixtures::kTestModel));
  const std::wstring resources = pellark_test::ProgramFolder() + L"house_res_enu.dll";

  Tally first;
  Tally second;
  std::thread other([&] {
    second = OpenAndClose(start, fixtures::kTestPrinterD, fixtures::kTestDriver2, fixtures::kTestModel2W, resources);
  });
  first = OpenAndClose(start, fixtures::kTestPrinterA, fixtures::kTestDriver, fixtures::kTestModelW, resources);
  other.join();

  const struct {
    const char* name;
    const Tally& tally;
  } rows[] = {{"the first driver's printer", first}, {"the second driver's printer", second}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(row.tally.own, kWindowsPerThread) << row.tally.first;
    EXPECT_EQ(row.tally.refused, 0);
    EXPECT_EQ(row.tally.boxes, 0);
    EXPECT_EQ(row.tally.foreign, 0);
    EXPECT_EQ(row.tally.stuck, 0);
  }
}

}  // namespace
}  // namespace pellark
