// The agent switch under wine: through the stand-in agent-control library
// (the reply ends the dialog long before its time limit), through the
// stand-in setup program in a folder with blanks (quoted, one path with or
// without the folder's final backslash), with neither (one timer step,
// result 0), without the template (no dialog) and without a resource
// library (nothing at all); the system menu cannot close it; golden image.
#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <string>

#include "monitor/core/agent_control/agent_control.h"
#include "monitor/core/registry/registry_key.h"
#include "monitor/resources/resource_ids.h"
#include "monitor/ui/dialogs/agent_wait/agent_wait_dialog.h"
#include "testing/fixtures/resource_library/resource_library_builder.h"
#include "testing/harness/pellark/call_log.h"
#include "testing/harness/pellark/test_support.h"
#include "testing/harness/window/modal_call.h"
#include "testing/harness/window/window_capture.h"
#include "testing/harness/window/window_driver.h"

namespace pellark {
namespace {

constexpr wchar_t kInfoKey[] = L"Software\\NAVIR\\DUOAPIInfo";
constexpr wchar_t kDriver[] = L"RKV Switch Driver";

class AgentValues : public AgentDriverValues {
 public:
  std::wstring dll;
  int32_t AgentType(const std::wstring&, const std::wstring&) override { return dll.empty() ? -1 : 1; }
  std::wstring ControlDll(const std::wstring&, const std::wstring&) override { return dll; }
};

class AgentSwitchWindow : public ::testing::Test {
 protected:
  AgentSwitchWindow() {
    ::SetEnvironmentVariableW(L"STANDIN_LOG", log_.path().c_str());
    SetInstallDir(nullptr);
  }
  ~AgentSwitchWindow() override {
    ::SetEnvironmentVariableW(L"STANDIN_LOG", nullptr);
    ::SetEnvironmentVariableW(L"STANDIN_SETUP_SILENT", nullptr);
    SetInstallDir(nullptr);
  }
  static void SetInstallDir(const wchar_t* folder) {
    CRegistryKey info(HKEY_LOCAL_MACHINE, kInfoKey, true, KEY_ALL_ACCESS);
    if (folder) {
      info.SetString(L"InstallDir", folder);
    } else {
      info.DeleteValue(L"InstallDir");
    }
  }
  static std::wstring Library(const wchar_t* name) { return fixtures::ProgramFolder() + name; }

