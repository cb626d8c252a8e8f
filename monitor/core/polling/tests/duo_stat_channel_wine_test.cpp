/*
 * Runs CDuoStatChannel and the binding beneath it against a simulated printer whose scenario fixes
 * the channels, replies and failures. The status tests build a scenario, take a base from
 * SimulatedPrinter, hand its raw pointer to the status object, then either start the status thread
 * or open the channel and read directly. A thread makes one pass and announces one result, by
 * callback or window message, so tests wait for it to end before looking at what arrived. The base
 * is declared before the status object and so outlives it.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "monitor/core/bidi/status_channels.h"
#include "monitor/core/polling/duo_stat_channel.h"
#include "monitor/core/polling/tests/long_start_delay.h"
#include "testing/harness/pellark/duo_test_support.h"
#include "testing/harness/pellark/notice_collector.h"

namespace pellark {
namespace {

using test_duo::SimulatedPrinter;
using pellark_test::Collector;

// One row of the OnePassResults table: the scenario to run, and the message and result of the
// single notice it must lead to.
struct OnePass {
  const char* name;
  sim::Scenario scenario;
  UINT message;
  int32_t result;
};

// Changes one key of test_duo::Printer(), so a row differs from the plain reply case in that
// setting alone.
sim::Scenario With(const char* key, const char* value) {
  sim::Scenario s = test_duo::Printer();
  s.Set(key, value);
  return s;
}

// The simulated printer changes its state between two calls of one load.
TEST(DuoStatChannel, PrinterChangesStateMidTest) {
  sim::Scenario first = test_duo::Printer();
  SimulatedPrinter printer(first);
  std::unique_ptr<CDuoApiBase> base = printer.MakeBase();
  ASSERT_EQ(base->Initialize(), 1);
  EXPECT_EQ(base->DUOGetAvailableChannel(0, L"PORT1:"), 3);
  sim::Scenario second = first;
  // Dropping the last channel takes the expected count from 3 to 2 for PORT2:, and the first
  // scenario brings back 3 for PORT3:.
  second.channels.pop_back();
  printer.Change(second);
  // The binding keeps each port's list: ask for other ports.
  EXPECT_EQ(base->DUOGetAvailableChannel(0, L"PORT2:"), 2);
  printer.Change(first);
  EXPECT_EQ(base->DUOGetAvailableChannel(0, L"PORT3:"), 3);
  base->Destroy();
}

TEST(DuoStatChannel, OnePassResults) {
  sim::Scenario noStatusChannel = test_duo::Printer();
  noStatusChannel.channels = {{kChannelLocal3, 0x0003}};
  sim::Scenario refused = test_duo::Printer();
  refused.Set("open_handle", -5);
  // Message and result count together: 0 with WM_RESULT_DUOSTATUS means no status now, while 0
  // with WM_RESULT_DUOSTCHANNEL means the library refused to open.
  const std::vector<OnePass> cases = {
      {"a reply", test_duo::Printer(), WM_RESULT_DUOSTATUS, 1},
      {"no status now", With("result.DUOGetStatus", "0"), WM_RESULT_DUOSTATUS, 0},
      {"the special state", With("result.DUOGetStatus", "-17"), WM_RESULT_DUOSTATUS, -17},
      {"a failed read", With("result.DUOGetStatus.2", "-6"), WM_RESULT_DUOSTATUS, -6},
      {"a size no printer sends", With("status_size", "4294967295"), WM_RESULT_DUOSTATUS, -2},
      {"no status channel", noStatusChannel, WM_RESULT_DUOSTCHANNEL, -1},
      {"the library refuses to open", refused, WM_RESULT_DUOSTCHANNEL, 0},
  };
  for (const OnePass& c : cases) {
    SCOPED_TRACE(c.name);
    SimulatedPrinter sim(c.scenario);
    auto base = sim.MakeBase();
    CDuoStatChannel status(kDuoNameIsPrinter, L"PrinterA", base.get());
    Collector collector;
    ASSERT_EQ(status.StartStatusThread(nullptr, &Collector::Callback, &collector), 1);
    HANDLE thread = nullptr;
    EXPECT_EQ(status.GetThreadHandle(&thread), 1) << "callback mode";
    ASSERT_EQ(::WaitForSingleObject(thread, 10000), static_cast<DWORD>(WAIT_OBJECT_0)) << "one pass, then it ends";
    // Copied after the thread has ended, so a size of 1 is the final count and not a snapshot.
    const auto notices = collector.Copy();
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].message, c.message);
    EXPECT_EQ(notices[0].result, c.result);
    status.EndStatusThread(1);
    status.CloseChannel();
  }
}

TEST(DuoStatChannel, TheReplyIsKeptWithAClosingZeroByte) {
  sim::Scenario s = test_duo::Printer();
  s.status = {'S', 'T', ':'};  // three bytes, nothing after them
  SimulatedPrinter sim(s);
  auto base = sim.MakeBase();
  CDuoStatChannel status(kDuoNameIsPrinter, L"PrinterA", base.get());
  ASSERT_EQ(status.OpenStatusChannel(), 1);
  EXPECT_EQ(status.GetSelChannel(), kChannelNetwork) << "the one-pass candidates start with the network channel";
  ASSERT_EQ(status.GetPrinterStatus(), 1);
  size_t size = 0;
  const uint8_t* reply = status.GetStatusReply(&size);
  ASSERT_EQ(size, 3u);
  // Built without a length, the string ends at the first zero byte: it equals "ST:" only if a zero
  // follows the three bytes that size counts.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(reply)), "ST:");
  status.CloseChannel();
}

TEST(DuoStatChannel, AnnouncesToAWindowAndRestarts) {
  SimulatedPrinter sim(test_duo::Printer());
  auto base = sim.MakeBase();
  HWND window = ::CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
  ASSERT_NE(window, nullptr);
  CDuoStatChannel status(kDuoNameIsPrinter, L"PrinterA", base.get());
  // The second round shows that the object starts again after EndStatusThread, with no
  // CloseChannel in between.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    ASSERT_EQ(status.StartStatusThread(window, nullptr, nullptr), 1);
    EXPECT_EQ(status.StartStatusThread(window, nullptr, nullptr), 0) << "already running";
    HANDLE thread = nullptr;
    // Window mode returns 0 where callback mode returns 1, but the handle is still filled in, and
    // the wait below depends on it.
    EXPECT_EQ(status.GetThreadHandle(&thread), 0);
    ASSERT_EQ(::WaitForSingleObject(thread, 10000), static_cast<DWORD>(WAIT_OBJECT_0));
    MSG msg{};
    ASSERT_TRUE(::PeekMessageW(&msg, window, WM_RESULT_DUOSTATUS, WM_RESULT_DUOSTATUS, PM_REMOVE));
    EXPECT_EQ(static_cast<int>(msg.wParam), 1);
    EXPECT_EQ(msg.lParam, 0);
    status.EndStatusThread(1);
  }
  status.CloseChannel();
  ::DestroyWindow(window);
}

TEST(DuoStatChannel, EndingBeforeThePassAnnouncesNothing) {
  SimulatedPrinter sim(test_duo::Printer());
  auto base = sim.MakeBase();
  LongStartDelay<CDuoStatChannel> status(kDuoNameIsPrinter, L"PrinterA", base.get());
  Collector collector;
  // 120000 / 6 gives 20000 ms: ample for a prompt end, yet far below the full delay, so an end
  // that sat the delay out fails.
  constexpr ULONGLONG kPromptEndMs = LongStartDelay<CDuoStatChannel>::kDelayMs / 6;
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    ASSERT_EQ(status.StartStatusThread(nullptr, &Collector::Callback, &collector), 1);
    const ULONGLONG before = ::GetTickCount64();
    status.EndStatusThread(1);
    ASSERT_LT(::GetTickCount64() - before, kPromptEndMs) << "the start delay ends at once";
  }
  EXPECT_TRUE(collector.Copy().empty());
  EXPECT_EQ(sim.Log().Count("call DUOGetStatus"), 0);
}

}  // namespace
}  // namespace pellark
