// The shared window table under wine: registration, hand-over to a live
// window, release and reuse of records, a full table, names from another
// process, and a second process of this program as the table's other user.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "monitor/core/window_table/map_printer_entry.h"
#include "monitor/core/window_table/window_owner.h"
#include "monitor/core/window_table/window_table.h"
#include "testing/fixtures/printers/test_printers.h"
#include "testing/harness/pellark/test_support.h"

namespace pellark {
namespace {

using namespace fixtures;

// A dialog-class window of this process (the class the status window and
// the preferences dialog have); destroyed with the object.
class DialogWindow {
 public:
  DialogWindow() : window_(::CreateWindowExW(0, L"#32770", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                                             nullptr)) {}
  ~DialogWindow() { Destroy(); }
  void Destroy() {
    if (window_) ::DestroyWindow(window_);
    window_ = nullptr;
  }
  HWND get() const { return window_; }
  uint32_t value() const { return WindowValue(window_); }

 private:
  HWND window_;
};

// A view of a table for reading its raw bytes.
class RawTable {
 public:
  explicit RawTable(const std::wstring& name)
      : mapping_(::OpenFileMappingW(FILE_MAP_ALL_ACCESS, FALSE, name.c_str())),
        view_(mapping_ ? static_cast<uint8_t*>(::MapViewOfFile(mapping_.get(), FILE_MAP_ALL_ACCESS, 0, 0, 0))
                       : nullptr) {}
  ~RawTable() {
    if (view_) ::UnmapViewOfFile(view_);
  }
  bool ok() const { return view_ != nullptr; }
  uint16_t Unit(size_t record, size_t offset) const {
    const uint8_t* p = view_ + record * kMapRecordBytes + offset;
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
  }
  uint32_t Word(size_t record, size_t offset) const {
    return Unit(record, offset) | (static_cast<uint32_t>(Unit(record, offset + 2)) << 16);
  }
  std::wstring Name(size_t record) const {
    std::wstring name;
    for (size_t i = 0; i < kMapNameUnits && Unit(record, i * 2); ++i) name.push_back(Unit(record, i * 2));
    return name;
  }
  uint8_t* data() { return view_; }

