// The status window through pellark.dll under wine as a caller opens it
// (PrStartView), on the first test printer, the simulated printer and the
// house libraries of both languages: the window shows the printer's state
// in the layout asked for, and from it the user reaches the versions (the
// system menu's item), the guide of the state (the trouble-shooting
// button) and the cartridges' details; as each of these closes, the control
// that had the focus has it again, and when a paper jam then hides it, the
// first open button takes it. Each window is checked for overlapping
// or outside controls and captured whole for the golden images
// (whole_start_view_, whole_version_, whole_guide_<language>); the status
// window then closes and the call ends.
#include <gtest/gtest.h>
#include <windows.h>
#include <winspool.h>

#include <string>
#include <vector>

#include "common/win32/resource_string.h"
#include "common/win32/unique_handle.h"
#include "monitor/core/api/pellark_api.h"
#include "monitor/resources/resource_ids.h"
#include "testing/fixtures/printers/test_printers.h"
#include "testing/harness/pellark/held_dword.h"
#include "testing/harness/pellark/held_machine_key.h"
#include "testing/harness/pellark/held_target_record.h"
#include "testing/harness/pellark/pellark_dll.h"
#include "testing/harness/pellark/sim_session.h"
#include "testing/harness/pellark/status_reply_builders.h"
#include "testing/harness/pellark/test_support.h"
#include "testing/harness/window/layout_faults.h"
#include "testing/harness/window/modal_call.h"
#include "testing/harness/window/thread_activation.h"
#include "testing/harness/window/whole_window.h"
#include "testing/harness/window/window_capture.h"
#include "testing/harness/window/window_driver.h"
#include "testing/harness/window/window_thread_call.h"

namespace pellark {
namespace {

constexpr wchar_t kPort[] = L"LPT1:";
// The window's first status comes after the local poll (5 s).
constexpr DWORD kStatusMs = 20000;
// Status 6 (a cover is open): title 3510, message 3010, trouble-shooting
// page 2 ("TSS002" in the profile's language section turns it on).
constexpr int kCoverOpenTitle = 3510;
constexpr int kCoverOpenMessage = 3010;

// The fixture model's printer on the local channels, saying `fields`.
sim::Scenario PrinterSaying(const std::string& fields) {
  sim::Scenario s;
  s.deviceId = std::string("MFG:NAVIR;CMD:KOLT,D4;MDL:") + fixtures::kTestModel + ";";
  s.channels = {{0x10000005, 0x0007}, {0x10000003, 0x0003}};
  s.status = test_replies::TextReply(fields + "\x0c");
  return s;
}
const char kCoverOpen[] = "ST:00;ER:04;";  // status 6
const char kReady[] = "ST:04;";            // status 1: the window offers Close
const char kPaperJam[] = "ST:00;ER:02;";   // status 34: no trouble-shooting page
constexpr int kReadyTitle = 3504;

// The first model's profile offers the guide's page of a cover open for the
// test: the status window reads it as it starts.
class GuidePageOffered {
 public:
  GuidePageOffered() {
    HANDLE printer = nullptr;
    if (!::OpenPrinterW(const_cast<wchar_t*>(fixtures::kTestPrinterA), &printer, nullptr)) return;
    DWORD needed = 0;
    ::GetPrinterDriverW(printer, nullptr, 3, nullptr, 0, &needed);
    std::vector<BYTE> buffer(needed + sizeof(DRIVER_INFO_3W));
    if (needed && ::GetPrinterDriverW(printer, nullptr, 3, buffer.data(), static_cast<DWORD>(buffer.size()), &needed)) {
      const std::wstring dataFile = reinterpret_cast<const DRIVER_INFO_3W*>(buffer.data())->pDataFile;
      profile_ = dataFile.substr(0, dataFile.rfind(L'\\') + 1) + fixtures::kInstallFolder + L"\\RKVPROF1.INI";
    }
    ::ClosePrinter(printer);
    if (::GetFileAttributesW(profile_.c_str()) == INVALID_FILE_ATTRIBUTES) profile_.clear();
    if (!profile_.empty()) ::WritePrivateProfileStringW(L"ENU", L"TSS002", L"1", profile_.c_str());
  }
  ~GuidePageOffered() {
    if (!profile_.empty()) ::WritePrivateProfileStringW(L"ENU", L"TSS002", nullptr, profile_.c_str());
  }
  GuidePageOffered(const GuidePageOffered&) = delete;
  GuidePageOffered& operator=(const GuidePageOffered&) = delete;
  bool ok() const { return !profile_.empty(); }

