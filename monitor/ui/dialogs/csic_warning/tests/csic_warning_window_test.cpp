// The cartridge warnings on the house library's templates: the failing
// slots' lines (also as the monitored printer's cartridge texts name them),
// Help only with the flag and the file, notices ending the warning with 16
// (a wait notice passed on unchanged), the style colours painted, and two
// of the four as the user sees them (golden images).
#include <gtest/gtest.h>
#include <windows.h>

#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "common/win32/unique_handle.h"
#include "monitor/core/context/monitor_context.h"
#include "monitor/core/progress/progress_meter.h"
#include "monitor/core/progress/progress_types.h"
#include "monitor/core/status_platform/win32_status_services.h"
#include "monitor/resources/resource_ids.h"
#include "monitor/ui/dialogs/csic_warning/csic_warning_dialog.h"
#include "testing/fixtures/printers/test_printers.h"
#include "testing/fixtures/resource_library/resource_library_builder.h"
#include "testing/harness/pellark/test_support.h"
#include "testing/harness/pellark/wait_notice_window.h"
#include "testing/harness/window/modal_call.h"
#include "testing/harness/window/status_template.h"
#include "testing/harness/window/window_capture.h"
#include "testing/harness/window/window_driver.h"

namespace pellark {
namespace {

constexpr DWORD kLongWait = 20000;
const uint32_t kSlots2And7[9] = {0, 0, 1, 0, 0, 0, 0, 1, 0};

// The house texts with a test's texts over them.
class OverlayTexts : public StatusTexts {
 public:
  std::map<int, std::wstring> over;
  bool LoadText(int id, std::wstring& out) const override {
    auto it = over.find(id);
    if (it == over.end()) return house_.LoadText(id, out);
    out = it->second;
    return true;
  }
  const void* FindPage(uint32_t type, int id) const override { return house_.FindPage(type, id); }

 private:
  Win32StatusTexts house_;
};

class RecordingShell : public WarningShell {
 public:
  std::vector<std::wstring> helps;
  std::vector<std::wstring> opened;
  void ShowHelp(const std::wstring& path, bool) override { helps.push_back(path); }
  void Open(HWND, const std::wstring& target) override { opened.push_back(target); }
};

using NotifyWindow = pellark_test::WaitNoticeWindow;

class CsicWarningWindow : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(house_.loaded()); }

  WarningSources Sources() {
    WarningSources s;
    s.texts = &texts_;
    s.slotText = [](int slot) {
      static const wchar_t* names[9] = {L"Black (B-110)",   L"Cyan (C-110)",   L"Magenta (M-110)",
                                        L"Yellow (Y-110)",  L"Light cyan (LC-110)", L"Light magenta (LM-110)",
                                        L"Grey (G-110)",    L"Matte black (MB-110)", L"Light grey (LG-110)"};
      return std::wstring(names[slot]);
    };
    s.installFolder = [this] { return folder_.path() + L"\\"; };
    return s;
  }
  // Opens `dialog` on a thread of its own; its window once it shows.
  HWND Open(CCsicFY06WrDlg& dialog, const uint32_t* flags, CProgressMeter* meter = nullptr, int helpFlag = 0) {
    modal_ = std::make_unique<window::ModalCall>([&dialog, flags, meter, helpFlag] {
      return dialog.DoModal(flags, meter, helpFlag);
    });
    HWND window = window::FindTopWindow(nullptr, L"Cartridge check", modal_->threadId());
    // The title comes first: wait until the texts are set and the warning
    // itself shows (its controls count as hidden until it does).
    const int last = dialog.Member().bodyCount == 4 ? IDC_CSICWR_BODY4 : IDC_CSICWR_BODY3;
    if (window && !window::WaitUntil([&] {
          return window::IsShown(window) && !window::TextOf(::GetDlgItem(window, last)).empty();
        }, kLongWait)) {
      return nullptr;
    }
    return window;
  }
  // Pumps meanwhile: the warning's owner may be a window of this thread.
  INT_PTR Finish() {
    EXPECT_TRUE(window::WaitUntil([&] { return modal_->Wait(0); }, kLongWait));
    const INT_PTR result = modal_->result();
    modal_.reset();
    return result;
  }
  static std::wstring Line(HWND dialog, int i) { return window::TextOf(::GetDlgItem(dialog, IDC_CSICWR_INK_LINE0 + i)); }

