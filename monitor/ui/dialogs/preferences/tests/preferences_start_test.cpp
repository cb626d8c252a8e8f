// StatusMonitorSetting under wine on the fifth test driver, whose data file
// names (or not) a promotion library: the form it opens for each case of the
// choice, cancelled; and confirmed with the tray icon on, the agent's
// start-up entry and start.
#include <gtest/gtest.h>
#include <windows.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "monitor/core/registry/registry_key.h"
#include "monitor/core/tray_install/startup_entry.h"
#include "monitor/resources/resource_ids.h"
#include "monitor/ui/dialogs/preferences/preferences_platform.h"
#include "monitor/ui/dialogs/preferences/preferences_start.h"
#include "testing/fixtures/printers/test_printers.h"
#include "testing/harness/pellark/fifth_driver.h"
#include "testing/harness/pellark/recording_starter.h"
#include "testing/harness/pellark/test_support.h"
#include "testing/harness/window/modal_call.h"
#include "testing/harness/window/window_driver.h"

namespace pellark {
namespace {

// The same port goes into the call under test and into RunValueName, so the start-up value that is
// checked and removed is the one the call writes.
constexpr wchar_t kPort[] = L"FILE:";

// Answers every notice at once, since a real box would hold the dialog's thread with nobody to
// press its button.
class NoNotices : public NoticeBox {
 public:
  int Show(HWND, const std::wstring&, const std::wstring&, UINT) override { return IDOK; }
};

// With -2, which stands for no service manager, opening the form leaves the monitoring service
// alone, so no service line reaches starter_.
class NoServiceManager : public ServiceStateQuery {
 public:
  int State(const std::wstring&) override { return -2; }
};

class PreferencesStart : public ::testing::Test {
 protected:
  ~PreferencesStart() override {
    // Runs even when a test stops early at a failed assertion, so the entry does not stay in the
    // user's real Run key.
    CRegistryKey(HKEY_CURRENT_USER, kRunKeyPath, false, KEY_ALL_ACCESS)
        .DeleteValue(RunValueName(fixtures::kTestPrinterG, kPort).c_str());
  }
  std::wstring Profile(bool siteNumber) {
    const std::wstring path = folder_.File(siteNumber ? L"SITE.INI" : L"NOSITE.INI");
    std::ofstream out(pellark_test::Narrow(path), std::ios::binary | std::ios::trunc);
    // The model's section comes last because the site number appended below has to fall inside it.
    out << "[Language]\r\nENU=9,1\r\n[ENU]\r\nResDll=RES_E.DLL\r\n[RKV-T100]\r\nTrayIconEnable=1\r\nITEMNUM=0\r\n"
        << (siteNumber ? "DurvanJpSiteNum=12\r\n" : "");
    return path;
  }
  // Runs it and answers the dialog with `button` (with the tray icon
  // switched on first when `trayOn`); whether the dialog was the ink-order
  // form, and the result.
  bool Run(const std::wstring& profile, int button, int& result, bool trayOn = false) {
    window::ModalCall call([&] {
      return StatusMonitorSetting(fixtures::kTestPrinterG, fixtures::kTestDriver5, kPort, fixtures::kTestModelW,
                                  profile, pellark_test::ProgramFolder() + L"house_res_enu.dll");
    });
    // The search is limited to the call's own thread, so another process's dialog of the same
    // standard class is not taken for this one.
    HWND dialog = window::FindTopWindow(L"#32770", nullptr, call.threadId());
    EXPECT_NE(dialog, nullptr);
    if (!dialog) return false;
    window::WaitUntil([&] { return window::IsShown(dialog); });
    // Asks whether the control exists, not whether it shows: the ink-order form hides this box
    // when the driver has no ink-order key.
    const bool inkOrder = ::GetDlgItem(dialog, IDC_PREF_IO_POPUP) != nullptr;
    HWND tray = ::GetDlgItem(dialog, IDC_PREF_TRAY_SHOW);
    // BM_CLICK toggles, so a box already ticked must be left alone. The send returns only after
    // the dialog has handled it, before the button is posted.
    if (trayOn && ::SendMessageW(tray, BM_GETCHECK, 0, 0) != BST_CHECKED) ::SendMessageW(tray, BM_CLICK, 0, 0);
    ::PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), 0);
    // The result may be read only once the call has ended, and the button was posted so that this
    // wait, with its time limit, covers the closing.
    EXPECT_TRUE(call.Wait(window::kDefaultTimeoutMs));
    result = static_cast<int>(call.result());
    return inkOrder;
  }

