#include <gtest/gtest.h>

#include <windows.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "monitor/core/registry/registry_key.h"
#include "monitor/tray/app/tests/agent_process.h"
#include "monitor/tray/entry/command_file.h"
#include "monitor/tray/frame/tests/menu_test_printer.h"
#include "monitor/tray/frame/tests/test_frame.h"
#include "testing/fixtures/printers/test_printers.h"
#include "testing/harness/pellark/test_support.h"
#include "testing/harness/window/window_driver.h"

namespace quillon {
namespace {

using quillon_test::AgentProcess;
using quillon_test::BinFolder;
using quillon_test::MenuTestPrinter;

constexpr DWORD kWaitMs = 15000;
// Icon 700 of the house library.
constexpr COLORREF kIconGreen = RGB(0x2e, 0x7d, 0x32);

// What the notification area sends the icon's window for a click on the
// icon: the agent's callback message with the icon's id and one mouse
// message each, as notices that do not wait for the agent. The cursor is
// put on the icon first, where the agent opens its menu.
void NotifyIconClick(HWND tray, POINT icon, std::initializer_list<UINT> mouseMessages) {
  ::SetCursorPos(icon.x, icon.y);
  for (UINT mouseMessage : mouseMessages) {
    ::SendNotifyMessageW(tray, WM_TRAYICON_NOTIFY, 0, static_cast<LPARAM>(mouseMessage));
  }
}

void RightClick(HWND tray, POINT icon) { NotifyIconClick(tray, icon, {WM_RBUTTONDOWN, WM_RBUTTONUP}); }

// A right-click on the icon where the notification area shows it: the
// window there gets the mouse messages and tells the icon's window in the
// message the icon was registered with.
void RightClickOnTheScreen(POINT icon) {
  ::SetCursorPos(icon.x, icon.y);
  const HWND area = ::WindowFromPoint(icon);
  POINT client = icon;
  ::ScreenToClient(area, &client);
  const LPARAM at = MAKELPARAM(client.x, client.y);
  ::PostMessageW(area, WM_MOUSEMOVE, 0, at);
  ::PostMessageW(area, WM_RBUTTONDOWN, MK_RBUTTON, at);
  ::PostMessageW(area, WM_RBUTTONUP, 0, at);
}

void DoubleClick(HWND tray, POINT icon) {
  NotifyIconClick(tray, icon, {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP});
}

void Keys(const std::vector<WORD>& keys, bool down) {
  for (WORD key : keys) {
    INPUT input = {};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = key;
    input.ki.dwFlags = down ? 0 : KEYEVENTF_KEYUP;
    ::SendInput(1, &input, sizeof(INPUT));
  }
}

HWND ShownPopup(DWORD timeoutMs) {
  HWND popup = nullptr;
  window::WaitUntil(
      [&] {
        popup = quillon_test::VisiblePopup();
        return popup != nullptr;
      },
      timeoutMs);
  return popup;
}

// Chooses the item `downs` steps from the top of the shown popup.
void Choose(HWND popup, int downs) {
  for (int i = 0; i < downs; ++i) {
    window::PostKeyDown(popup, VK_DOWN);
    window::PostKeyUp(popup, VK_DOWN);
  }
  window::PostKeyDown(popup, VK_RETURN);
  window::PostKeyUp(popup, VK_RETURN);
}

std::wstring Utf16(const std::vector<uint8_t>& bytes) {
  std::wstring text;
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) text.push_back(static_cast<wchar_t>(bytes[i] | (bytes[i + 1] << 8)));
  return text;
}

std::vector<uint8_t> Utf16Bytes(const std::wstring& text) {
  std::vector<uint8_t> bytes;
  for (wchar_t c : text) {
    bytes.push_back(static_cast<uint8_t>(c & 0xFF));
    bytes.push_back(static_cast<uint8_t>(c >> 8));
  }
  return bytes;
}

// The launch logger's record of one start: its command line and a copy of
// the command file it was handed.
class LaunchLog {
 public:
  LaunchLog() : path_(BinFolder() + pellark_test::UniqueName(L"launch") + L".log") {
    ::SetEnvironmentVariableW(L"LAUNCH_LOG", path_.c_str());
  }
  ~LaunchLog() {
    Clear();
    ::SetEnvironmentVariableW(L"LAUNCH_LOG", nullptr);
  }
  void Clear() {
    ::DeleteFileW(path_.c_str());
    ::DeleteFileW((path_ + L".param").c_str());
  }
  bool Wait() {
    return window::WaitUntil([&] { return ::GetFileAttributesW(path_.c_str()) != INVALID_FILE_ATTRIBUTES; }, kWaitMs);
  }
  std::wstring CommandLine() const { return Utf16(pellark_test::ReadFileBytes(path_)); }
  std::vector<uint8_t> CommandFile() const { return pellark_test::ReadFileBytes(path_ + L".param"); }

