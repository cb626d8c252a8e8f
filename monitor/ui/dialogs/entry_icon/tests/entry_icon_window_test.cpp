// The entry-icon dialog under wine with the house libraries (golden image),
// its single-instance mutex, and its run for the test printers: cancelled
// (the tray icon is switched off, nothing enters the start-up), confirmed
// (the agent's start-up entry and start), no bitmap library, a dialog
// already shown, names missing.
#include <gtest/gtest.h>
#include <windows.h>

#include <memory>
#include <string>

#include "common/win32/library_loader.h"
#include "common/win32/resource_string.h"
#include "common/win32/unique_handle.h"
#include "monitor/core/context/monitor_context.h"
#include "monitor/core/launch/launch_param_file.h"
#include "monitor/core/registry/registry_key.h"
#include "monitor/core/targets/target_records.h"
#include "monitor/core/tray_install/startup_entry.h"
#include "monitor/resources/resource_ids.h"
#include "monitor/ui/dialogs/entry_icon/entry_icon_dialog.h"
#include "testing/fixtures/printers/test_printers.h"
#include "testing/harness/pellark/held_dword.h"
#include "testing/harness/pellark/recording_starter.h"
#include "testing/harness/pellark/test_support.h"
#include "testing/harness/window/modal_call.h"
#include "testing/harness/window/window_capture.h"
#include "testing/harness/window/window_driver.h"