 private:
  std::wstring profile_;
};

// A dialog of the thread other than `besides`, once it shows.
HWND OtherDialog(DWORD thread, HWND besides) {
  HWND found = nullptr;
  window::WaitUntil([&] {
    struct Search {
      HWND besides;
      HWND found;
    } search{besides, nullptr};
    ::EnumThreadWindows(
        thread,
        [](HWND hwnd, LPARAM l) -> BOOL {
          auto* s = reinterpret_cast<Search*>(l);
          if (hwnd == s->besides || !::IsWindowVisible(hwnd) || window::ClassOf(hwnd) != L"#32770") return TRUE;
          s->found = hwnd;
          return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    found = search.found;
    return found != nullptr;
  });
  return found;
}

// Checks and captures the top-level window `top` under `capture`.
void CheckAndCapture(HWND top, const std::string& capture) {
  const auto faults = window::FindLayoutFaults(top);
  EXPECT_TRUE(faults.empty()) << capture << "\n" << window::DescribeLayoutFaults(faults);
  EXPECT_FALSE(window::SaveCapture(window::CaptureWholeWindow(top), capture).empty()) << capture;
}

// The dialog the status window opened, closed with `button`; the status
// window is the thread's own again.
void Close(DWORD thread, HWND status, const std::string& name, int button) {
  HWND dialog = OtherDialog(thread, status);
  ASSERT_NE(dialog, nullptr) << name;
  ::PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), 0);
  EXPECT_TRUE(window::WaitUntil([&] { return !::IsWindow(dialog); })) << name << " closes";
}

// The user's click on the status window's button `id`: the window comes to
// the front, the button takes the focus, then the window carries out its
// command.
void Click(HWND status, int id) {
  HWND button = ::GetDlgItem(status, id);
  ::SetForegroundWindow(status);
  window::WaitUntil([&] { return ::GetForegroundWindow() == status; });
  window::CallOnWindowThread(status, [&] {
    window::ThreadActivation active(status);
    ::SetFocus(button);
  });
  ::PostMessageW(status, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0);
}

// The dialog the status window opened, checked, captured and closed with
// `button`; the status window is the thread's own again.
void CaptureAndClose(DWORD thread, HWND status, const std::string& capture, int button) {
  HWND dialog = OtherDialog(thread, status);
  ASSERT_NE(dialog, nullptr) << capture;
  CheckAndCapture(dialog, capture);
  Close(thread, status, capture, button);
}

TEST(StatusWindowThroughTheLibrary, DetailWindowWithItsVersionsAndItsGuide) {
  auto start = pellark_test::PellarkExport<PrStartViewFn>("PrStartView");
  ASSERT_NE(start, nullptr);
  // The printer's record as the export's description of it makes it: the
  // test sets a value in it before the call.
  pellark_test::HeldTargetRecord record(fixtures::kTestPrinterA, kPort, fixtures::kTestModelW);
  ASSERT_FALSE(record.path().empty());
  // No tray icon to offer at the start.
  pellark_test::HeldDword noTrayIcon(record.path(), L"TrayIconEnable", 0);
  // The versions show the communication library's line once its
  // information key exists; without values in it the line is empty.
  pellark_test::HeldMachineKey bidiInfo(L"Software\\NAVIR", L"DUOAPIInfo");
  ASSERT_TRUE(bidiInfo.ok());
  GuidePageOffered guide;
  ASSERT_TRUE(guide.ok());
  pellark_test::SimSession printer(PrinterSaying(kCoverOpen));
  for (const char* language : {"enu", "deu"}) {
    SCOPED_TRACE(language);
    const std::wstring resources =
        pellark_test::ProgramFolder() + L"house_res_" + std::wstring(language, language + 3) + L".dll";
    common::UniqueModule texts(::LoadLibraryExW(resources.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE));
    ASSERT_TRUE(texts);
    window::ModalCall call([&] {
      return static_cast<INT_PTR>(start(kViewDetail, fixtures::kTestPrinterA, fixtures::kTestDriver, kPort,
                                        fixtures::kTestModelW, nullptr, resources.c_str(), nullptr, 0));
    });
    HWND status = window::FindTopWindow(L"#32770", nullptr, call.threadId(), kStatusMs);
    ASSERT_NE(status, nullptr);
    // The printer the caller named, its state in the caller's language, in
    // the detail layout.
    EXPECT_NE(window::TextOf(status).find(fixtures::kTestPrinterA), std::wstring::npos)
        << pellark_test::Narrow(window::TextOf(status));
    const std::wstring title = common::ResourceString(texts.get(), kCoverOpenTitle);
    const std::wstring message = common::ResourceString(texts.get(), kCoverOpenMessage);
    ASSERT_FALSE(title.empty());
    ASSERT_FALSE(message.empty());
    EXPECT_TRUE(window::WaitUntil(
        [&] { return window::TextOf(::GetDlgItem(status, IDC_STATUS_MESSAGE)) == message; }, kStatusMs))
        << pellark_test::Narrow(window::TextOf(::GetDlgItem(status, IDC_STATUS_MESSAGE)));
    EXPECT_EQ(window::TextOf(::GetDlgItem(status, IDC_STATUS_TITLE)), title);
    EXPECT_TRUE(window::IsShown(::GetDlgItem(status, IDC_STATUS_HELP))) << "the trouble-shooting button";
    CheckAndCapture(status, std::string("whole_start_view_detail_") + language);

    ::PostMessageW(status, WM_SYSCOMMAND, IDM_VERSION_FIRST, 0);
    CaptureAndClose(call.threadId(), status, std::string("whole_version_") + language, IDOK);
    Click(status, IDC_STATUS_HELP);
    CaptureAndClose(call.threadId(), status, std::string("whole_guide_") + language, IDC_GUIDE_CLOSE);
    EXPECT_EQ(window::FocusWhileActive(status), ::GetDlgItem(status, IDC_STATUS_HELP)) << "after the guide";
    Click(status, IDC_CHIP_BUTTON);
    Close(call.threadId(), status, "the cartridges' details", IDCANCEL);
    EXPECT_EQ(window::FocusWhileActive(status), ::GetDlgItem(status, IDC_CHIP_BUTTON)) << "after the details";

    // The guide open again, the focus back on "How to fix it" as it closes;
    // the printer then reports a paper jam, which hides that button: the
    // first open button takes the focus, and the keyboard works.
    Click(status, IDC_STATUS_HELP);
    ASSERT_NE(OtherDialog(call.threadId(), status), nullptr) << "the guide";
    printer.Use(PrinterSaying(kPaperJam));
    Close(call.threadId(), status, "the guide", IDC_GUIDE_CLOSE);
    EXPECT_TRUE(window::WaitUntil([&] { return !window::IsShown(::GetDlgItem(status, IDC_STATUS_HELP)); }, kStatusMs))
        << "the paper jam hides the trouble-shooting button";
    EXPECT_EQ(window::FocusWhileActive(status), ::GetDlgItem(status, IDOK)) << "after the paper jam";

    // The printer ready, the window offers Close, and the user presses it.
    printer.Use(PrinterSaying(kReady));
    const std::wstring ready = common::ResourceString(texts.get(), kReadyTitle);
    EXPECT_TRUE(window::WaitUntil(
        [&] { return window::TextOf(::GetDlgItem(status, IDC_STATUS_TITLE)) == ready; }, kStatusMs));
    ::PostMessageW(status, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    ASSERT_TRUE(call.Wait(10000)) << "the status window closes";
    EXPECT_EQ(call.result(), 0) << "the window ran";
    EXPECT_FALSE(::IsWindow(status));
    printer.Use(PrinterSaying(kCoverOpen));
  }
}

}  // namespace
}  // namespace pellark