  pellark_test::TempFolder folder_;
  NoNotices notices_;
  NoServiceManager service_;
  pellark_test::RecordingStarter starter_;
  common::SeamSlot<NoticeBox>::Override noticeOverride_{NoticeBoxSeam(), notices_};
  common::SeamSlot<ServiceStateQuery>::Override serviceOverride_{ServiceStateSeam(), service_};
  common::SeamSlot<ProcessStarter>::Override starterOverride_{ProcessStarterSeam(), starter_};
};

TEST_F(PreferencesStart, TheFormTheDriverAndModelCallFor) {
  struct Row {
    const char* name;
    std::vector<std::string> dataLines;
    bool siteNumber;
    bool inkOrder;
  };
  // A named library decides alone: the first row has site number 12 but its library is missing, so
  // the plain form opens. The site number counts only when no library is named, as the last two
  // rows show.
  const Row rows[] = {
      {"promotion library missing, site number set", {"REGENTER=1,\"SMRT_DURVAN\",\"C:\\NOSUCH\\PROMO.DLL\""},
       true, false},
      {"promotion library present", {"REGENTER=1,\"SMRT_DURVAN\",DRIVERDIR+\"\\RKVTest1\\RKVPROF1.INI\""}, false,
       true},
      {"no promotion library, site number set", {}, true, true},
      {"neither", {}, false, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    pellark_test::FifthDriverDataFile dataFile(row.dataLines);
    ASSERT_TRUE(dataFile.ok());
    int result = 0;
    EXPECT_EQ(Run(Profile(row.siteNumber), IDCANCEL, result), row.inkOrder);
    EXPECT_EQ(result, kPreferencesCancelled);
  }
  // starter_ is not cleared between rows, so this one check covers all four cancelled runs.
  EXPECT_TRUE(starter_.lines.empty());
}

TEST_F(PreferencesStart, ConfirmedWithTheTrayIconOnEntersTheStartUp) {
  pellark_test::FifthDriverDataFile dataFile({});
  ASSERT_TRUE(dataFile.ok());
  int result = 0;
  Run(Profile(false), IDOK, result, true);
  EXPECT_EQ(result, kPreferencesConfirmed);
  // A missing value reads as empty text, which makes the search below fail.
  const std::wstring run = CRegistryKey(HKEY_CURRENT_USER, kRunKeyPath, false)
                               .QueryString(RunValueName(fixtures::kTestPrinterG, kPort).c_str(), L"");
  EXPECT_NE(run.find(L"/FU"), std::wstring::npos);
  DelOldIconRegFile(HKEY_CURRENT_USER, kRunKeyPath, RunValueName(fixtures::kTestPrinterG, kPort));
}

TEST_F(PreferencesStart, NoResourceLibraryNoDialog) {
  pellark_test::FifthDriverDataFile dataFile({});
  ASSERT_TRUE(dataFile.ok());
  // Called directly, without ModalCall, because no dialog should open; if one did, the test would
  // block here.
  EXPECT_EQ(StatusMonitorSetting(fixtures::kTestPrinterG, fixtures::kTestDriver5, kPort, fixtures::kTestModelW,
                                 Profile(false), folder_.File(L"NOSUCH.DLL")),
            kPreferencesNotBuilt);
}

}  // namespace
}  // namespace pellark