namespace pellark {
namespace {

constexpr wchar_t kPort[] = L"LPT1:";

common::UniqueModule Load(const wchar_t* name) {
  return common::UniqueModule(::LoadLibraryW((pellark_test::ProgramFolder() + name).c_str()));
}

// Posted, not sent, so the test does not wait for the dialog to handle it. The id goes into the
// low word, where DlgProc looks for it.
void Press(HWND dialog, int id) { ::PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }

TEST(EntryIconDialog, ShowsTheQuestionAndCyclesTheTrayPictures) {
  common::UniqueModule resources = Load(L"house_res_enu.dll");
  common::UniqueModule bitmaps = Load(L"house_bmp.dll");
  ASSERT_TRUE(resources && bitmaps);
  // Declared after the two modules, so it is destroyed before they are freed and the context is
  // not left pointing at an unloaded library.
  ModuleSourceScope sources(GetMonitorContext(), resources.get(), bitmaps.get());
  CEntryIconDlg dialog(nullptr);
  // DoModal returns only when the dialog ends, so it runs on the call's own thread while this one
  // looks at the window and answers it.
  window::ModalCall call([&] { return dialog.DoModal(); });
  // "#32770" is the window class of standard Windows dialogs. The thread id keeps the search from
  // finding a dialog of something else.
  HWND hwnd = window::FindTopWindow(L"#32770", nullptr, call.threadId());
  ASSERT_NE(hwnd, nullptr);
  ASSERT_TRUE(window::WaitUntil([&] { return window::IsShown(hwnd); }));
  EXPECT_EQ(window::TextOf(::GetDlgItem(hwnd, IDC_ENTRY_ICON_TEXT)),
            common::ResourceString(resources.get(), IDS_ENTRY_ICON_TEXT));
  EXPECT_FALSE(window::TextOf(::GetDlgItem(hwnd, IDC_ENTRY_ICON_TEXT)).empty());
  // Held as a reference, because the waits below poll it for changes made while the dialog runs.
  const PictureState& picture = dialog.Picture().State();
  EXPECT_EQ(picture.frames, (std::vector<int32_t>{IDB_TRAY_PREVIEW_0, IDB_TRAY_PREVIEW_HIDDEN}));
  EXPECT_TRUE(dialog.Picture().TimerRunning());
  // The picture changes once a second; the capture shows the first one.
  ASSERT_TRUE(window::WaitUntil([&] { return picture.bitmapId == IDB_TRAY_PREVIEW_HIDDEN; }));
  // Waiting for the second picture and then for the first again proves a whole cycle. It also
  // starts the capture just after a change, with most of a second left before the next one.
  ASSERT_TRUE(window::WaitUntil([&] { return picture.bitmapId == IDB_TRAY_PREVIEW_0; }));
  window::PumpMessagesFor(100);
  window::SaveCapture(window::CaptureClient(hwnd), "entry_icon_dialog");

  Press(hwnd, IDCANCEL);
  ASSERT_TRUE(call.Wait(window::kDefaultTimeoutMs));
  EXPECT_EQ(call.result(), IDCANCEL);

  // The same object is run a second time, so a finished run must leave nothing behind that stops
  // the next. This run checks the other answer.
  window::ModalCall again([&] { return dialog.DoModal(); });
  hwnd = window::FindTopWindow(L"#32770", nullptr, again.threadId());
  ASSERT_NE(hwnd, nullptr);
  Press(hwnd, IDOK);
  ASSERT_TRUE(again.Wait(window::kDefaultTimeoutMs));
  EXPECT_EQ(again.result(), IDOK);
}

// Follows one mutex through its life: free, taken, refused to a second taker, and free again after
// DeleteMutex.
TEST(EntryIconDialog, OneMutexPerPrinter) {
  const std::wstring printer = L"\\\\server\\" + pellark_test::UniqueName(L"EntryIcon");
  // The prefix "\\server\" is 9 characters long, so substr(9) is the unique part of the name,
  // which must come through unchanged.
  EXPECT_EQ(EntryIconMutexName(printer), L"ENTRY_ICON_DLG_MUOBJNAME_//server/" + printer.substr(9));
  EXPECT_FALSE(CEntryIconDlg::MultiEntryIconDlgCheck(printer));
  HANDLE first = nullptr;
  ASSERT_TRUE(CEntryIconDlg::CreateMutex(printer, &first));
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(CEntryIconDlg::MultiEntryIconDlgCheck(printer));
  // Starts as a non-null value so that the null expected below proves that a refused CreateMutex
  // clears its output.
  HANDLE second = reinterpret_cast<HANDLE>(1);
  EXPECT_FALSE(CEntryIconDlg::CreateMutex(printer, &second));
  EXPECT_EQ(second, nullptr);
  EXPECT_FALSE(CEntryIconDlg::MultiEntryIconDlgCheck(printer + L"x")) << "another printer is free";
  EXPECT_EQ(CEntryIconDlg::DeleteMutex(first), 1);
  EXPECT_EQ(CEntryIconDlg::DeleteMutex(nullptr), 0);
  // Fails if the refused second attempt or one of the checks had kept a handle open, since the
  // object lives as long as any handle to it.
  EXPECT_FALSE(CEntryIconDlg::MultiEntryIconDlgCheck(printer)) << "no handle was left behind";
  EXPECT_FALSE(CEntryIconDlg::CreateMutex(printer, nullptr));
}

// Runs for the first test printer; its record's "TrayIconEnable" starts at
// 1 and its Run value is away. The record's value comes back as it was: other
// programs' tests of the first printer expect its icon switched on.
class EntryIconRun : public ::testing::Test {
 protected:
  EntryIconRun() {
    ::SetEnvironmentVariableW(L"LAUNCH_LOG", nullptr);
    // A Run value left by an earlier, broken-off run would make the tests that expect none fail.
    CRegistryKey(HKEY_CURRENT_USER, kRunKeyPath, false, KEY_ALL_ACCESS).DeleteValue(RunName().c_str());
    std::wstring record;
    // 0 means that the printer's record was found. Without a record there is no value to hold, and
    // trayIcon_ stays null.
    if (GetTargetPrnKey(fixtures::kTestPrinterA, kTargetByPrinter, record) == 0) {
      trayIcon_ = std::make_unique<pellark_test::HeldDword>(record, L"TrayIconEnable", 1);
    }
  }
  ~EntryIconRun() override {
    DelOldIconRegFile(HKEY_CURRENT_USER, kRunKeyPath, RunName());
    CRegistryKey(HKEY_CURRENT_USER, kRunKeyPath, false, KEY_ALL_ACCESS).DeleteValue(RunName().c_str());
    // Each recorded start may have left a launch file, which is found again through its command
    // line. The body runs before the members are destroyed, so starter_ still has its lines here.
    for (const std::wstring& line : starter_.lines) {
      LaunchParamFile().Remove(LaunchFileOfCommandLine(line));
    }
  }
  static std::wstring RunName() { return RunValueName(fixtures::kTestPrinterA, kPort); }
  static std::wstring RunValue() {
    return CRegistryKey(HKEY_CURRENT_USER, kRunKeyPath, false).QueryString(RunName().c_str(), L"");
  }
  // 99 is the answer when the value is missing, so a missing value passes for neither 0 nor 1.
  static DWORD TrayIconEnable() {
    return CRegistryKey(HKEY_CURRENT_USER, GetMonitorContext().BaseInfo().CurrentUserKey.c_str(), false)
        .QueryDword(L"TrayIconEnable", 99);
  }
  // The printer is set in the context first, because the key written afterwards is taken from the
  // context's CurrentUserKey.
  static void EnableTrayIcon() {
    ASSERT_GE(GetMonitorContext().SetPrinterInformation(fixtures::kTestPrinterA, fixtures::kTestDriver, kPort,
                                                        fixtures::kTestModelW, L"", L"", nullptr),
              0);
    CRegistryKey(HKEY_CURRENT_USER, GetMonitorContext().BaseInfo().CurrentUserKey.c_str(), false, KEY_ALL_ACCESS)
        .SetDword(L"TrayIconEnable", 1);
  }
  // Runs the dialog for the first test printer and answers it with `button`.
  int RunAndAnswer(int button) {
    // The run blocks until the dialog is answered, so it gets its own thread and the answer is
    // given from this one.
    window::ModalCall call([] {
      return RunEntryIconDialog(fixtures::kTestPrinterA, fixtures::kTestDriver, kPort, fixtures::kTestModelW);
    });
    HWND hwnd = window::FindTopWindow(L"#32770", nullptr, call.threadId());
    // -100 means that no dialog appeared, -101 below that it did not end after the button. A
    // failed comparison then shows which step went wrong.
    if (!hwnd) return -100;
    window::WaitUntil([&] { return window::IsShown(hwnd); });
    EXPECT_TRUE(CEntryIconDlg::MultiEntryIconDlgCheck(fixtures::kTestPrinterA)) << "shown: its mutex is held";
    Press(hwnd, button);
    if (!call.Wait(window::kDefaultTimeoutMs)) return -101;
    return static_cast<int>(call.result());
  }

