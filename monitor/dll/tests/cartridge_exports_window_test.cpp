// The cartridge exports through pellark.dll under wine as a caller opens
// them, in both house languages: the ink-order prompt (PrDurvanPopUp), the
// ink-package popup (PrPackagePopUp) and the genuine-cartridge check
// (PrCheckGenuineCartridgeW) with its wait dialog and its warning, each for
// a printer of the fifth test driver whose profile names the house library
// of the language. Each window is found on the call's thread, shows what
// the call asked for, has no visible controls overlapping or outside its
// client area, is captured whole for the golden images
// (whole_<window>_<language>) and is closed, and the call ends.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "monitor/core/api/pellark_api.h"
#include "monitor/core/registry/registry_key.h"
#include "monitor/core/targets/monitoring_target.h"
#include "monitor/resources/resource_ids.h"
#include "monitor/ui/dialogs/package_popup/package_popup_model.h"
#include "testing/fixtures/printers/test_printers.h"
#include "testing/harness/pellark/cartridge_replies.h"
#include "testing/harness/pellark/fifth_driver.h"
#include "testing/harness/pellark/pellark_dll.h"
#include "testing/harness/pellark/sim_session.h"
#include "testing/harness/pellark/test_support.h"
#include "testing/harness/window/layout_faults.h"
#include "testing/harness/window/modal_call.h"
#include "testing/harness/window/whole_window.h"
#include "testing/harness/window/window_capture.h"
#include "testing/harness/window/window_driver.h"
#include "testing/harness/window/window_thread_call.h"

namespace pellark {
namespace {

using namespace fixtures;

constexpr wchar_t kPort[] = L"LPT1:";
constexpr wchar_t kInk[] = L"2";

std::wstring ThisProgram() {
  wchar_t path[MAX_PATH] = {};
  ::GetModuleFileNameW(nullptr, path, MAX_PATH);
  return path;
}

// The fifth driver installed for one house language: a copy of the first
// model's profile whose language section names a copy of the house library
// (both in the first model's install folder under names of their own), the
// driver's data file naming that profile and the lines the ordering needs,
// and the driver's ordering key. Everything goes at the end.
class LanguageInstall {
 public:
  explicit LanguageInstall(const std::string& language) {
    const std::string tag = language.substr(0, 1);  // "e" or "d"
    const std::string profileName = "RKVPROF5" + tag + ".INI";
    dataFile_ = std::make_unique<pellark_test::FifthDriverDataFile>(
        std::vector<std::string>{
            "REGENTER=1,\"Profile\",DRIVERDIR+\"\\RKVTest1\\" + profileName + "\"",
            "REGENTER=1,\"DepExe\",\"" + pellark_test::Narrow(ThisProgram()) + "\"",
            "REGPATH=2,\"HKEY_LOCAL_MACHINE\\Software\\NAVIR\\RKV3\\Driver\\RKV Test Driver 5\\InkOrder\"",
            "REGENTER=2,\"InkTankType\",\"TANK-A\""},
        pellark_test::FifthDriverProfile::kNone);
    if (!dataFile_->ok()) return;
    const std::wstring& dataPath = dataFile_->path();
    const std::wstring install = dataPath.substr(0, dataPath.rfind(L'\\') + 1) + kInstallFolder + L"\\";
    profile_ = install + std::wstring(profileName.begin(), profileName.end());
    library_ = install + L"RKVRES5" + std::wstring(tag.begin(), tag.end()) + L".DLL";
    const std::wstring house =
        pellark_test::ProgramFolder() + L"house_res_" + std::wstring(language.begin(), language.end()) + L".dll";
    ok_ = ::CopyFileW((install + L"RKVPROF1.INI").c_str(), profile_.c_str(), FALSE) &&
          ::CopyFileW(house.c_str(), library_.c_str(), FALSE) &&
          ::WritePrivateProfileStringW(L"ENU", L"ResDll", library_.substr(install.size()).c_str(), profile_.c_str());
    CRegistryKey(HKEY_LOCAL_MACHINE, L"software\\NAVIR", false, KEY_ALL_ACCESS).RecurseDeleteKey(kOrderingKey);
    CRegistryKey ordering(HKEY_LOCAL_MACHINE, (std::wstring(L"software\\NAVIR\\") + kOrderingKey).c_str(), true,
                          KEY_ALL_ACCESS);
    ordering.SetString(L"INK_OrderURL", L"https://shop.example/");
  }
  ~LanguageInstall() {
    CRegistryKey(HKEY_LOCAL_MACHINE, L"software\\NAVIR", false, KEY_ALL_ACCESS).RecurseDeleteKey(kOrderingKey);
    dataFile_.reset();
    if (!profile_.empty()) ::DeleteFileW(profile_.c_str());
    // The status library may keep the copy loaded; it is overwritten next time.
    if (!library_.empty()) ::DeleteFileW(library_.c_str());
  }
  LanguageInstall(const LanguageInstall&) = delete;
  LanguageInstall& operator=(const LanguageInstall&) = delete;
  bool ok() const { return ok_; }

