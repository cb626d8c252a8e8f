// The status window as the status window export starts it, under wine on
// the fixture printers and the house libraries, with a job in the progress
// meter (the scripted queue) and the simulated printer changing its state
// mid-test: an error while the job prints pops the window up with its
// buttons, the cleared error goes back to the progress window; and with the
// printing side handing over the statuses, one sound per simple status
// number in a row (sounds are recorded: wine plays nothing).
#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "common/win32/resource_string.h"
#include "common/win32/unique_handle.h"
#include "monitor/core/context/monitor_context.h"
#include "monitor/core/handover/handover_values.h"
#include "monitor/core/progress/tests/progress_world.h"
#include "monitor/core/registry/registry_key.h"
#include "monitor/dll/start_view.h"
#include "monitor/resources/resource_ids.h"
#include "monitor/ui/sound/sound_output.h"
#include "monitor/ui/window/detail.h"
#include "testing/fixtures/printers/test_printers.h"
#include "testing/harness/pellark/held_dword.h"
#include "testing/harness/pellark/duo_test_support.h"
#include "testing/harness/pellark/status_reply_builders.h"
#include "testing/harness/pellark/status_window_fixture.h"
#include "testing/harness/window/modal_call.h"
#include "testing/harness/window/window_driver.h"

namespace pellark {
namespace {

constexpr wchar_t kPort[] = L"LPT1:";
constexpr DWORD kStartMs = 20000;
// The fixture's local poll period is 5 s.
constexpr DWORD kPollMs = 20000;
constexpr uint32_t kJob = 41;
constexpr int kTestEnd = 40101;

// The window ends on a test command whatever its type allows.
class TestDetail : public CDetail {
 public:
  using CDetail::CDetail;

 protected:
  void OnCommand(int id) override {
    if (id == kTestEnd) return Run({{DetailAction::kEndWindow, IDCANCEL}});
    CDetail::OnCommand(id);
  }
};

class RecordingSound : public SoundOutput {
 public:
  BOOL Play(const wchar_t* sound, HMODULE, DWORD) override {
    if (sound && IS_INTRESOURCE(sound)) {
      std::lock_guard<std::mutex> hold(lock_);
      played_.push_back(static_cast<int>(reinterpret_cast<uintptr_t>(sound)));
    }
    return TRUE;
  }
  std::vector<int> Played() {
    std::lock_guard<std::mutex> hold(lock_);
    return played_;
  }

 private:
  std::mutex lock_;
  std::vector<int> played_;
};

std::vector<uint8_t> Reply(const std::string& fields) { return test_replies::TextReply(fields + "\x0c"); }

sim::Scenario PrinterSaying(const std::string& fields) {
  sim::Scenario s = pellark_test::FixtureModelPrinter();
  // Local channels only: a network status channel is polled every 30 s.
  s.channels = {{0x10000005, 0x0007}, {0x10000003, 0x0003}};
  s.status = Reply(fields);
  return s;
}
const char kReady[] = "ST:04;";        // status 1, nothing to notify
const char kPaperOut[] = "ST:00;ER:06;";  // status 5: simple 3, sound 16001, buttons 1606
const char kPaperJam[] = "ST:00;ER:0E;";  // status 36: simple 3, sound 16001
const char kCoverOpen[] = "ST:00;ER:04;";  // status 6: simple 5, sound 16003

class StartedWindow : public pellark_test::StatusWindowFixture {
 protected:
  void SetUp() override {
    StatusWindowFixture::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(FindHandoverKey(fixtures::kTestPrinterA, kPort, record_));
    // Errors (item 12) pop up and sound; the printer's normal states
    // (item 1) do neither.
    settings_.push_back(std::make_unique<pellark_test::HeldDword>(record_, L"SoundNotifyEnable", 1));
    settings_.push_back(std::make_unique<pellark_test::HeldDword>(record_ + L"\\Notify", L"012", 1));
    settings_.push_back(std::make_unique<pellark_test::HeldDword>(record_ + L"\\Notify", L"001", 0));
    settings_.push_back(std::make_unique<pellark_test::HeldDword>(record_, L"TrayIconEnable", 0));
  }
  void TearDown() override {
    // A test that stopped early still ends its window.
    if (window_ && call_) End();
    call_.reset();
    settings_.clear();
    StatusWindowFixture::TearDown();
  }