  // Must stay declared before starterOverride_, which refers to it: members are destroyed in
  // reverse order, so the override goes first. With it in place, starts are recorded in `lines`.
  pellark_test::RecordingStarter starter_;
  common::SeamSlot<ProcessStarter>::Override starterOverride_{ProcessStarterSeam(), starter_};
  std::unique_ptr<pellark_test::HeldDword> trayIcon_;
};

// Cancelling still counts as a completed run, so the result is kEntryIconRan. The refusal shows
// only in its effects: TrayIconEnable goes from 1 to 0, and there is no Run value and no start.
TEST_F(EntryIconRun, CancelledSwitchesTheTrayIconOff) {
  EnableTrayIcon();
  // Taken before the run so that it can be compared with the module the context holds afterwards.
  const HMODULE before = GetMonitorContext().GetResourceModule();
  EXPECT_EQ(RunAndAnswer(IDCANCEL), kEntryIconRan);
  EXPECT_EQ(TrayIconEnable(), 0u);
  EXPECT_TRUE(RunValue().empty());
  EXPECT_TRUE(starter_.lines.empty());
  EXPECT_FALSE(CEntryIconDlg::MultiEntryIconDlgCheck(fixtures::kTestPrinterA));
  // The context holds no library the run freed.
  EXPECT_EQ(GetMonitorContext().GetResourceModule(), before);
}

// The counterpart of cancelling: TrayIconEnable stays 1, and both the Run value and the single
// recorded command line carry the same switch.
TEST_F(EntryIconRun, ConfirmedEntersTheStartUpAndStartsTheAgent) {
  EnableTrayIcon();
  EXPECT_EQ(RunAndAnswer(IDOK), kEntryIconRan);
  EXPECT_EQ(TrayIconEnable(), 1u);
  EXPECT_NE(RunValue().find(L"/FU"), std::wstring::npos) << pellark_test::Narrow(RunValue());
  ASSERT_EQ(starter_.lines.size(), 1u);
  EXPECT_NE(starter_.lines[0].find(L"/FU"), std::wstring::npos);
}

TEST_F(EntryIconRun, NothingIsShownWhenAStepBeforeTheDialogFails) {
  EnableTrayIcon();
  // Stands in for a dialog shown elsewhere. It is held until all rows are done, so the first row
  // finds its printer taken.
  HANDLE held = nullptr;
  ASSERT_TRUE(CEntryIconDlg::CreateMutex(fixtures::kTestPrinterA, &held));
  struct Row {
    const char* name;
    const wchar_t* printer;
    const wchar_t* driver;
    const wchar_t* model;
  };
  const Row rows[] = {
      {"the dialog is shown elsewhere", fixtures::kTestPrinterA, fixtures::kTestDriver, fixtures::kTestModelW},
      {"no bitmap library", fixtures::kTestPrinterD, fixtures::kTestDriver2, fixtures::kTestModel2W},
      {"no printer name", L"", fixtures::kTestDriver, fixtures::kTestModelW},
      {"no model", fixtures::kTestPrinterA, fixtures::kTestDriver, L""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    window::ModalCall call([&] { return RunEntryIconDialog(row.printer, row.driver, kPort, row.model); });
    // No row presses a button. If a dialog did come up it would wait for an answer, and this wait
    // would run out and fail the test.
    ASSERT_TRUE(call.Wait(10000));
    EXPECT_EQ(call.result(), kEntryIconFailed);
  }
  CEntryIconDlg::DeleteMutex(held);
  EnableTrayIcon();
  EXPECT_EQ(TrayIconEnable(), 1u);
  // None of the failed runs may have reached the steps that follow a confirmed dialog.
  EXPECT_TRUE(RunValue().empty());
  EXPECT_TRUE(starter_.lines.empty());
}

}  // namespace
}  // namespace pellark