  pellark_test::TempFolder folder_;
  pellark_test::CallLog log_{folder_.File(L"switch.log")};
  AgentValues values_;
  common::SeamSlot<AgentDriverValues>::Override valuesOverride_{AgentDriverValuesSeam(), values_};
};

TEST_F(AgentSwitchWindow, AgentControlReplyEndsTheWaitEarly) {
  values_.dll = Library(L"standin_agent_control.dll");
  CWaitDlg wait(kDriver, L"Switch Printer", Library(L"house_res_enu.dll"), nullptr);
  window::ModalCall call([&] { return wait.DoModal(1); });
  HWND dialog = window::FindTopWindow(L"#32770", nullptr, call.threadId());
  ASSERT_NE(dialog, nullptr);
  // Timed from the dialog's start, as its ten-second limit is.
  const auto start = std::chrono::steady_clock::now();
  ASSERT_TRUE(call.Wait(8000));
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(8));
  EXPECT_EQ(call.result(), 1);
  EXPECT_EQ(log_.Count("CheckSAgent"), 1u);  // install and start: checked first
  EXPECT_EQ(log_.Count("setup "), 0u);
}

// Neither an agent-control library nor a registered folder: the dialog
// shows for one timer step and ends with 0.
TEST_F(AgentSwitchWindow, NothingToSwitchWithEndsAfterOneStep) {
  CWaitDlg wait(kDriver, L"Switch Printer", Library(L"house_res_enu.dll"), nullptr);
  window::ModalCall call([&] { return wait.DoModal(1); });
  HWND dialog = window::FindTopWindow(L"#32770", nullptr, call.threadId());
  ASSERT_NE(dialog, nullptr);
  // Well before the ten-second limit a started switch would wait.
  ASSERT_TRUE(call.Wait(8000));
  EXPECT_EQ(call.result(), 0);
  EXPECT_TRUE(log_.Lines().empty());
}

TEST_F(AgentSwitchWindow, SetupProgramInAFolderWithBlanks) {
  const std::wstring programs = folder_.File(L"Bidi Setup");
  ASSERT_TRUE(::CreateDirectoryW(programs.c_str(), nullptr));
  ASSERT_TRUE(::CopyFileW(Library(L"duoapiset.exe").c_str(), (programs + L"\\duoapiset.exe").c_str(), FALSE));
  // A program that the unquoted line would start instead.
  ASSERT_TRUE(::CopyFileW(Library(L"duoapiset.exe").c_str(), folder_.File(L"Bidi.exe").c_str(), FALSE));
  for (const std::wstring& registered : {programs, programs + L"\\"}) {
    SCOPED_TRACE(pellark_test::Narrow(registered));
    ::DeleteFileW(log_.path().c_str());
    SetInstallDir(registered.c_str());
    for (int mode : {1, 0}) {
      CWaitDlg wait(Library(L"house_res_enu.dll"), nullptr);
      window::ModalCall call([&] { return wait.DoModal(mode); });
      HWND dialog = window::FindTopWindow(L"#32770", nullptr, call.threadId());
      ASSERT_NE(dialog, nullptr);
      // The program's reply ends it, or at the latest its ten-second limit.
      ASSERT_TRUE(call.Wait(window::kDefaultTimeoutMs));
      EXPECT_EQ(call.result(), 1);
      char window[32];
      std::snprintf(window, sizeof window, "/Ret=WM:%llx;40a", static_cast<unsigned long long>(
                                                                   reinterpret_cast<uintptr_t>(dialog)));
      const std::string program = pellark_test::Narrow(programs) + "\\duoapiset.exe";
      const std::string expected = "setup " + program + " :: \"" + program + "\" /Act=Ch " +
                                   "/DUOP=A:NC " + window + (mode ? "  /Agt=On" : "  /Agt=Off");
      ASSERT_TRUE(window::WaitUntil([&] { return log_.Count("setup ") == (mode ? 1u : 2u); }));
      EXPECT_EQ(log_.Lines().back(), expected);
    }
  }
}

// A resource library without the template: the switch runs without a
// dialog (so there is no window to reply to); no library: nothing runs.
TEST_F(AgentSwitchWindow, WithoutTemplateOrLibrary) {
  const std::wstring programs = folder_.File(L"bidi");
  ASSERT_TRUE(::CreateDirectoryW(programs.c_str(), nullptr));
  ASSERT_TRUE(::CopyFileW(Library(L"duoapiset.exe").c_str(), (programs + L"\\duoapiset.exe").c_str(), FALSE));
  SetInstallDir(programs.c_str());
  {
    CWaitDlg wait(Library(L"house_bmp.dll"), nullptr);
    EXPECT_EQ(wait.DoModal(1), 1);
    EXPECT_EQ(wait.hWnd, nullptr);
    ASSERT_TRUE(window::WaitUntil([&] { return log_.Count("setup ") == 1u; }));
    EXPECT_EQ(log_.Count("/Ret=WM:0;40a"), 1u);
  }
  CWaitDlg none(L"C:\\no\\such\\library.dll", nullptr);
  EXPECT_EQ(none.DoModal(1), 0);
  window::PumpMessagesFor(300);
  EXPECT_EQ(log_.Count("setup "), 1u);
}

// The system menu's close item is disabled and the minimise box gone; the
// dialog as the user sees it (golden image), held open by a silent setup
// program until its time limit would end it.
TEST_F(AgentSwitchWindow, SystemMenuCannotCloseIt) {
  const std::wstring programs = folder_.File(L"bidi");
  ASSERT_TRUE(::CreateDirectoryW(programs.c_str(), nullptr));
  ASSERT_TRUE(::CopyFileW(Library(L"duoapiset.exe").c_str(), (programs + L"\\duoapiset.exe").c_str(), FALSE));
  SetInstallDir(programs.c_str());
  ::SetEnvironmentVariableW(L"STANDIN_SETUP_SILENT", L"1");
  CWaitDlg wait(Library(L"house_res_enu.dll"), nullptr);
  window::ModalCall call([&] { return wait.DoModal(1); });
  HWND dialog = window::FindTopWindow(L"#32770", nullptr, call.threadId());
  ASSERT_NE(dialog, nullptr);
  // Looked at before the setup program starts its ten-second limit, which a
  // busy machine's start of that program may use up.
  ASSERT_TRUE(window::WaitUntil([&] { return window::IsShown(dialog); }));
  HMENU menu = ::GetSystemMenu(dialog, FALSE);
  ASSERT_NE(menu, nullptr);
  EXPECT_NE(::GetMenuState(menu, SC_CLOSE, MF_BYCOMMAND) & (MF_DISABLED | MF_GRAYED), 0u);
  EXPECT_EQ(::GetWindowLongPtrW(dialog, GWL_STYLE) & WS_MINIMIZEBOX, 0);
  EXPECT_EQ(window::TextOf(dialog), L"Monitoring preferences");
  // Its own text, not a sub-message of the status tables.
  EXPECT_EQ(window::TextOf(::GetDlgItem(dialog, IDC_AGENT_WAIT_TEXT)), L"Switching the status agent. Please wait...");
  window::SaveCapture(window::CaptureClient(dialog), "agent_wait_111");
  ASSERT_TRUE(window::WaitUntil([&] { return log_.Count("setup ") == 1u; }));
  ::PostMessageW(dialog, 0x40A, 0, 0);  // the reply that the silent program did not send
  ASSERT_TRUE(call.Wait(window::kDefaultTimeoutMs));
  EXPECT_EQ(call.result(), 1);
}

}  // namespace
}  // namespace pellark
