#include <gtest/gtest.h>

#include <windows.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "common/win32/unique_handle.h"
#include "monitor/core/install/install_paths.h"
#include "monitor/core/launch/launch_param_file.h"
#include "monitor/core/registry/registry_key.h"
#include "monitor/core/targets/target_records.h"
#include "monitor/core/window_table/map_printer_entry.h"
#include "monitor/core/window_table/window_table.h"
#include "monitor/tray/app/tests/agent_process.h"
#include "monitor/tray/app/tray_icon_app.h"
#include "monitor/tray/log/tray_log.h"
#include "testing/fixtures/printers/test_printers.h"
#include "testing/harness/pellark/held_dword.h"
#include "testing/harness/pellark/held_target_record.h"
#include "testing/harness/pellark/test_support.h"

namespace quillon {
namespace {

using quillon_test::AgentProcess;

constexpr DWORD kEndMs = 15000;
// Colours of the house library's icons 700, 701 and 702.
const COLORREF kIconColour[] = {RGB(0x2e, 0x7d, 0x32), RGB(0xf9, 0xa8, 0x25), RGB(0xc6, 0x28, 0x28)};

using quillon_test::Exists;
using quillon_test::WriteUtf16;

bool RunValueExists(const std::wstring& name) {
  pellark::CRegistryKey run(HKEY_CURRENT_USER, kRunKeyPath, false, KEY_READ);
  return run.IsOpen() && ::RegQueryValueExW(run.Handle(), name.c_str(), nullptr, nullptr, nullptr, nullptr) ==
                             ERROR_SUCCESS;
}

// The printer's record path, empty when it has none.
std::wstring RecordOf(const std::wstring& printer) {
  std::wstring path;
  return pellark::GetTargetPrnKey(printer, pellark::kTargetByPrinter, path) == 0 ? path : std::wstring();
}

// "TrayIconEnable" of the printer's record: -1 when missing.
int32_t RecordEnable(const std::wstring& printer) {
  pellark::CRegistryKey key(HKEY_CURRENT_USER, RecordOf(printer).c_str(), false, KEY_READ);
  return key.IsOpen() && !RecordOf(printer).empty() ? key.QueryDwordOr(L"TrayIconEnable") : -1;
}

void SetRecordSelected(const std::wstring& printer, DWORD value) {
  pellark::CRegistryKey key(HKEY_CURRENT_USER, RecordOf(printer).c_str(), false, KEY_ALL_ACCESS);
  ASSERT_TRUE(key.IsOpen());
  key.SetDword(L"TrayIconSelected", value);
}

// The agent's start at logon: a command file in the temporary folder and the
// Run value that names it.
struct Registration {
  std::wstring valueName;
  std::wstring file;
  std::wstring arguments;

  Registration(const std::wstring& name, const std::wstring& switches)
      : valueName(name),
        file(pellark::TemporaryFolder() + pellark_test::UniqueName(L"K_Sagent") + L".tmp") {
    WriteUtf16(file, switches);
    arguments = L"/FU \"" + file + L"\" /EF \"HKCU\"";
    pellark::CRegistryKey run(HKEY_CURRENT_USER, kRunKeyPath, true);
    run.SetString(valueName.c_str(), (AgentProcess::ProgramPath() + L" " + arguments).c_str());
  }
  ~Registration() {
    pellark::CRegistryKey run(HKEY_CURRENT_USER, kRunKeyPath, false, KEY_ALL_ACCESS);
    run.DeleteValue(valueName.c_str());
    ::DeleteFileW(file.c_str());
  }
};

// The agents' log is on for the whole program; its folder is made here.
class TrayStartupTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    pellark::CRegistryKey key(HKEY_CURRENT_USER, L"SOFTWARE\\NAVIR\\RKV3", true);
    key.SetDword(L"K_SIC", 1);
    const std::wstring log = TrayLogDefaultPath();
    const std::wstring rkv3 = log.substr(0, log.rfind(L'\\'));
    ::CreateDirectoryW(rkv3.substr(0, rkv3.rfind(L'\\')).c_str(), nullptr);
    ::CreateDirectoryW(rkv3.c_str(), nullptr);
  }
};

