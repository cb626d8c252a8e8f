// The dialog exports through pellark.dll under wine as a caller opens them,
// on the test printers and the house libraries: each dialog found on the
// screen, with no visible controls overlapping or outside its client area,
// captured whole for the golden images (whole_<dialog>_<form>_<language>),
// then cancelled.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "monitor/core/api/pellark_api.h"
#include "monitor/resources/resource_ids.h"
#include "testing/fixtures/printers/test_printers.h"
#include "testing/harness/pellark/fifth_driver.h"
#include "testing/harness/pellark/pellark_dll.h"
#include "testing/harness/pellark/test_support.h"
#include "testing/harness/window/layout_faults.h"
#include "testing/harness/window/modal_call.h"
#include "testing/harness/window/whole_window.h"
#include "testing/harness/window/window_capture.h"
#include "testing/harness/window/window_driver.h"

namespace {

// The dialog the call opened on its thread, checked and captured, then
// answered with `button`; the call's result.
INT_PTR CheckCaptureAndAnswer(window::ModalCall& call, const std::string& capture, int button) {
  HWND dialog = window::FindTopWindow(L"#32770", nullptr, call.threadId());
  EXPECT_NE(dialog, nullptr) << capture;
  if (!dialog) return -1;
  EXPECT_TRUE(window::WaitUntil([&] { return window::IsShown(dialog); }));
  const auto faults = window::FindLayoutFaults(dialog);
  EXPECT_TRUE(faults.empty()) << capture << "\n" << window::DescribeLayoutFaults(faults);
  EXPECT_FALSE(window::SaveCapture(window::CaptureWholeWindow(dialog), capture).empty()) << capture;
  ::PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), 0);
  EXPECT_TRUE(call.Wait(window::kDefaultTimeoutMs)) << capture;
  return call.result();
}

// The largest vertical step in the dialog from the top of control `from`
// down: between the tops of the visible controls that start there or below,
// one after another, and from the last one's foot to the client area's foot.
int LargestStepBelow(HWND dialog, int from) {
  RECT start{};
  ::GetWindowRect(::GetDlgItem(dialog, from), &start);
  std::vector<RECT> rows;
  for (HWND child = ::GetWindow(dialog, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
    RECT r{};
    ::GetWindowRect(child, &r);
    if (::IsWindowVisible(child) && r.top >= start.top) rows.push_back(r);
  }
  std::sort(rows.begin(), rows.end(), [](const RECT& a, const RECT& b) { return a.top < b.top; });
  RECT client{};
  ::GetClientRect(dialog, &client);
  ::MapWindowPoints(dialog, nullptr, reinterpret_cast<POINT*>(&client), 2);
  int largest = 0;
  for (size_t k = 1; k < rows.size(); ++k) largest = std::max(largest, static_cast<int>(rows[k].top - rows[k - 1].top));
  if (!rows.empty()) largest = std::max(largest, static_cast<int>(client.bottom - rows.back().bottom));
  return largest;
}

// The preferences in both forms, in both house languages: the notices form
// (100) for a driver that names neither a promotion library nor a site
// number, the form with the ink-order settings (101) once the profile gives
// a site number. The fifth test driver's data file is written for the call.
TEST(DialogExportsWindows, PreferencesThroughTheLibrary) {
  auto start = pellark_test::PellarkExport<pellark::PrStartPreferenceFn>("PrStartPreference");
  ASSERT_NE(start, nullptr);
  pellark_test::TempFolder folder;
  pellark_test::FifthDriverDataFile dataFile({});
  ASSERT_TRUE(dataFile.ok());
  struct Form {
    const char* name;
    bool siteNumber;
    int templateId;
  };
  const Form forms[] = {{"notices", false, IDD_PREFERENCES}, {"ink_order", true, IDD_PREFERENCES_INK_ORDER}};
  // The two profiles, written once before the calls.
  for (const Form& form : forms) {
    std::ofstream out(pellark_test::Narrow(folder.File(form.siteNumber ? L"SITE.INI" : L"NOSITE.INI")),
                      std::ios::binary | std::ios::trunc);
    out << "[Language]\r\nENU=9,1\r\n[ENU]\r\nResDll=RES_E.DLL\r\n[RKV-T100]\r\nTrayIconEnable=1\r\nITEMNUM=0\r\n"
        << (form.siteNumber ? "DurvanJpSiteNum=12\r\n" : "");
  }
  for (const char* language : {"enu", "deu"}) {
    for (const Form& form : forms) {
      const std::string capture = std::string("whole_preferences_") + form.name + "_" + language;
      SCOPED_TRACE(capture);
      const std::wstring profile = folder.File(form.siteNumber ? L"SITE.INI" : L"NOSITE.INI");
      const std::wstring resources =
          pellark_test::ProgramFolder() + L"house_res_" + std::wstring(language, language + 3) + L".dll";
      window::ModalCall call([&] {
        return static_cast<INT_PTR>(start(fixtures::kTestPrinterG, fixtures::kTestDriver5, L"FILE:",
                                          fixtures::kTestModelW, profile.c_str(), resources.c_str()));
      });
      HWND dialog = window::FindTopWindow(L"#32770", nullptr, call.threadId());
      ASSERT_NE(dialog, nullptr);
      // Its controls exist once it shows.
      EXPECT_TRUE(window::WaitUntil([&] { return window::IsShown(dialog); }));
      EXPECT_EQ(::GetDlgItem(dialog, IDC_PREF_IO_POPUP) != nullptr, form.templateId == IDD_PREFERENCES_INK_ORDER);
      if (form.templateId == IDD_PREFERENCES_INK_ORDER) {
        // The driver has no ink-order key: the offers' and the banner's
        // check boxes are hidden, and the rows below close up to the shared
        // printers' box, one row each, down to the buttons.
        EXPECT_FALSE(::IsWindowVisible(::GetDlgItem(dialog, IDC_PREF_IO_POPUP)));
        EXPECT_FALSE(::IsWindowVisible(::GetDlgItem(dialog, IDC_PREF_BANNER)));
        RECT row{0, 0, 0, 14};
        ::MapDialogRect(dialog, &row);
        EXPECT_LE(LargestStepBelow(dialog, IDC_PREF_SHARED), row.bottom) << "an empty row";
      }
      EXPECT_EQ(CheckCaptureAndAnswer(call, capture, IDCANCEL), 1) << "cancelled";
    }
  }
}

// The entry-icon question for the first test printer, whose model names the
// house libraries (English).
TEST(DialogExportsWindows, EntryIconQuestionThroughTheLibrary) {
  auto entry = pellark_test::PellarkExport<pellark::PrEntryIconDlgFn>("PrEntryIconDlg");
  ASSERT_NE(entry, nullptr);
  window::ModalCall call([&] {
    return static_cast<INT_PTR>(
        entry(fixtures::kTestPrinterA, fixtures::kTestDriver, L"LPT1:", fixtures::kTestModelW));
  });
  CheckCaptureAndAnswer(call, "whole_entry_icon_question_enu", IDCANCEL);  // "No"
}

}  // namespace
