// The version dialog under wine with the house library (golden image, Esc
// closing it) and the product-version reader on a library with a version
// resource, on one without, and on buffers too small for the text.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "common/win32/unique_handle.h"
#include "monitor/core/context/monitor_context.h"
#include "monitor/resources/resource_ids.h"
#include "monitor/ui/dialogs/version/version_dialog.h"
#include "testing/fixtures/printers/test_printers.h"
#include "testing/fixtures/resource_library/resource_library_builder.h"
#include "testing/harness/pellark/held_machine_key.h"
#include "testing/harness/window/dialog_key.h"
#include "testing/harness/window/modal_call.h"
#include "testing/harness/window/whole_window.h"
#include "testing/harness/window/window_capture.h"
#include "testing/harness/window/window_driver.h"

namespace pellark {
namespace {

using fixtures::kTestDriver;
using fixtures::kTestModelW;
using fixtures::kTestPrinterA;

TEST(FileProductVersion, ReadsTheFirstTranslationsString) {
  const std::wstring fixture = fixtures::ProgramFolder() + L"version_fixture.dll";
  wchar_t out[32];
  EXPECT_EQ(GetFileProductVersion(fixture.c_str(), out, 32), 1);
  EXPECT_STREQ(out, L"7.6.5 test");
  EXPECT_EQ(GetFileProductVersion(fixture.c_str(), out, 10), 0);  // 10 characters need 11
  EXPECT_STREQ(out, L"");
  EXPECT_EQ(GetFileProductVersion(fixture.c_str(), out, 11), 1);
  // No version resource, no file.
  const std::wstring noVersion = fixtures::ProgramFolder() + L"house_res_enu.dll";
  EXPECT_EQ(GetFileProductVersion(noVersion.c_str(), out, 32), 0);
  EXPECT_EQ(GetFileProductVersion(L"C:\\no\\such\\file.dll", out, 32), 0);
  EXPECT_EQ(GetFileProductVersion(nullptr, out, 32), 0);
}

// Our own files, read as the dialog reads them: the status library (whose
// own file gives the library's line) and the tray agent carry the build's
// version.
TEST(FileProductVersion, OurOwnFilesCarryTheBuildsVersion) {
  for (const wchar_t* name : {L"pellark.dll", L"morvane.EXE"}) {
    SCOPED_TRACE(testing::Message() << name);
    wchar_t out[32];
    EXPECT_EQ(GetFileProductVersion((fixtures::ProgramFolder() + name).c_str(), out, 32), 1);
    EXPECT_STREQ(out, PROJECT_FILE_VERSION_TEXT);
  }
}

// The test printer's dialog in both house languages: the pair shows when
// the system folder's library of the default name lacks the information
// export; the test printer names no status program and no driver program,
// and their lines say so; the test program has no version resource, so the
// status library's line keeps the template's (empty) text. The dialog
// whole as the screen shows it: version_104_test_printer_<lang>.
TEST(VersionWindow, TestPrinterLines) {
  // The communication library's line shows once its information key exists
  // (without values it shows empty).
  pellark_test::HeldMachineKey bidiInfo(L"Software\\NAVIR", L"DUOAPIInfo");
  ASSERT_TRUE(bidiInfo.ok());
  ASSERT_GE(GetMonitorContext().SetPrinterInformation(kTestPrinterA, kTestDriver, L"LPT1:", kTestModelW, L"", L"",
                                                      nullptr),
            0);
  const struct {
    const char* language;
    const wchar_t* caption;
    const wchar_t* notInstalled;
  } rows[] = {{"enu", L"Version information", L"not installed"},
              {"deu", L"Versionsinformationen", L"nicht installiert"}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.language);
    const std::string language = row.language;
    common::UniqueModule resources(::LoadLibraryW(
        (fixtures::ProgramFolder() + L"house_res_" + std::wstring(language.begin(), language.end()) + L".dll")
            .c_str()));
    ASSERT_TRUE(resources.get());
    CVersionDlg dialog(nullptr);
    dialog.hInstance = resources.get();
    window::ModalCall call([&] { return dialog.DoModal(); });
    HWND hwnd = window::FindTopWindow(L"#32770", row.caption, call.threadId());
    ASSERT_NE(hwnd, nullptr);
    ASSERT_TRUE(window::WaitUntil([&] { return window::IsShown(hwnd); }));
    wchar_t system[MAX_PATH] = {};
    ::GetSystemDirectoryW(system, MAX_PATH);
    common::UniqueModule bidi(::LoadLibraryW((std::wstring(system) + L"\\DUOAPI.DLL").c_str()));
    const bool pair = bidi && !::GetProcAddress(bidi.get(), "DUOGetEnvInfo");
    EXPECT_EQ(window::IsShown(::GetDlgItem(hwnd, IDC_VERSION_PAIR_FIRST)), pair);
    EXPECT_EQ(window::IsShown(::GetDlgItem(hwnd, IDC_VERSION_PAIR_SECOND)), pair);
    EXPECT_EQ(window::TextOf(::GetDlgItem(hwnd, IDC_VERSION_STATUS_PROGRAM)), row.notInstalled);
    EXPECT_TRUE(window::IsShown(::GetDlgItem(hwnd, IDC_VERSION_DRIVER_PROGRAM)));
    EXPECT_EQ(window::TextOf(::GetDlgItem(hwnd, IDC_VERSION_DRIVER_PROGRAM)), row.notInstalled);
    EXPECT_EQ(window::TextOf(::GetDlgItem(hwnd, IDC_VERSION_LIBRARY)), L"");
    EXPECT_EQ(window::IsShown(::GetDlgItem(hwnd, IDC_VERSION_BIDI)),
              window::IsShown(::GetDlgItem(hwnd, IDC_VERSION_BIDI_LABEL)));
    EXPECT_FALSE(window::SaveCapture(window::CaptureWholeWindow(hwnd), "version_104_test_printer_" + language).empty());
    ::SendMessageW(hwnd, WM_COMMAND, IDOK, 0);
    ASSERT_TRUE(call.Wait(window::kDefaultTimeoutMs));
    EXPECT_EQ(call.result(), IDOK);
  }
  GetMonitorContext().SetPrinterInformation(L"", L"", L"", L"", L"", L"", nullptr);
}

// Esc ends the dialog as its close box does (IDCANCEL).
TEST(VersionWindow, EscCloses) {
  ASSERT_GE(GetMonitorContext().SetPrinterInformation(kTestPrinterA, kTestDriver, L"LPT1:", kTestModelW, L"", L"",
                                                      nullptr),
            0);
  common::UniqueModule resources(::LoadLibraryW((fixtures::ProgramFolder() + L"house_res_enu.dll").c_str()));
  ASSERT_TRUE(resources.get());
  CVersionDlg dialog(nullptr);
  dialog.hInstance = resources.get();
  window::ModalCall call([&] { return dialog.DoModal(); });
  HWND hwnd = window::FindTopWindow(L"#32770", L"Version information", call.threadId());
  ASSERT_NE(hwnd, nullptr);
  ASSERT_TRUE(window::WaitUntil([&] { return window::IsShown(hwnd); }));
  EXPECT_TRUE(window::PressKeyInDialog(hwnd, ::GetDlgItem(hwnd, IDOK), VK_ESCAPE));
  if (call.Wait(window::kDefaultTimeoutMs)) {
    EXPECT_EQ(call.result(), IDCANCEL);
  } else {
    ADD_FAILURE() << "Esc left the dialog open";
    ::SendMessageW(hwnd, WM_COMMAND, IDOK, 0);
    ASSERT_TRUE(call.Wait(window::kDefaultTimeoutMs));
  }
  GetMonitorContext().SetPrinterInformation(L"", L"", L"", L"", L"", L"", nullptr);
}

}  // namespace
}  // namespace pellark