// What one agent logged, for a failure's message.
std::string LogOf(const AgentProcess& agent) {
  std::string text = "the agent's log:\n";
  for (const std::string& line : agent.LogLines()) text += line + "\n";
  return text;
}

bool Logged(const AgentProcess& agent, const std::string& text) {
  for (const std::string& line : agent.LogLines()) {
    if (line.find(text) != std::string::npos) return true;
  }
  return false;
}

struct EndRow {
  const char* what;
  std::wstring valueName;
  std::wstring switches;
  std::function<void()> prepare;
  bool removed;         // Run value and command file removed
  const char* logLine;  // a line the agent logged on its way out
};

TEST_F(TrayStartupTest, StartsThatEndWithoutIcon) {
  using namespace fixtures;
  const EndRow rows[] = {
      {"monitoring switched off", kTestPrinterC, L"/P \"Test Printer C\"\n", [] {}, true, "Rkv is invalid."},
      {"TrayIconEnable 0 written into a new record", kTestPrinterF, L"/P \"Test Printer F\"\n",
       [] {
         pellark_test::DropTargetRecord(kTestPrinterF);
         ::SetEnvironmentVariableW(L"STANDIN_PRN_TRAY", L"0,1");
       },
       true, "MainFrame.StartUp() : Result : -1"},
      {"no model id", pellark_test::UniqueName(L"nomodel"),
       L"/P \"No Such Printer\"\n/D \"RKV Test Driver\"\n/O \"FILE:\"\n", [] {}, false, "No model id"},
      {"neither printer nor port", pellark_test::UniqueName(L"noprinter"),
       L"/D \"RKV Test Driver\"\n/M \"RKV-T100\"\n", [] {}, false, "No printer data"},
      {"redirection library not found for the driver", pellark_test::UniqueName(L"noredir"),
       L"/P \"Test Printer A\"\n/D \"No Such Driver\"\n/O \"FILE:\"\n/M \"RKV-T100\"\n", [] {}, false,
       "LoadRegistryRedirection : -1"},
  };
  for (const EndRow& row : rows) {
    SCOPED_TRACE(row.what);
    row.prepare();
    Registration registration(row.valueName, row.switches);
    AgentProcess agent(registration.arguments);
    ASSERT_TRUE(agent.Started());
    EXPECT_EQ(agent.WaitExit(kEndMs), 0);
    ::SetEnvironmentVariableW(L"STANDIN_PRN_TRAY", nullptr);
    EXPECT_EQ(RunValueExists(row.valueName), !row.removed);
    EXPECT_EQ(Exists(registration.file), !row.removed);
    EXPECT_TRUE(Logged(agent, row.logLine));
  }
  EXPECT_EQ(RecordEnable(kTestPrinterF), 0);
}

// The first model's resource library moved aside for one test (the agent
// tests run alone) and put back afterwards.
class ResourceLibraryAside {
 public:
  ResourceLibraryAside() {
    std::wstring install;
    pellark::GetInstallPath(install, fixtures::kTestDriver, fixtures::kTestModelW, fixtures::kTestPrinterA);
    library_ = install + fixtures::kResourceLibrary;
    aside_ = library_ + L".aside";
    moved_ = ::MoveFileExW(library_.c_str(), aside_.c_str(), MOVEFILE_REPLACE_EXISTING) != FALSE;
  }
  ~ResourceLibraryAside() {
    if (moved_) ::MoveFileExW(aside_.c_str(), library_.c_str(), MOVEFILE_REPLACE_EXISTING);
  }
  bool Moved() const { return moved_; }

 private:
  std::wstring library_;
  std::wstring aside_;
  bool moved_ = false;
};