 private:
  common::UniqueHandle mapping_;
  uint8_t* view_;
};

class WindowTableTest : public ::testing::Test {
 protected:
  std::wstring name_ = pellark_test::UniqueName(L"RkvTestTable");
  common::UniqueHandle table_ = OpenMapPrinterTable(name_);
};

TEST_F(WindowTableTest, FirstStatusWindowTakesRecordZero) {
  ASSERT_TRUE(table_);
  RawTable raw(name_);
  ASSERT_TRUE(raw.ok());
  EXPECT_EQ(raw.Unit(0, 0), kMapEndMarker);
  DialogWindow status;
  HWND other = reinterpret_cast<HWND>(1);
  EXPECT_EQ(CheckMapPrinter(table_, L"Printer One", 1, status.value(), &other), 0);
  EXPECT_EQ(other, nullptr);
  EXPECT_EQ(raw.Name(0), L"Printer One");
  EXPECT_EQ(raw.Unit(0, 1040), 0);
  EXPECT_EQ(raw.Word(0, 1042), status.value());
  EXPECT_EQ(raw.Word(0, 1046), 0u);
  EXPECT_EQ(raw.Word(0, 1050), 0u);
  EXPECT_EQ(raw.Unit(1, 0), kMapEndMarker);

  // A second status window of the printer (other letter case) is handed the
  // first; the slot stays.
  DialogWindow second;
  EXPECT_EQ(CheckMapPrinter(table_, L"PRINTER one", 1, second.value(), &other), 1);
  EXPECT_EQ(other, status.get());
  EXPECT_EQ(raw.Word(0, 1042), status.value());

  // The first closed without releasing: the second registers itself.
  status.Destroy();
  EXPECT_EQ(CheckMapPrinter(table_, L"Printer One", 1, second.value(), &other), 0);
  EXPECT_EQ(raw.Word(0, 1042), second.value());
  EXPECT_TRUE(table_);
}

TEST_F(WindowTableTest, KindsShareOneRecordAndReleaseFreesIt) {
  RawTable raw(name_);
  DialogWindow status;
  DialogWindow preferences;
  HWND other = nullptr;
  EXPECT_EQ(CheckMapPrinter(table_, L"P", 1, status.value(), &other), 0);
  EXPECT_EQ(CheckMapPrinter(table_, L"P", 0, preferences.value(), &other), 0);
  EXPECT_EQ(raw.Word(0, 1042), status.value());
  EXPECT_EQ(raw.Word(0, 1046), preferences.value());
  EXPECT_EQ(CheckMapPrinter(table_, L"P", 3, 0xFFFFFFFFu, &other), 0);  // the tray agent's value -1
  EXPECT_EQ(raw.Unit(1, 0), kMapEndMarker);

  ReleaseMapPrinter(table_.get(), L"P", L"", 1, status.value());
  ReleaseMapPrinter(table_.get(), L"", L"p", 0, preferences.value());  // by port when no printer name
  EXPECT_EQ(raw.Name(0), L"P");  // the tray slot keeps it in use
  EXPECT_EQ(raw.Word(0, 1042), 0u);
  ReleaseMapPrinter(table_.get(), L"P", L"", 3, 0xFFFFFFFFu);
  EXPECT_EQ(raw.Unit(0, 0), kMapFreeRecord);
  ReleaseMapPrinter(table_.get(), L"Not There", L"", 1, status.value());  // nothing happens

  // The freed record is reused before the end record.
  EXPECT_EQ(CheckMapPrinter(table_, L"Q", 1, status.value(), &other), 0);
  EXPECT_EQ(raw.Name(0), L"Q");
  EXPECT_EQ(raw.Unit(1, 0), kMapEndMarker);
  // Kinds outside 0 to 3: found gives 1 and no window; new stores nothing.
  EXPECT_EQ(CheckMapPrinter(table_, L"Q", 7, 5, &other), 1);
  EXPECT_EQ(other, nullptr);
  EXPECT_EQ(CheckMapPrinter(table_, L"R", 7, 5, &other), 0);
  EXPECT_EQ(raw.Name(1), L"R");
  EXPECT_EQ(raw.Word(1, 1042) | raw.Word(1, 1046) | raw.Word(1, 1050), 0u);
}

TEST_F(WindowTableTest, OnlyWindowsOfThisSystemAreHandedOver) {
  RawTable raw(name_);
  DialogWindow status;
  HWND other = nullptr;
  EXPECT_EQ(CheckMapPrinter(table_, L"P", 1, status.value(), &other), 0);
  // A live window of another class in the slot is not trusted.
  HWND button = ::CreateWindowExW(0, L"BUTTON", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(button, nullptr);
  MapPrinterEntry(raw.data(), 0).SetSlot(kMapSlotStatus, WindowValue(button));
  DialogWindow mine;
  EXPECT_EQ(CheckMapPrinter(table_, L"P", 1, mine.value(), &other), 0);
  EXPECT_EQ(raw.Word(0, 1042), mine.value());
  ::DestroyWindow(button);
  EXPECT_TRUE(IsProjectWindow(mine.get(), 1));
  EXPECT_FALSE(IsProjectWindow(mine.get(), 3));  // not the tray agent's class
  EXPECT_TRUE(ProcessHasModule(::GetCurrentProcessId(), OwnModuleName()));
  EXPECT_FALSE(ProcessHasModule(::GetCurrentProcessId(), L"no-such-module.dll"));
}

TEST_F(WindowTableTest, NamesWrittenByOthersAreReadWithinTheirField) {
  RawTable raw(name_);
  HWND other = nullptr;
  // Record 0 holds a name that fills its field without terminator.
  MapPrinterEntry(raw.data(), 0).Take(u"x");
  for (size_t i = 0; i < kMapNameUnits; ++i) MapPrinterEntry(raw.data(), 0).SetSlot(i * 2, 0x00780078u);
  MapPrinterEntry(raw.data(), 1).SetFirstUnit(kMapEndMarker);
  // Its whole field is the name: a caller's name of that length finds it.
  EXPECT_EQ(CheckMapPrinter(table_, std::wstring(kMapNameUnits, L'x'), 1, 77, &other), 0);
  EXPECT_EQ(raw.Word(0, 1042), 77u);
  // One unit shorter is another printer.
  EXPECT_EQ(CheckMapPrinter(table_, std::wstring(kMapNameUnits - 1, L'x'), 1, 0, &other), 0);
  EXPECT_EQ(raw.Name(1).size(), kMapNameUnits - 1);
  EXPECT_TRUE(table_);
  // A name too long for a record: 2, and the mapping is closed.
  EXPECT_EQ(CheckMapPrinter(table_, std::wstring(kMapNameUnits, L'y'), 1, 0, &other), 2);
  EXPECT_FALSE(table_);
}

TEST_F(WindowTableTest, FullTableGivesTwo) {
  HWND other = nullptr;
  for (int i = 0; i < 499; ++i) {
    ASSERT_EQ(CheckMapPrinter(table_, L"Printer " + std::to_wstring(i), 1, 0, &other), 0) << i;
  }
  {
    RawTable raw(name_);
    EXPECT_EQ(raw.Unit(499, 0), kMapEndMarker);
  }
  EXPECT_EQ(CheckMapPrinter(table_, L"Printer 499", 1, 0, &other), 2);
  EXPECT_FALSE(table_);
  common::UniqueHandle closed;
  EXPECT_EQ(CheckMapPrinter(closed, L"P", 1, 0, &other), 2);
}

TEST(WindowTableNamesTest, TableNameFromTheDriver) {
  std::wstring name;
  EXPECT_EQ(GetMapFileName(kTestPrinterF, name), 1);
  EXPECT_EQ(name, L"RkvTestMap_4");
  EXPECT_EQ(GetMapTableName(kTestPrinterF, name), 12u);
  EXPECT_EQ(GetMapFileName(kTestPrinterD, name), 0);
  EXPECT_EQ(GetMapTableName(kTestPrinterD, name), 19u);
  EXPECT_EQ(name, kDefaultMapTableName);
  EXPECT_EQ(GetMapTableName(L"LPT1:", name), 19u);  // a port has no driver
}

TEST(WindowTableNamesTest, MultiExecuteCheckUsesTheDriversTable) {
  DialogWindow status;
  HWND other = nullptr;
  common::UniqueHandle mapping;
  EXPECT_EQ(MultiExecuteCheck(kTestPrinterF, L"", 1, status.value(), nullptr, &mapping), 2);
  EXPECT_EQ(MultiExecuteCheck(kTestPrinterF, L"", 1, status.value(), &other, nullptr), 2);
  ASSERT_EQ(MultiExecuteCheck(kTestPrinterF, L"FILE:", 1, status.value(), &other, &mapping), 0);
  ASSERT_TRUE(mapping);
  {
    RawTable own(L"RkvTestMap_4");
    ASSERT_TRUE(own.ok());
    EXPECT_EQ(own.Name(0), kTestPrinterF);
  }
  // Another driver's printer goes to the default table.
  common::UniqueHandle second;
  EXPECT_EQ(MultiExecuteCheck(kTestPrinterD, L"", 1, status.value(), &other, &second), 0);
  {
    RawTable shared(kDefaultMapTableName);
    ASSERT_TRUE(shared.ok());
    EXPECT_EQ(shared.Name(0), kTestPrinterD);
  }
  ReleaseMapPrinter(second.get(), kTestPrinterD, L"", 1, status.value());
  ReleaseMapPrinter(mapping.get(), kTestPrinterF, L"", 1, status.value());
}

// The second process: this program again, running only the peer below.
constexpr wchar_t kPeerTableVariable[] = L"PELLARK_PEER_TABLE";

TEST(WindowTablePeerTest, SecondProcessSeesAndHandsOverTheRecords) {
  const std::wstring table = pellark_test::UniqueName(L"RkvPeerTable");
  common::UniqueHandle mapping = OpenMapPrinterTable(table);
  ASSERT_TRUE(mapping);
  DialogWindow mine;
  HWND other = nullptr;
  ASSERT_EQ(CheckMapPrinter(mapping, L"Shared Printer", 0, mine.value(), &other), 0);

  const std::wstring ready = table + L"_ready";
  const std::wstring go = table + L"_go";
  common::UniqueHandle readyEvent(::CreateEventW(nullptr, TRUE, FALSE, ready.c_str()));
  common::UniqueHandle goEvent(::CreateEventW(nullptr, TRUE, FALSE, go.c_str()));
  ::SetEnvironmentVariableW(kPeerTableVariable, table.c_str());
  wchar_t self[MAX_PATH] = {};
  ::GetModuleFileNameW(nullptr, self, MAX_PATH);
  std::wstring commandLine = L"\"" + std::wstring(self) +
                             L"\" --gtest_filter=WindowTablePeer.DISABLED_Peer --gtest_also_run_disabled_tests";
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION info = {};
  ASSERT_TRUE(::CreateProcessW(nullptr, &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                               &info));
  ::SetEnvironmentVariableW(kPeerTableVariable, nullptr);
  common::UniqueHandle process(info.hProcess);
  common::UniqueHandle thread(info.hThread);
  ASSERT_EQ(::WaitForSingleObject(readyEvent.get(), 60000), WAIT_OBJECT_0);

  // The peer saw our record and registered its status window beside it.
  RawTable raw(table);
  ASSERT_TRUE(raw.ok());
  EXPECT_EQ(raw.Name(0), L"Shared Printer");
  EXPECT_EQ(raw.Word(0, 1046), mine.value());
  const HWND peerWindow = WindowFromValue(raw.Word(0, 1042));
  EXPECT_TRUE(::IsWindow(peerWindow));
  DWORD owner = 0;
  ::GetWindowThreadProcessId(peerWindow, &owner);
  EXPECT_EQ(owner, info.dwProcessId);
  DialogWindow late;
  EXPECT_EQ(CheckMapPrinter(mapping, L"shared printer", 1, late.value(), &other), 1);
  EXPECT_EQ(other, peerWindow);

  ::SetEvent(goEvent.get());
  ASSERT_EQ(::WaitForSingleObject(process.get(), 60000), WAIT_OBJECT_0);
  DWORD exitCode = 1;
  ::GetExitCodeProcess(process.get(), &exitCode);
  EXPECT_EQ(exitCode, 0u);
  // The peer ended without releasing: its window is gone, ours registers.
  EXPECT_EQ(CheckMapPrinter(mapping, L"Shared Printer", 1, late.value(), &other), 0);
  EXPECT_EQ(raw.Word(0, 1042), late.value());
}

// Run only as the second process of the test above.
TEST(WindowTablePeer, DISABLED_Peer) {
  wchar_t table[128] = {};
  ASSERT_GT(::GetEnvironmentVariableW(kPeerTableVariable, table, 128), 0u);
  common::UniqueHandle mapping = OpenMapPrinterTable(table);
  ASSERT_TRUE(mapping);
  {
    RawTable raw(table);
    ASSERT_TRUE(raw.ok());
    EXPECT_EQ(raw.Name(0), L"Shared Printer");
    EXPECT_NE(raw.Word(0, 1046), 0u);
    EXPECT_EQ(raw.Unit(1, 0), kMapEndMarker);
  }
  DialogWindow status;
  HWND other = nullptr;
  EXPECT_EQ(CheckMapPrinter(mapping, L"SHARED PRINTER", 1, status.value(), &other), 0);
  common::UniqueHandle ready(::OpenEventW(EVENT_MODIFY_STATE, FALSE, (std::wstring(table) + L"_ready").c_str()));
  common::UniqueHandle go(::OpenEventW(SYNCHRONIZE, FALSE, (std::wstring(table) + L"_go").c_str()));
  ASSERT_TRUE(ready && go);
  ::SetEvent(ready.get());
  ::WaitForSingleObject(go.get(), 60000);
}

}  // namespace
}  // namespace pellark
