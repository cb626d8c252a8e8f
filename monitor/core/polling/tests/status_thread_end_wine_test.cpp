// Ending a status thread from where its users end it: from its own callback
// (ending it, or deleting the object), and starting afresh right after a
// stop that did not wait. None of these may wait on the thread itself or
// rewrite what the old thread still reads.
#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>

#include "monitor/core/bidi/status_channels.h"
#include "monitor/core/polling/detail_duo_status.h"
#include "monitor/core/polling/duo_stat_channel.h"
#include "monitor/core/targets/target_records.h"
#include "testing/harness/pellark/duo_test_support.h"
#include "testing/harness/pellark/test_support.h"

namespace pellark {
namespace {

using test_duo::SimulatedPrinter;

// Generous: a thread that waits on itself never gets there.
constexpr DWORD kHangLimitMs = 30000;

// What the callback does with the object that called it.
enum class Action { kEndWaiting, kDelete };

struct CallbackProbe {
  CDuoStatChannel* object = nullptr;  // owned by the test until deleted here
  Action action = Action::kEndWaiting;
  std::atomic<int> calls{0};
  common::UniqueHandle done{::CreateEventW(nullptr, TRUE, FALSE, nullptr)};

  static void Callback(void* user, UINT, WPARAM, LPARAM) {
    auto* self = static_cast<CallbackProbe*>(user);
    if (self->calls.fetch_add(1) != 0) return;
    if (self->action == Action::kEndWaiting) {
      self->object->EndStatusThread(1);
    } else {
      delete self->object;
    }
    ::SetEvent(self->done.get());
  }
};

HANDLE DuplicateThread(CDuoStatChannel& status) {
  HANDLE thread = nullptr;
  status.GetThreadHandle(&thread);
  HANDLE copy = nullptr;
  ::DuplicateHandle(::GetCurrentProcess(), thread, ::GetCurrentProcess(), &copy, SYNCHRONIZE, FALSE, 0);
  return copy;
}

struct EndRow {
  const char* name;
  bool detail;  // the polling loop rather than the one-pass read
  Action action;
};

TEST(StatusThreadEnd, FromItsOwnCallbackNeitherWaitsOnItselfNorTouchesTheObjectAfterwards) {
  const std::wstring printer = pellark_test::UniqueName(L"End\\Printer");
  std::wstring recordPath;
  ASSERT_EQ(CreateMonitoringTargetKey(printer, kTargetByPrinter, recordPath), 0);
  const EndRow rows[] = {
      {"one-pass read, ended", false, Action::kEndWaiting},
      {"one-pass read, deleted", false, Action::kDelete},
      {"polling loop, ended", true, Action::kEndWaiting},
      {"polling loop, deleted", true, Action::kDelete},
  };
  for (const EndRow& row : rows) {
    SCOPED_TRACE(row.name);
    sim::Scenario scenario = test_duo::Printer();
    scenario.channels = {{kChannelLocal5, 0x0007}};
    SimulatedPrinter sim(scenario);
    auto base = sim.MakeBase();
    CallbackProbe probe;
    probe.action = row.action;
    std::unique_ptr<CDuoStatChannel> status;
    if (row.detail) {
      auto detail = std::make_unique<CDetailDuoStatus>(kDuoNameIsPrinter, printer.c_str(), base.get());
      ASSERT_EQ(detail->Initialize(printer.c_str(), L"PORT1:", L"Test Printer", printer.c_str()), 1);
      detail->SetPollInterval(1, 1);
      status = std::move(detail);
    } else {
      status = std::make_unique<CDuoStatChannel>(kDuoNameIsPrinter, printer.c_str(), base.get());
    }
    probe.object = status.get();
    ASSERT_EQ(status->StartStatusThread(nullptr, &CallbackProbe::Callback, &probe), 1);
    common::UniqueHandle thread(DuplicateThread(*status));
    ASSERT_TRUE(thread);
    if (row.action == Action::kDelete) status.release();  // the callback deletes it
    EXPECT_EQ(::WaitForSingleObject(probe.done.get(), kHangLimitMs), static_cast<DWORD>(WAIT_OBJECT_0))
        << "the callback never came back";
    EXPECT_EQ(::WaitForSingleObject(thread.get(), kHangLimitMs), static_cast<DWORD>(WAIT_OBJECT_0))
        << "the thread did not leave";
    EXPECT_EQ(probe.calls.load(), 1) << "nothing was announced after the end";
    if (status) {
      // Ended but not deleted: it can be started and ended again.
      status->EndStatusThread(1);
      HANDLE left = nullptr;
      status->GetThreadHandle(&left);
      EXPECT_EQ(left, nullptr);
      status->CloseChannel();
    }
  }
  ::RegDeleteTreeW(HKEY_CURRENT_USER, recordPath.c_str());
}

// A loop told to stop without waiting may still be inside a library call
// that reads its printer name: a new Initialize waits for it to end first.
TEST(StatusThreadEnd, InitializeAfterAStopWithoutWaitingWaitsForTheOldThread) {
  const std::wstring printer = pellark_test::UniqueName(L"Reinit\\Printer");
  std::wstring recordPath;
  ASSERT_EQ(CreateMonitoringTargetKey(printer, kTargetByPrinter, recordPath), 0);
  const std::string events = pellark_test::Narrow(pellark_test::UniqueName(L"reinit_block"));
  common::UniqueHandle entered(::CreateEventA(nullptr, TRUE, FALSE, (events + "_entered").c_str()));
  common::UniqueHandle go(::CreateEventA(nullptr, TRUE, FALSE, (events + "_go").c_str()));
  sim::Scenario scenario = test_duo::Printer();
  scenario.channels = {{kChannelLocal5, 0x0007}};
  scenario.Set("block.DUOGetDeviceID", events);
  SimulatedPrinter sim(scenario);
  auto base = sim.MakeBase();
  CDetailDuoStatus status(kDuoNameIsPrinter, printer.c_str(), base.get());
  ASSERT_EQ(status.Initialize(printer.c_str(), L"PORT1:", L"Test Printer", printer.c_str()), 1);
  ASSERT_EQ(status.StartStatusThread(nullptr, nullptr, nullptr), 1);
  common::UniqueHandle old(DuplicateThread(status));
  ASSERT_EQ(::WaitForSingleObject(entered.get(), kHangLimitMs), static_cast<DWORD>(WAIT_OBJECT_0));

  status.EndStatusThread(0);  // the old thread is inside the model check
  // Lets the library call return a little later, from another thread.
  std::thread release([&] {
    ::Sleep(300);
    ::SetEvent(go.get());
  });
  const int initialized = status.Initialize(L"Another Printer", L"PORT2:", L"Test Printer", L"Another Printer");
  // By the time the names were rewritten the old thread had ended.
  EXPECT_EQ(::WaitForSingleObject(old.get(), 0), static_cast<DWORD>(WAIT_OBJECT_0));
  EXPECT_EQ(initialized, 1);
  release.join();
  EXPECT_EQ(status.MonitorMapName(), L"K_RKVS_Another Printer");
  status.EndStatusThread(1);
  status.CloseChannel();
  ::RegDeleteTreeW(HKEY_CURRENT_USER, recordPath.c_str());
}

}  // namespace
}  // namespace pellark