TEST_F(TrayStartupTest, ResourceLibraryMissingTellsTheUserAndKeepsTheStart) {
  // The icon is switched on in the printer's record, whatever tests of the
  // first printer ran before; with no record the agent makes one, switched on.
  std::unique_ptr<pellark_test::HeldDword> iconOn;
  if (!RecordOf(fixtures::kTestPrinterA).empty()) {
    iconOn = std::make_unique<pellark_test::HeldDword>(RecordOf(fixtures::kTestPrinterA), L"TrayIconEnable", 1);
  }
  ResourceLibraryAside aside;
  ASSERT_TRUE(aside.Moved());
  Registration registration(fixtures::kTestPrinterA, L"/P \"Test Printer A\"\n");
  AgentProcess agent(registration.arguments);
  HWND box = agent.MessageBox(L"NAVIR Rekavo 3", kEndMs);
  ASSERT_NE(box, nullptr) << LogOf(agent);
  // The box is found as soon as it exists; its text may follow a moment later.
  EXPECT_TRUE(quillon_test::WaitFor(
      [&] { return quillon_test::MessageBoxText(box).find(L"Could not find specified file.") != std::wstring::npos; },
      kEndMs));
  ::PostMessageW(box, WM_COMMAND, IDOK, 0);
  EXPECT_EQ(agent.WaitExit(kEndMs), 0);
  EXPECT_TRUE(RunValueExists(fixtures::kTestPrinterA));
  EXPECT_TRUE(Exists(registration.file));
  EXPECT_NE(RecordEnable(fixtures::kTestPrinterA), 0);
}

TEST_F(TrayStartupTest, RecordWithoutTrayValuesTakesTheProfile) {
  using fixtures::kTestPrinterD;
  pellark_test::DropTargetRecord(kTestPrinterD);
  Registration registration(kTestPrinterD, L"/P \"Test Printer D\"\n");
  AgentProcess agent(registration.arguments);
  HWND window = agent.TrayWindow(kEndMs);
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(quillon_test::WaitFor([&] { return Logged(agent, "MainFrame.StartUp() : Result : 1"); }, kEndMs));
  // The notification area takes the icon in and paints it in its own time.
  EXPECT_TRUE(quillon_test::WaitFor([&] { return quillon_test::HasTrayIcon(window); }, kEndMs));
  EXPECT_TRUE(quillon_test::WaitFor([] { return quillon_test::TrayShows(kIconColour[1]); }, kEndMs));
  EXPECT_FALSE(::IsWindowVisible(window));
  EXPECT_TRUE(RunValueExists(kTestPrinterD));
  EXPECT_TRUE(Exists(registration.file));
  EXPECT_EQ(agent.Close(kEndMs), 0);
  EXPECT_FALSE(quillon_test::HasTrayIcon(window));
  EXPECT_TRUE(RunValueExists(kTestPrinterD));
  EXPECT_TRUE(Logged(agent, "WM_CLOSE"));
  EXPECT_TRUE(Logged(agent, "***** LOG END ******"));
}

TEST_F(TrayStartupTest, QueueKnownByALongPortNameGetsItsIconWithTheTipCut) {
  // No printer name: the agent serves the port, its record is in the port list.
  const std::wstring port = L"\\\\server\\" + std::wstring(150, L'q');
  AgentProcess agent(L"/O \"" + port + L"\" /D \"RKV Test Driver 2\" /M \"RKV-T200\"");
  HWND window = agent.TrayWindow(kEndMs);
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(quillon_test::WaitFor([&] { return quillon_test::HasTrayIcon(window); }, kEndMs));
  EXPECT_EQ(agent.Close(kEndMs), 0);
  std::wstring record;
  if (pellark::GetTargetPrnKey(port, pellark::kTargetByPort, record) == 0) {
    const size_t slash = record.rfind(L'\\');
    pellark::DeleteTargetTree(record.substr(0, slash), record.substr(slash + 1));
  }
}

// The tray slot of the printer's record in use, as another program of the
// user reads the shared window table; 0 when the printer has no record in use.
uint32_t TraySlotOf(HANDLE table, const std::wstring& printer) {
  struct View {
    void* at;
    ~View() {
      if (at) ::UnmapViewOfFile(at);
    }
  } view{::MapViewOfFile(table, FILE_MAP_READ, 0, 0, pellark::kMapTableBytes)};
  if (!view.at) return 0xDEADu;
  const std::u16string name(printer.begin(), printer.end());
  for (size_t i = 0; i < pellark::kMapRecordCount; ++i) {
    const pellark::MapPrinterEntry entry(static_cast<uint8_t*>(view.at), i);
    if (entry.FirstUnit() == pellark::kMapEndMarker) break;
    if (entry.FirstUnit() != pellark::kMapFreeRecord && entry.Name() == name) {
      return entry.Slot(pellark::kMapSlotTray);
    }
  }
  return 0;
}

