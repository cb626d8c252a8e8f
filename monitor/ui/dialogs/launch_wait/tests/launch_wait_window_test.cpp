// The launch-wait dialog under wine with the launch logger as the utility
// program: the dialog never shows, keeps its caller until the program ends
// and hands the program its exact command line; a program that does not
// start, or names that would add arguments, end it at once.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "common/win32/library_loader.h"
#include "common/win32/unique_handle.h"
#include "monitor/core/context/monitor_context.h"
#include "monitor/ui/dialogs/launch_wait/launch_wait_dialog.h"
#include "testing/harness/pellark/test_support.h"
#include "testing/harness/window/modal_call.h"
#include "testing/harness/window/window_driver.h"

namespace pellark {
namespace {

// Runs the dialog against a logger program steered by two environment variables: where to write
// its command line, and which event holds it open. The dialog's CreateProcessW passes no
// environment block, so the child inherits this process's variables; they must be set before the
// dialog starts.
class LaunchWait : public ::testing::Test {
 protected:
  // The event is manual-reset and starts unset: once set it stays set, however late the program
  // comes to wait for it.
  LaunchWait()
      : resources_(::LoadLibraryW((pellark_test::ProgramFolder() + L"house_res_enu.dll").c_str())),
        log_(pellark_test::ProgramFolder() + pellark_test::UniqueName(L"launch_wait") + L".log"),
        holdName_(pellark_test::UniqueName(L"launch_wait_hold")),
        hold_(::CreateEventW(nullptr, TRUE, FALSE, holdName_.c_str())) {
    ::SetEnvironmentVariableW(L"LAUNCH_LOG", log_.c_str());
    ::SetEnvironmentVariableW(L"LAUNCH_HOLD", holdName_.c_str());
  }
  // Sets the event first, so that a program still held after a failed assertion can end before its
  // log is deleted.
  ~LaunchWait() override {
    ::SetEvent(hold_.get());
    ::SetEnvironmentVariableW(L"LAUNCH_LOG", nullptr);
    ::SetEnvironmentVariableW(L"LAUNCH_HOLD", nullptr);
    ::DeleteFileW(log_.c_str());
  }

  LaunchWaitParameters Parameters() const {
    return {pellark_test::ProgramFolder() + L"standin_launch_logger.exe", L"\\\\server\\Wide printer",
            L"RKV Test Driver", L"USB001:", L"RKV-T100", L"/U \"4\""};
  }
  // The log is read as 16-bit characters, two bytes each, so an odd last byte would be dropped.
  std::wstring Logged() const {
    const std::vector<uint8_t> bytes = pellark_test::ReadFileBytes(log_);
    return std::wstring(reinterpret_cast<const wchar_t*>(bytes.data()), bytes.size() / 2);
  }

  common::UniqueModule resources_;
  // Members are built in the order declared here: this scope needs resources_ loaded first, and
  // hold_ needs holdName_.
  ModuleSourceScope sources_{GetMonitorContext(), resources_.get(), nullptr};
  std::wstring log_;
  std::wstring holdName_;
  common::UniqueHandle hold_;
};

TEST_F(LaunchWait, InvisibleUntilTheProgramEnds) {
  ASSERT_TRUE(resources_);
  CLaunchWaitDlg dialog(nullptr);
  const LaunchWaitParameters p = Parameters();
  dialog.SetParameters(p.program, p.printer, p.driver, p.port, p.model, p.option);
  window::ModalCall call([&] { return dialog.DoModal(); });
  // The log appears only after the worker has started the program, so from here on the dialog has
  // its window.
  ASSERT_TRUE(window::WaitUntil([&] { return pellark_test::PathExists(log_); }, 10000));
  HWND shown = dialog.hWnd;
  ASSERT_NE(shown, nullptr);
  EXPECT_TRUE(::IsWindow(shown));
  // Asked to show itself, it stays hidden.
  ::ShowWindow(shown, SW_SHOW);
  ::SetWindowPos(shown, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_SHOWWINDOW);
  EXPECT_FALSE(::IsWindowVisible(shown));
  // A command does not end it.
  ::SendMessageW(shown, WM_COMMAND, IDCANCEL, 0);
  // Still running after 300 ms: WM_COMMAND is answered without EndDialog, and the program is still
  // held.
  EXPECT_FALSE(call.Wait(300));

  const std::wstring expected = L"\"" + p.program +
                                L"\" /P \"\\\\server\\Wide printer\" /D \"RKV Test Driver\" /O \"USB001:\" /M "
                                L"\"RKV-T100\" /U \"4\" /H \"" +
                                std::to_wstring(static_cast<int32_t>(reinterpret_cast<intptr_t>(shown))) + L"\"";
  // The handle is compared as a signed 32-bit decimal number, made the same way as the worker
  // makes it.
  EXPECT_EQ(Logged(), expected);

  ::SetEvent(hold_.get());
  // Setting the event lets the program end; the worker's wait then returns and its WM_CLOSE ends
  // the dialog with IDOK.
  ASSERT_TRUE(call.Wait(10000));
  EXPECT_EQ(call.result(), IDOK);
}

// The missing file fails in CreateProcessW, the other two rows already in building the command
// line. The worker sends WM_CLOSE in each case, so the caller gets IDOK just as after a normal
// run.
TEST_F(LaunchWait, WhatCannotStartEndsAtOnce) {
  ASSERT_TRUE(resources_);
  struct Row {
    const char* name;
    void (*spoil)(LaunchWaitParameters&);
  };
  const Row rows[] = {
      {"missing program", [](LaunchWaitParameters& p) { p.program += L".missing"; }},
      {"no program", [](LaunchWaitParameters& p) { p.program.clear(); }},
      {"a quote in the printer name", [](LaunchWaitParameters& p) { p.printer = L"P\" /X \"Y"; }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    LaunchWaitParameters p = Parameters();
    row.spoil(p);
    window::ModalCall call([&] { return RunLaunchWait(nullptr, p); });
    ASSERT_TRUE(call.Wait(10000));
    EXPECT_EQ(call.result(), IDOK);
    // No log means that no program was started.
    EXPECT_FALSE(pellark_test::PathExists(log_));
  }
}

TEST_F(LaunchWait, NoTemplateNoRun) {
  // Covers the fixture's own scope with the test program's module, which has no such template. The
  // dialog is not created, WM_INITDIALOG does not come and so no worker starts; the caller gets
  // -1.
  ModuleSourceScope none(GetMonitorContext(), ::GetModuleHandleW(nullptr), nullptr);
  window::ModalCall call([&] { return RunLaunchWait(nullptr, Parameters()); });
  ASSERT_TRUE(call.Wait(10000));
  EXPECT_EQ(call.result(), -1);
  EXPECT_FALSE(pellark_test::PathExists(log_));
}

}  // namespace
}  // namespace pellark