 private:
  static constexpr wchar_t kOrderingKey[] = L"RKV Test Driver 5 IO_URL";
  std::unique_ptr<pellark_test::FifthDriverDataFile> dataFile_;
  std::wstring profile_;
  std::wstring library_;
  bool ok_ = false;
};

// The call's dialog that holds control `id`, once it shows.
HWND DialogWith(const window::ModalCall& call, int id, DWORD timeoutMs = window::kDefaultTimeoutMs) {
  HWND found = nullptr;
  window::WaitUntil(
      [&] {
        struct Search {
          int id;
          HWND found;
        } search{id, nullptr};
        ::EnumThreadWindows(
            call.threadId(),
            [](HWND hwnd, LPARAM l) -> BOOL {
              auto* s = reinterpret_cast<Search*>(l);
              if (!::IsWindowVisible(hwnd) || !::GetDlgItem(hwnd, s->id)) return TRUE;
              s->found = hwnd;
              return FALSE;
            },
            reinterpret_cast<LPARAM>(&search));
        found = search.found;
        return found != nullptr;
      },
      timeoutMs);
  return found;
}

// The colour the screen shows at the start of a window's caption bar, just
// inside its frame, above the caption's text.
COLORREF CaptionStart(HWND top) {
  WINDOWINFO info{};
  info.cbSize = sizeof info;
  if (!::GetWindowInfo(top, &info)) return CLR_INVALID;
  HDC screen = ::GetDC(nullptr);
  const COLORREF colour = ::GetPixel(screen, info.rcWindow.left + static_cast<int>(info.cxWindowBorders) + 1,
                                     info.rcWindow.top + static_cast<int>(info.cyWindowBorders) + 1);
  ::ReleaseDC(nullptr, screen);
  return colour;
}

void CheckAndCapture(HWND top, const std::string& capture) {
  const auto faults = window::FindLayoutFaults(top);
  EXPECT_TRUE(faults.empty()) << capture << "\n" << window::DescribeLayoutFaults(faults);
  EXPECT_FALSE(window::SaveCapture(window::CaptureWholeWindow(top), capture).empty()) << capture;
}

class CartridgeExports : public ::testing::TestWithParam<const char*> {
 protected:
  std::string Language() const { return GetParam(); }
  std::string Capture(const char* window) const { return std::string("whole_") + window + "_" + Language(); }
};

// The ink-order prompt for the ink the caller names as running low.
TEST_P(CartridgeExports, InkOrderPrompt) {
  auto popUp = pellark_test::PellarkExport<PrDurvanPopUpFn>("PrDurvanPopUp");
  ASSERT_NE(popUp, nullptr);
  LanguageInstall install(Language());
  ASSERT_TRUE(install.ok());
  // Eight inks as the printing side reports them: the first at 3 % (below
  // the 5 % border), the others at half; their colour and ink codes.
  window::ModalCall call([&] {
    return static_cast<INT_PTR>(popUp(kTestPrinterG, kTestDriver5, kPort, kTestModelW, L"AUTO05",
                                      L"0332323232323232", L"0612010805020301", L"0715111006030401"));
  });
  HWND prompt = DialogWith(call, IDC_INKORDER_REMIND);
  ASSERT_NE(prompt, nullptr);
  // It opens as the window the user answers: in front, its caption lit.
  ASSERT_TRUE(window::CallOnWindowThread(prompt, [] {}));  // its start has run
  EXPECT_TRUE(window::WaitUntil([&] { return ::GetForegroundWindow() == prompt; }));
  EXPECT_TRUE(window::WaitUntil([&] { return CaptionStart(prompt) == ::GetSysColor(COLOR_ACTIVECAPTION); }))
      << std::hex << CaptionStart(prompt) << " against the active caption's " << ::GetSysColor(COLOR_ACTIVECAPTION)
      << " and the inactive one's " << ::GetSysColor(COLOR_INACTIVECAPTION);
  // The ink below the border is named with its cartridge (light magenta).
  EXPECT_NE(window::TextOf(::GetDlgItem(prompt, IDC_INKORDER_MESSAGE)).find(L"RK-107"), std::wstring::npos);
  CheckAndCapture(prompt, Capture("ink_order"));
  ::PostMessageW(prompt, WM_COMMAND, MAKEWPARAM(IDC_INKORDER_CANCEL, BN_CLICKED), 0);
  EXPECT_TRUE(call.Wait(10000));
  EXPECT_EQ(call.result(), 1);
}

// The package popup for an ink of the printer.
TEST_P(CartridgeExports, PackagePopup) {
  auto popUp = pellark_test::PellarkExport<PrPackagePopUpFn>("PrPackagePopUp");
  ASSERT_NE(popUp, nullptr);
  LanguageInstall install(Language());
  ASSERT_TRUE(install.ok());
  int kind = 0;
  std::wstring record;
  // The record is made even where the model's status library is missing
  // for its default values (the first model's install folder).
  EnsureMonitoringTarget(kTestPrinterG, kPort, kTestModelW, kind, record, nullptr);
  ASSERT_FALSE(record.empty());
  CRegistryKey(HKEY_CURRENT_USER, PackagePrinterKey(record).c_str(), true, KEY_ALL_ACCESS).SetDword(L"Disable", 0);
  CRegistryKey(HKEY_CURRENT_USER, PackageInkKey(record, kInk).c_str(), true, KEY_ALL_ACCESS).SetString(L"Color", L"C");
  window::ModalCall call([&] {
    return static_cast<INT_PTR>(popUp(kTestPrinterG, kTestDriver5, kPort, kTestModelW, kInk, L"LH"));
  });
  HWND popup = DialogWith(call, IDC_PACKAGE_CLOSE);
  ASSERT_NE(popup, nullptr);
  CheckAndCapture(popup, Capture("package_popup"));
  ::PostMessageW(popup, WM_COMMAND, MAKEWPARAM(IDC_PACKAGE_CLOSE, BN_CLICKED), 0);
  EXPECT_TRUE(call.Wait(10000));
  EXPECT_EQ(call.result(), 1);
  ::RegDeleteTreeW(HKEY_CURRENT_USER, record.c_str());
}

// A nine-ink printer of the test model whose chip in slot 3 is foreign.
sim::Scenario PrinterWithAForeignChip() {
  sim::Scenario s = sim::HealthyPrinter(kTestModel);
  s.channels = {{0x10000005, 0x0007}};
  s.status = test_replies::CartridgeStatus(9, test_replies::kNoWord, 0x1FF);
  for (int k = 0; k < kRecordSlots; ++k) {
    s.Set("reply.ii." + std::to_string(k), test_replies::ChipReply(k + 1, 24, 3, 4096, 1, k == 3 ? "REFILL" : "NAVIR"));
  }
  return s;
}

// The check's wait dialog, then its warning naming the foreign cartridge;
// the warning's OK ends the check with the cartridge's logo error.
TEST_P(CartridgeExports, GenuineCheckWaitsThenWarns) {
  auto check = pellark_test::PellarkExport<PrCheckGenuineCartridgeWFn>("PrCheckGenuineCartridgeW");
  ASSERT_NE(check, nullptr);
  LanguageInstall install(Language());
  ASSERT_TRUE(install.ok());
  pellark_test::SimSession session(PrinterWithAForeignChip());
  int32_t result[2] = {7, 7};
  GenuineDetail detail;
  std::memset(&detail, 0, sizeof(detail));
  uint32_t size = kGenuineDetailBytes;
  window::ModalCall call([&] { return static_cast<INT_PTR>(check(kTestPrinterG, result, &detail, &size)); });
  HWND wait = window::FindTopWindow(L"#32770", nullptr, call.threadId());
  ASSERT_NE(wait, nullptr) << "the wait dialog";
  HWND warning = DialogWith(call, IDC_CSICWR_OK, 30000);
  ASSERT_NE(warning, nullptr);
  // One cartridge named, in the first line.
  std::vector<std::wstring> lines;
  for (int k = 0; k < kRecordSlots; ++k) {
    HWND line = ::GetDlgItem(warning, IDC_CSICWR_INK_LINE0 + k);
    if (line && ::IsWindowVisible(line) && !window::TextOf(line).empty()) lines.push_back(window::TextOf(line));
  }
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find(L"RK-110"), std::wstring::npos) << "slot 3 holds the light black cartridge";
  CheckAndCapture(warning, Capture("genuine_warning"));
  ::PostMessageW(warning, WM_COMMAND, MAKEWPARAM(IDC_CSICWR_OK, BN_CLICKED), 0);
  ASSERT_TRUE(call.Wait(30000));
  EXPECT_EQ(call.result(), 0);
  EXPECT_EQ(detail.entry[3].LogoError != 0, true);
}

INSTANTIATE_TEST_SUITE_P(HouseLanguages, CartridgeExports, ::testing::Values("enu", "deu"));

}  // namespace
}  // namespace pellark