  // Starts the window as the export does; the window exists until the
  // call ends.
  void Start(int type) {
    const DetailPorts ports = Ports();
    StartViewCall call;
    call.viewType = type;
    call.printer = fixtures::kTestPrinterA;
    call.driver = fixtures::kTestDriver;
    call.port = kPort;
    call.model = fixtures::kTestModelW;
    call.resource = test_duo::ProgramFolder() + L"house_res_enu.dll";
    call_ = std::make_unique<window::ModalCall>([this, call, ports] {
      return static_cast<INT_PTR>(pellark::StartView(call, [this, ports] {
        auto made = std::make_unique<TestDetail>(ports);
        window_ = made.get();
        return made;
      }));
    });
    ASSERT_TRUE(window::WaitUntil([&] { return window_ && window_.load()->IsStarted(); }, kStartMs));
  }
  CDetail& Window() { return *window_.load(); }
  ::testing::AssertionResult WaitForStatus(int32_t number) {
    if (window::WaitUntil([&] { return Window().CurrentStatusNo() == number; }, kPollMs)) {
      return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "status " << Window().CurrentStatusNo() << ", type "
                                         << Window().CurrentType();
  }
  ::testing::AssertionResult WaitForType(int type) {
    if (window::WaitUntil([&] { return Window().CurrentType() == type; }, kPollMs)) {
      return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "status " << Window().CurrentStatusNo() << ", type "
                                         << Window().CurrentType();
  }
  void End() {
    ::PostMessageW(Window().hWnd, WM_COMMAND, kTestEnd, 0);
    window_ = nullptr;
    ASSERT_TRUE(call_->Wait(kStartMs));
    EXPECT_EQ(call_->result(), kStartViewRan);
  }
  // The meter's queue holds one job that prints for the rest of the test.
  void AddPrintingJob() {
    world_.spooler.Know(kJob);
    sim::Scenario queue;
    queue.Set("jobs", "1:" + std::to_string(kJob)).Set("steps", 1000000).Set("doc.1", "Poster A0");
    world_.session.Use(queue);
    ::PostMessageW(Window().hWnd, WM_USERADDJOB, 1, kJob);
  }

  std::wstring record_;
  std::vector<std::unique_ptr<pellark_test::HeldDword>> settings_;
  pellark_test::JobWorld world_;
  std::atomic<CDetail*> window_{nullptr};
  std::unique_ptr<window::ModalCall> call_;
};

TEST_F(StartedWindow, AnErrorWhilePrintingPopsUpWithButtonsAndItsClearingGoesBackToProgress) {
  UsePrinter(PrinterSaying(kReady));
  Start(RKV_DLGTYPE_DETAIL);
  ASSERT_TRUE(WaitForStatus(1));
  AddPrintingJob();
  ASSERT_TRUE(WaitForType(RKV_DLGTYPE_PROGRESS));

  printer_->Change(PrinterSaying(kPaperOut));
  ASSERT_TRUE(WaitForStatus(5));
  ASSERT_TRUE(WaitForType(RKV_DLGTYPE_POPUP));
  const HWND hwnd = Window().hWnd;
  EXPECT_TRUE(::IsWindowVisible(hwnd));
  // The type changes first, the status's buttons follow on the window's
  // thread.
  const HWND ok = ::GetDlgItem(hwnd, IDOK);
  const std::wstring cancel = common::ResourceString(GetMonitorContext().GetResourceModule(), IDS_INK_CANCEL);
  ASSERT_FALSE(cancel.empty());
  EXPECT_TRUE(window::WaitUntil(
      [&] { return ::IsWindowVisible(ok) && ::IsWindowEnabled(ok) && window::TextOf(ok) == cancel; }, kStartMs))
      << "the status's button set";

  printer_->Change(PrinterSaying(kReady));
  ASSERT_TRUE(WaitForStatus(1));
  EXPECT_TRUE(WaitForType(RKV_DLGTYPE_PROGRESS));
  EXPECT_EQ(Window().Meter().GetJobCount(), 1) << "the job still prints";
  End();
}

// The printing side's hand-over: its mapping while a job prints, a new
// reply in the record with "ComStatus" 1.
class PrintingSide {
 public:
  PrintingSide() {
    std::wstring name = std::wstring(L"K_RKVS_") + fixtures::kTestPrinterA;
    mapping_.reset(::CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 64, name.c_str()));
  }
  ~PrintingSide() { SetComStatus(fixtures::kTestPrinterA, kPort, kComStatusTaken); }
  bool Ready() const { return static_cast<bool>(mapping_); }
  void Hand(const std::string& fields) {
    const std::vector<uint8_t> reply = Reply(fields);
    SetStatusToRegistry(fixtures::kTestPrinterA, kPort, reply.data(), reply.size(), 0);
    SetComStatus(fixtures::kTestPrinterA, kPort, kComStatusNewReply);
  }

 private:
  common::UniqueHandle mapping_;
};

TEST_F(StartedWindow, OneSoundForEqualSimpleNumbersInARow) {
  RecordingSound sounds;
  common::SeamSlot<SoundOutput>::Override soundOverride(SoundOutputSeam(), sounds);
  UsePrinter(PrinterSaying(kReady));
  PrintingSide side;
  ASSERT_TRUE(side.Ready());
  side.Hand(kPaperOut);
  Start(RKV_DLGTYPE_DETAIL);
  ASSERT_TRUE(WaitForStatus(5));
  side.Hand(kPaperJam);
  ASSERT_TRUE(WaitForStatus(36));
  side.Hand(kCoverOpen);
  ASSERT_TRUE(WaitForStatus(6));
  window::PumpMessagesFor(200);
  End();
  EXPECT_EQ(sounds.Played(), (std::vector<int>{16001, 16003}))
      << "paper out and the jam share simple number 3: one sound; the cover's 5 sounds again";
}

}  // namespace
}  // namespace pellark