  window::HouseLibrariesInContext house_;
  OverlayTexts texts_;
  pellark_test::TempFolder folder_;
  RecordingShell shell_;
  common::SeamSlot<WarningShell>::Override shellOverride_{WarningShellSeam(), shell_};
  std::unique_ptr<window::ModalCall> modal_;
};

TEST_F(CsicWarningWindow, FirstMemberListsTheFailingSlots) {
  CCsicFY06WrDlg dialog(Sources());
  HWND window = Open(dialog, kSlots2And7);
  ASSERT_NE(nullptr, window);
  EXPECT_EQ(L"Magenta (M-110)", Line(window, 0));
  EXPECT_EQ(L"Matte black (MB-110)", Line(window, 1));
  for (int i = 2; i < 9; ++i) {
    EXPECT_EQ(L"", Line(window, i)) << i;
    EXPECT_TRUE(window::IsShown(::GetDlgItem(window, IDC_CSICWR_INK_LINE0 + i))) << "empty lines stay visible";
  }
  EXPECT_FALSE(window::IsShown(::GetDlgItem(window, IDC_CSICWR_HELP)));
  EXPECT_FALSE(window::IsShown(::GetDlgItem(window, IDC_CSICWR_HIDDEN)));
  ::RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  EXPECT_FALSE(window::SaveCapture(window::CaptureClient(window), "csic_warning_132").empty());
  ::PostMessageW(window, WM_COMMAND, IDC_CSICWR_OK, 0);
  EXPECT_EQ(IDOK, Finish());
}

// Without a test's slot texts the lines are the monitored printer's: the
// house library's cartridge names and its driver's type numbers, a line
// for each slot flagged.
TEST_F(CsicWarningWindow, LinesNameTheMonitoredPrintersCartridges) {
  CBaseInfo printer;
  printer.PrinterName = fixtures::kTestPrinterA;
  GetMonitorContext().ReplaceBaseInfo(printer);
  WarningSources sources = Sources();
  sources.slotText = nullptr;
  CCsicFY06WrDlg dialog(sources);
  const uint32_t flags[9] = {1, 0, 1, 1, 0, 0, 0, 1, 1};
  HWND window = Open(dialog, flags);
  GetMonitorContext().ReplaceBaseInfo(CBaseInfo());
  ASSERT_NE(nullptr, window);
  const wchar_t* lines[9] = {L"Light magenta cartridge RK-107", L"Matte black cartridge RK-111",
                             L"Light black cartridge RK-110/RK-110X/RK-110L", L"Photo black cartridge RK-109",
                             L"Yellow cartridge RK-105/RK-105X"};
  for (int i = 0; i < 9; ++i) EXPECT_EQ(std::wstring(lines[i] ? lines[i] : L""), Line(window, i)) << i;
  ::PostMessageW(window, WM_COMMAND, IDC_CSICWR_OK, 0);
  EXPECT_EQ(IDOK, Finish());
}

TEST_F(CsicWarningWindow, FourthMemberWithItsStyleAndHowToBuy) {
  CCsicFY06WrDlg4 dialog(Sources());
  const uint32_t flags[9] = {1, 0, 0, 1, 0, 0, 0, 0, 0};
  HWND window = Open(dialog, flags);
  ASSERT_NE(nullptr, window);
  HWND buy = ::GetDlgItem(window, IDC_CSICWR_HOWTOBUY);
  EXPECT_TRUE(window::IsShown(buy));
  EXPECT_TRUE(window::IsShown(::GetDlgItem(window, IDC_CSICWR_BODY4)));
  ::RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  EXPECT_FALSE(window::SaveCapture(window::CaptureClient(window), "csic_warning_135").empty());
  ::SendMessageW(window, WM_COMMAND, IDC_CSICWR_HOWTOBUY, 0);
  ::PostMessageW(window, WM_COMMAND, IDCANCEL, 0);
  EXPECT_EQ(IDCANCEL, Finish());
  EXPECT_EQ(std::vector<std::wstring>{L"https://www.example.com/cartridges"}, shell_.opened);
}