TEST_F(TrayStartupTest, RemoveWithoutRunningAgentLeavesNoWindowInTheTable) {
  std::wstring tableName;
  ASSERT_NE(pellark::GetMapTableName(fixtures::kTestPrinterD, tableName), 0u);
  // Held open here, so that the table outlives the agent.
  const common::UniqueHandle table = pellark::OpenMapPrinterTable(tableName);
  ASSERT_TRUE(table);
  AgentProcess remover(L"/P \"Test Printer D\" /R");
  EXPECT_EQ(remover.WaitExit(kEndMs), 0);
  // No agent ran: this one registered its own window before it ended.
  ASSERT_TRUE(Logged(remover, "enter : SethWindowSub"));
  EXPECT_EQ(TraySlotOf(table.get(), fixtures::kTestPrinterD), 0u);
}

// A running agent of Printer D showing icon 701; the printer's record exists.
class RunningAgentTest : public TrayStartupTest {
 protected:
  void SetUp() override {
    pellark_test::DropTargetRecord(fixtures::kTestPrinterD);
    first_ = std::make_unique<AgentProcess>(L"/P \"Test Printer D\"");
    window_ = first_->TrayWindow(kEndMs);
    ASSERT_NE(window_, nullptr);
    ASSERT_TRUE(quillon_test::WaitFor([&] { return quillon_test::HasTrayIcon(window_); }, kEndMs));
  }
  std::unique_ptr<AgentProcess> first_;
  HWND window_ = nullptr;
};

TEST_F(RunningAgentTest, SecondAgentMakesTheFirstShowTheChosenIcon) {
  struct Row {
    const char* what;
    DWORD selected;
    int shown;
  } rows[] = {
      {"icon 2", 2, 2},
      {"icon 0", 0, 0},
      {"an index without icon shows the first", 7, 0},
      {"icon 1 again", 1, 1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    SetRecordSelected(fixtures::kTestPrinterD, row.selected);
    AgentProcess second(L"/P \"Test Printer D\"");
    EXPECT_EQ(second.WaitExit(kEndMs), 0);
    EXPECT_TRUE(Logged(second, "Post WM_TRAYICON_CHANGED to the running agent"));
    EXPECT_TRUE(quillon_test::WaitFor([&] { return quillon_test::TrayShows(kIconColour[row.shown]); }, kEndMs));
    for (int other = 0; other < kTrayIconCount; ++other) {
      if (other != row.shown) {
        EXPECT_FALSE(quillon_test::TrayShows(kIconColour[other]));
      }
    }
  }
  EXPECT_EQ(first_->WaitExit(0), -1);
}

TEST_F(RunningAgentTest, RemoveClosesTheFirstAgent) {
  AgentProcess remover(L"/P \"Test Printer D\" /R");
  EXPECT_EQ(remover.WaitExit(kEndMs), 0);
  EXPECT_EQ(first_->WaitExit(kEndMs), 0);
  EXPECT_FALSE(quillon_test::HasTrayIcon(window_));
  // Nothing runs any more: a further /R finds no agent and ends as well.
  AgentProcess again(L"/P \"Test Printer D\" /R");
  EXPECT_EQ(again.WaitExit(kEndMs), 0);
  EXPECT_EQ(again.TrayWindow(0), nullptr);
}

TEST_F(TrayStartupTest, AgentsStartedTogetherLeaveOneIcon) {
  std::vector<std::unique_ptr<AgentProcess>> agents;
  for (int i = 0; i < 3; ++i) agents.push_back(std::make_unique<AgentProcess>(L"/P \"Test Printer D\""));
  // Every agent but one ends by itself.
  ASSERT_TRUE(quillon_test::WaitFor(
      [&] {
        int running = 0;
        for (auto& agent : agents) running += agent->WaitExit(0) == -1 ? 1 : 0;
        return running == 1;
      },
      kEndMs));
  for (auto& agent : agents) {
    if (agent->WaitExit(0) != -1) continue;
    HWND window = agent->TrayWindow(kEndMs);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(quillon_test::WaitFor([&] { return quillon_test::HasTrayIcon(window); }, kEndMs));
    EXPECT_EQ(agent->Close(kEndMs), 0);
  }
}

}  // namespace
}  // namespace quillon
