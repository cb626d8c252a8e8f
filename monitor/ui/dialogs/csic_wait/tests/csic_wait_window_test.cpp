// The re-warning rule's dates in the registry under wine: the debug date of
// the machine's debug key (32-bit view) and "CsicLastCheck" of a printer's
// record. Then the cartridge wait dialog over the simulated printer's status
// while the real progress meter holds a job, the warning answered by the
// test as a user would.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "common/win32/unique_handle.h"
#include "monitor/core/context/monitor_context.h"
#include "monitor/core/progress/tests/progress_world.h"
#include "monitor/core/registry/registry_key.h"
#include "monitor/resources/resource_ids.h"
#include "monitor/ui/dialogs/csic_wait/csic_wait_dates.h"
#include "monitor/ui/dialogs/csic_wait/csic_wait_dialog.h"
#include "testing/fixtures/resource_library/resource_library_builder.h"
#include "testing/harness/pellark/cartridge_replies.h"
#include "testing/harness/pellark/duo_test_support.h"
#include "testing/harness/pellark/test_support.h"
#include "testing/harness/window/modal_call.h"
#include "testing/harness/window/status_template.h"
#include "testing/harness/window/window_driver.h"

namespace pellark {
namespace {

constexpr wchar_t kDebugKey[] = L"Software\\Navir\\RKV3\\Debug";

bool SameDay(const CsicDate& a, const CsicDate& b) {
  return a.year == b.year && a.month == b.month && a.day == b.day;
}

CsicDate SystemToday() {
  SYSTEMTIME now{};
  ::GetSystemTime(&now);
  return CsicDate{now.wYear, now.wMonth, now.wDay};
}

TEST(CsicWaitDates, DebugDateWhenSetAndWellFormed) {
  const struct {
    const char* name;
    const wchar_t* value;  // null: no value
    bool debugDate;
  } rows[] = {
      {"a debug date", L"2026,0002,0002", true},
      {"no value", nullptr, false},
      {"empty", L"", false},
      {"month 13", L"2026,13,01", false},
      {"two parts", L"2026,02", false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    CRegistryKey debug(HKEY_LOCAL_MACHINE, kDebugKey, true, KEY_ALL_ACCESS | KEY_WOW64_32KEY);
    ASSERT_TRUE(debug.IsOpen());
    if (row.value) {
      debug.SetString(L"DebugSysTimeStr", row.value);
    } else {
      debug.DeleteValue(L"DebugSysTimeStr");
    }
    const CsicDate today = ReadCurrentDate();
    if (row.debugDate) {
      EXPECT_TRUE(SameDay(CsicDate{2026, 2, 2}, today));
    } else {
      EXPECT_TRUE(SameDay(SystemToday(), today));
    }
    debug.DeleteValue(L"DebugSysTimeStr");
  }
}

TEST(CsicWaitDates, LastCheckIsStoredAndReadBack) {
  const std::wstring record = L"Software\\PellarkTests\\" + pellark_test::UniqueName(L"CsicRecord");
  EXPECT_FALSE(ReadLastCheck(record).has_value()) << "no record";
  EXPECT_FALSE(StoreLastCheck(record, CsicDate{2026, 1, 28})) << "a record is never made here";
  CRegistryKey key(HKEY_CURRENT_USER, record.c_str(), true, KEY_ALL_ACCESS);
  ASSERT_TRUE(key.IsOpen());
  EXPECT_FALSE(ReadLastCheck(record).has_value()) << "no value";
  ASSERT_TRUE(StoreLastCheck(record, CsicDate{2026, 1, 28}));
  EXPECT_EQ(L"2026,0001,0028", key.QueryString(L"CsicLastCheck", L""));
  const auto stored = ReadLastCheck(record);
  ASSERT_TRUE(stored.has_value());
  EXPECT_TRUE(SameDay(CsicDate{2026, 1, 28}, *stored));
  key.SetString(L"CsicLastCheck", L"2026,00x1,0028");
  EXPECT_FALSE(ReadLastCheck(record).has_value()) << "a malformed value counts as missing";
  key.DeleteValue(L"CsicLastCheck");
  ::RegDeleteKeyW(HKEY_CURRENT_USER, record.c_str());
}

// A nine-ink binary status with the printer's logo word and check mask.
test_replies::Bytes CartridgeStatus(uint32_t logoWord, uint32_t checkMask) {
  return test_replies::CartridgeStatus(9, logoWord, checkMask);
}

// A printer with channel 0x10000005 for status and commands whose chips
// answer as `chips` says: "genuine", "foreign 3" (slot 3 is not) or
// "silent" (no chip answers).
sim::Scenario ChipPrinter(const std::string& chips) {
  sim::Scenario printer = test_duo::Printer();
  printer.channels = {{0x10000005, 0x0007}};
  for (int k = 0; k < 9; ++k) {
    const std::string key = "reply.ii." + std::to_string(k);
    if (chips == "silent") {
      printer.Set(key, "none");
    } else {
      printer.Set(key, test_replies::ChipReply(k, 24, 3, 4096, 1, chips == "foreign 3" && k == 3 ? "REFILL" : "NAVIR"));
    }
  }
  return printer;
}

class CsicWaitDialogTest : public testing::Test {
 protected:
  static constexpr uint32_t kWinJob = 41;
  void SetUp() override {
    ASSERT_TRUE(house_.loaded());
    world_.spooler.Know(kWinJob);
    sim::Scenario queue;
    queue.Set("jobs", "1:" + std::to_string(kWinJob)).Set("steps", 100000).Set("doc.1", "Banner");
    queue.Set("wait.1.1", 0x1);
    world_.session.Use(queue);
    ASSERT_EQ(1, meter_.Initialize(L"Cartridge Wait Printer", L"LPT1:"));
    ASSERT_EQ(1, meter_.AddPMJob(kWinJob, 1));
    ASSERT_TRUE(window::WaitUntil([&] { return meter_.GetWaitReason(nullptr) == 1; }, 20000));
    CRegistryKey key(HKEY_CURRENT_USER, record_.c_str(), true, KEY_ALL_ACCESS);
    ASSERT_TRUE(key.IsOpen());
  }
  void TearDown() override {
    meter_.Destroy();
    CRegistryKey(HKEY_CURRENT_USER, record_.c_str(), false, KEY_ALL_ACCESS).DeleteValue(L"CsicLastCheck");
    ::RegDeleteKeyW(HKEY_CURRENT_USER, record_.c_str());
  }
  WarningSources Warning() const {
    WarningSources w;
    w.slotText = [](int slot) { return L"Ink " + std::to_wstring(slot); };
    w.installFolder = [] { return std::wstring(); };
    return w;
  }

  window::HouseLibrariesInContext house_;
  pellark_test::JobWorld world_;
  CProgressMeter meter_{ProgressPauses{20, 2}};
  const std::wstring record_ = L"Software\\PellarkTests\\" + pellark_test::UniqueName(L"CsicWait");
};

// MKIWT off (no profile value): the printer's logo word decides, or
// without one each chip of the check mask; the user answers the warning;
// OK stores today's date, Cancel stores none.
TEST_F(CsicWaitDialogTest, WarningAnsweredByTheUser) {
  const struct {
    const char* name;
    uint32_t logoWord;
    uint32_t mask;
    int button;  // 0: no warning expected
    INT_PTR result;
    bool dateStored;
    const char* chips = "genuine";
  } rows[] = {
      {"OK confirms: reset goes out, date stored", 0x00040001, 0x1FF, IDC_CSICWR_OK, IDOK, true},
      {"Cancel: no reset, no date", 0x00040001, 0x1FF, IDCANCEL, IDCANCEL, false},
      {"mask 0 counts as every slot", 0x00000100, 0, IDC_CSICWR_OK, IDOK, true},
      {"all genuine: 1 without a warning", 0, 0x1FF, 0, IDOK, false},
      {"only slots outside the mask fail", 0x00000002, 0x001, 0, IDOK, false},
      {"mask -1: no check", 0x00040001, 0xFFFFFFFF, 0, kCsicWaitNoWarning, false},
      // Without the printer's own logo check each chip is asked.
      {"no logo word: a foreign chip warns", test_replies::kNoWord, 0x1FF, IDC_CSICWR_OK, IDOK, true, "foreign 3"},
      {"no logo word: genuine chips, no warning", test_replies::kNoWord, 0x1FF, 0, IDOK, false, "genuine"},
      {"no logo word: silent chips, no check", test_replies::kNoWord, 0x1FF, 0, kCsicWaitNoWarning, false, "silent"},
      {"no logo word: masked out foreign chip", test_replies::kNoWord, 0x001, 0, IDOK, false, "foreign 3"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    sim::Scenario printer = ChipPrinter(row.chips);
    printer.status = CartridgeStatus(row.logoWord, row.mask);
    test_duo::SimulatedPrinter sim(printer);
    auto duo = sim.MakeBase();
    CCsicWaitDialog wait(duo.get(), Warning());
    wait.userKey = record_;
    window::ModalCall call([&] { return wait.DoModal(L"PrinterA", L"", &meter_); });
    if (row.button != 0) {
      // A chip check asks nine slots at the command worker's pace: seconds.
      HWND warning = window::FindTopWindow(nullptr, L"Cartridge check", call.threadId(), 20000);
      ASSERT_NE(nullptr, warning);
      ASSERT_TRUE(window::WaitUntil(
          [&] { return !window::TextOf(::GetDlgItem(warning, IDC_CSICWR_BODY3)).empty(); }, 20000));
      ::PostMessageW(warning, WM_COMMAND, static_cast<WPARAM>(row.button), 0);
    }
    ASSERT_TRUE(call.Wait(20000));
    EXPECT_EQ(row.result, call.result());
    const auto stored = ReadLastCheck(record_);
    EXPECT_EQ(row.dateStored, stored.has_value());
    if (stored) {
      EXPECT_TRUE(SameDay(ReadCurrentDate(), *stored));
    }
    CRegistryKey(HKEY_CURRENT_USER, record_.c_str(), false, KEY_ALL_ACCESS).DeleteValue(L"CsicLastCheck");
  }
}

// The status window closes the wait dialog while the chips are asked: the
// quit that ends it is taken by the check's own loop dialog, passed on, and
// the wait dialog ends with 16 without a warning or a stored date instead
// of waiting for ever.
TEST_F(CsicWaitDialogTest, ClosedWhileItsChecksRun) {
  sim::Scenario printer = ChipPrinter("foreign 3");
  printer.status = CartridgeStatus(test_replies::kNoWord, 0x1FF);
  test_duo::SimulatedPrinter sim(printer);
  auto duo = sim.MakeBase();
  CCsicWaitDialog wait(duo.get(), Warning());
  wait.userKey = record_;
  window::ModalCall call([&] { return wait.DoModal(L"PrinterA", L"", &meter_); });
  // The wait dialog is disabled while a check's dialog runs on top of it.
  HWND shown = nullptr;
  ASSERT_TRUE(window::WaitUntil([&] { return (shown = wait.hWnd) != nullptr && !::IsWindowEnabled(shown); }, 20000));
  ::PostMessageW(shown, WM_CLOSE, 0, 0);
  ASSERT_TRUE(call.Wait(20000));
  EXPECT_EQ(kCsicWaitNoWarning, call.result());
  EXPECT_FALSE(ReadLastCheck(record_).has_value());
}

TEST(CsicWaitDialog, WithoutMeterOrPrinterNoCheck) {
  CProgressMeter meter;
  CCsicWaitDialog wait;
  EXPECT_EQ(kCsicWaitNoWarning, wait.DoModal(L"PrinterA", L"", nullptr));
  EXPECT_EQ(kCsicWaitNoWarning, wait.DoModal(L"", L"", &meter));
}

}  // namespace
}  // namespace pellark