 private:
  std::wstring path_;
};

class RunValue {
 public:
  explicit RunValue(const std::wstring& name) : name_(name) {
    pellark::CRegistryKey(HKEY_CURRENT_USER, kRunKeyPath, true).SetString(name.c_str(), L"agent.exe");
  }
  ~RunValue() { pellark::CRegistryKey(HKEY_CURRENT_USER, kRunKeyPath, false, KEY_ALL_ACCESS).DeleteValue(name_.c_str()); }
  bool Kept() const {
    pellark::CRegistryKey run(HKEY_CURRENT_USER, kRunKeyPath, false, KEY_READ);
    return ::RegQueryValueExW(run.Handle(), name_.c_str(), nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
  }

 private:
  std::wstring name_;
};

TEST(TrayAgentMenu, ClicksAndKeysReachTheCommands) {
  const std::wstring logger = BinFolder() + L"standin_launch_logger.exe";
  // The second test model's install folder holds the house library.
  MenuTestPrinter printer(
      [&](const std::wstring& directory) {
        return quillon_test::Values{{L"InstallPath", directory + L"\\" + fixtures::kInstallFolder2},
                                    {L"K_SRUN", logger}};
      },
      {{L"930", logger + L" /a"}},
      L"TrayIconEnable=1\r\nTrayIconSelected=0\r\n\r\n[Language]\r\nENU=9,1\r\n\r\n[ENU]\r\nResDll=RKVRES_E.DLL\r\n",
      fixtures::kInstallFolder2);
  ASSERT_TRUE(printer.Ready());
  RunValue run(printer.Printer());
  LaunchLog launches;
  AgentProcess agent(L"/P \"" + printer.Printer() + L"\"");
  const HWND tray = agent.TrayWindow(kWaitMs);
  ASSERT_NE(tray, nullptr);
  POINT icon = {-1, -1};
  ASSERT_TRUE(window::WaitUntil(
      [&] {
        icon = quillon_test::TrayPixel(kIconGreen);
        return icon.x >= 0;
      },
      kWaitMs));

  const std::wstring quotedLogger = L"\"" + logger + L"\" /FU \"";
  const std::wstring statusLines = L"/P" + std::to_wstring(printer.Printer().size()) + L" \"" + printer.Printer() +
                                   L"\"\n/O5 \"FILE:\"\n/M8 \"RKV-T200\"\n";
  struct Row {
    const char* what;
    bool doubleClick;
    int downs;
    std::wstring fileText;
    bool onTheScreen = false;  // clicked where the notification area shows the icon
  } rows[] = {
      {"right-click, first item", false, 1, statusLines},
      {"right-click on the notification area, first item", false, 1, statusLines, true},
      {"right-click, preferences", false, 2, statusLines + L"/E"},
      {"right-click, extra item", false, 3,
       L"/a\n/P" + std::to_wstring(printer.Printer().size()) + L" \"" + printer.Printer() + L"\"\n/M8 \"RKV-T200\"\n/D" +
           std::to_wstring(printer.Driver().size()) + L" \"" + printer.Driver() + L"\"\n/O5 \"FILE:\""},
      {"double-click", true, 0, statusLines},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    launches.Clear();
    if (row.doubleClick) {
      DoubleClick(tray, icon);
    } else {
      if (row.onTheScreen) {
        RightClickOnTheScreen(icon);
      } else {
        RightClick(tray, icon);
      }
      HWND popup = ShownPopup(kWaitMs);
      ASSERT_NE(popup, nullptr);
      Choose(popup, row.downs);
      EXPECT_TRUE(window::WaitUntil([] { return quillon_test::VisiblePopup() == nullptr; }, kWaitMs));
    }
    ASSERT_TRUE(launches.Wait());
    EXPECT_EQ(launches.CommandLine().substr(0, quotedLogger.size()), quotedLogger);
    std::vector<uint8_t> expected = Utf16Bytes(row.fileText);
    expected.push_back(0);
    expected.push_back(0);
    EXPECT_EQ(launches.CommandFile(), expected);
  }

  // Ctrl, Shift and Space held at a right-click end the agent; its start-up
  // entry stays.
  Keys({VK_CONTROL, VK_SHIFT, VK_SPACE}, true);
  RightClick(tray, icon);
  const int64_t exit = agent.WaitExit(kWaitMs);
  Keys({VK_SPACE, VK_SHIFT, VK_CONTROL}, false);
  EXPECT_EQ(exit, 0);
  EXPECT_TRUE(run.Kept());
}

}  // namespace
}  // namespace quillon