// Help shows only with the help flag and an existing file; it opens the
// file in the driver's installation folder.
TEST_F(CsicWarningWindow, HelpOnlyWithFlagAndFile) {
  texts_.over[IDS_CSICWR1_HELP_NAME] = L"cartridges.chm";
  const std::wstring helpFile = folder_.File(L"cartridges.chm");
  const struct {
    const char* name;
    int helpFlag;
    bool fileExists;
    bool shown;
  } rows[] = {
      {"flag and file", 1, true, true},
      {"flag 0, file there", 0, true, false},
      {"flag, no file", 1, false, false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    ::DeleteFileW(helpFile.c_str());
    if (row.fileExists) std::ofstream(pellark_test::Narrow(helpFile)) << "help";
    shell_.helps.clear();
    CCsicFY06WrDlg dialog(Sources());
    HWND window = Open(dialog, kSlots2And7, nullptr, row.helpFlag);
    ASSERT_NE(nullptr, window);
    EXPECT_EQ(row.shown, window::IsShown(::GetDlgItem(window, IDC_CSICWR_HELP)));
    if (row.shown) {
      ::SendMessageW(window, WM_COMMAND, IDC_CSICWR_HELP, 0);
      EXPECT_EQ(std::vector<std::wstring>{helpFile}, shell_.helps);
    }
    ::PostMessageW(window, WM_CLOSE, 0, 0);
    EXPECT_EQ(IDCANCEL, Finish());
  }
}

// A wait notice reaches the notify window unchanged and the warning ends
// with 16; a progress notice ends it with 16 and forwards nothing.
TEST_F(CsicWarningWindow, NoticesEndTheWarningWith16) {
  const struct {
    const char* name;
    UINT message;
    size_t forwarded;
  } rows[] = {{"wait notice", WM_PROGRESSIF_WAIT, 1}, {"progress notice", WM_PROGRESSIF_STATUS, 0}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    NotifyWindow notify;
    CCsicFY06WrDlg2 dialog(Sources());
    dialog.hNotifyWnd = notify.hwnd();
    HWND window = Open(dialog, kSlots2And7);
    ASSERT_NE(nullptr, window);
    ::PostMessageW(window, row.message, 0x55, 0x1234);
    ::PostMessageW(window, WM_PROGRESSIF_WAIT, 0x66, 0x1234);  // queued behind: changes nothing
    EXPECT_EQ(16, Finish());
    window::PumpMessagesFor(50);
    ASSERT_EQ(row.forwarded, notify.waits.size());
    if (row.forwarded) {
      EXPECT_EQ(0x55u, notify.waits[0].wParam);
      EXPECT_EQ(0x1234, notify.waits[0].lParam);
    }
  }
}

// With a meter that holds no wait reason the warning ends at once with 16
// and the meter's notice window is its own again.
TEST_F(CsicWarningWindow, NoWaitReasonEndsAtOnce) {
  NotifyWindow notify;
  CProgressMeter meter;
  meter.SetNotifyInfo(1, reinterpret_cast<uintptr_t>(notify.hwnd()));
  CCsicFY06WrDlg dialog(Sources());
  EXPECT_EQ(16, dialog.DoModal(kSlots2And7, &meter, 0));
  uintptr_t notice = 0;
  meter.GetNotifyInfo(1, &notice);
  EXPECT_EQ(notify.hwnd(), reinterpret_cast<HWND>(notice));
}

// The background text is a COLORREF: hexadecimal FF0000 is blue.
TEST_F(CsicWarningWindow, BackgroundTextFF0000PaintsBlue) {
  texts_.over[IDS_CSICWR1_BACKGROUND] = L"FF0000";
  CCsicFY06WrDlg dialog(Sources());
  HWND window = Open(dialog, kSlots2And7);
  ASSERT_NE(nullptr, window);
  ::RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  const window::RgbImage image = window::CaptureClient(window);
  ASSERT_GT(image.width, 10);
  // A point between the heading and the buttons' row, left of the lines.
  const size_t at = (static_cast<size_t>(image.height / 2) * image.width + 10) * 3;
  EXPECT_EQ(0, image.rgb[at]);
  EXPECT_EQ(0, image.rgb[at + 1]);
  EXPECT_EQ(255, image.rgb[at + 2]);
  ::PostMessageW(window, WM_COMMAND, IDCANCEL, 0);
  EXPECT_EQ(IDCANCEL, Finish());
}

}  // namespace
}  // namespace pellark
