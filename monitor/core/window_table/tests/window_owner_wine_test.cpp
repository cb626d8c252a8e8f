// Which registered windows the shared window table hands over to, and which
// slots a release may clear: a status window hosted by a copy of this code
// under another file name, by a process that cannot be looked into, or made
// from a template that names its own class is still the printer's window;
// and a window that ends never clears a newcomer's slot.
#include <gtest/gtest.h>

#include <windows.h>
#include <tlhelp32.h>

#include <string>

#include "monitor/core/window_table/map_printer_entry.h"
#include "monitor/core/window_table/window_owner.h"
#include "monitor/core/window_table/window_table.h"
#include "testing/harness/pellark/test_support.h"

namespace pellark {
namespace {

// A window of `className`; destroyed with the object.
class OwnedWindow {
 public:
  explicit OwnedWindow(const wchar_t* className)
      : window_(::CreateWindowExW(0, className, L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr)) {}
  ~OwnedWindow() {
    if (window_) ::DestroyWindow(window_);
  }
  HWND get() const { return window_; }
  uint32_t value() const { return WindowValue(window_); }

 private:
  HWND window_;
};

// A window class registered for the test, with `extraBytes` window bytes.
class TestClass {
 public:
  TestClass(const std::wstring& name, int extraBytes) : name_(name) {
    WNDCLASSEXW wc = {};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = ::DefWindowProcW;
    wc.cbWndExtra = extraBytes;
    wc.hInstance = ::GetModuleHandleW(nullptr);
    wc.lpszClassName = name_.c_str();
    atom_ = ::RegisterClassExW(&wc);
  }
  ~TestClass() {
    if (atom_) ::UnregisterClassW(name_.c_str(), ::GetModuleHandleW(nullptr));
  }
  bool ok() const { return atom_ != 0; }
  const wchar_t* name() const { return name_.c_str(); }

 private:
  std::wstring name_;
  ATOM atom_ = 0;
};

uint32_t SlotOfRecord(HANDLE mapping, size_t record, size_t offset) {
  auto* view = static_cast<uint8_t*>(::MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, kMapTableBytes));
  if (!view) return 0xDEADBEEFu;
  const uint32_t value = MapPrinterEntry(view, record).Slot(offset);
  ::UnmapViewOfFile(view);
  return value;
}

class WindowOwnerTest : public ::testing::Test {
 protected:
  std::wstring name_ = pellark_test::UniqueName(L"RkvOwnerTable");
  common::UniqueHandle table_ = OpenMapPrinterTable(name_);
};

TEST_F(WindowOwnerTest, ADialogOfATemplateThatNamesItsOwnClassIsHandedOver) {
  ASSERT_TRUE(table_);
  TestClass dialogClass(pellark_test::UniqueName(L"RkvStatusDialogClass"), DLGWINDOWEXTRA);
  TestClass plainClass(pellark_test::UniqueName(L"RkvPlainClass"), 0);
  ASSERT_TRUE(dialogClass.ok() && plainClass.ok());
  OwnedWindow status(dialogClass.name());
  OwnedWindow newcomer(L"#32770");
  HWND other = nullptr;
  ASSERT_EQ(CheckMapPrinter(table_, L"P", 1, status.value(), &other), 0);
  EXPECT_EQ(CheckMapPrinter(table_, L"P", 1, newcomer.value(), &other), 1);
  EXPECT_EQ(other, status.get());
  EXPECT_EQ(SlotOfRecord(table_.get(), 0, kMapSlotStatus), status.value());

  // A window whose class has no dialog bytes is not a dialog: not handed over.
  OwnedWindow plain(plainClass.name());
  ASSERT_EQ(CheckMapPrinter(table_, L"Q", 0, plain.value(), &other), 0);
  EXPECT_EQ(CheckMapPrinter(table_, L"Q", 0, newcomer.value(), &other), 0);
  EXPECT_EQ(other, nullptr);
  // Nor is a dialog-like class in the tray agent's slot.
  EXPECT_FALSE(IsProjectWindow(status.get(), 3));
}

TEST(WindowOwnerProcessTest, AProcessThatCannotBeLookedIntoCountsAsHostingThisCode) {
  EXPECT_TRUE(ProcessMayHostOwnModule(::GetCurrentProcessId()));
  // No such process: its modules cannot be listed.
  EXPECT_TRUE(ProcessMayHostOwnModule(0x7FFFFFF0u));
  EXPECT_FALSE(OwnModulePath().empty());
}

TEST(WindowOwnerProcessTest, AProcessWithoutThisCodeDoesNotCount) {
  wchar_t system[MAX_PATH] = {};
  ::GetSystemDirectoryW(system, MAX_PATH);
  // A program of the system that waits a while; no handle of ours (the test
  // runner's output among them) goes with it.
  std::wstring commandLine = L"\"" + std::wstring(system) + L"\\ping.exe\" -n 30 127.0.0.1";
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  PROCESS_INFORMATION info = {};
  ASSERT_TRUE(::CreateProcessW(nullptr, &commandLine[0], nullptr, nullptr, FALSE, DETACHED_PROCESS, nullptr, nullptr,
                               &startup, &info));
  common::UniqueHandle process(info.hProcess);
  common::UniqueHandle thread(info.hThread);
  // Its modules can be listed once it runs (within a minute on a busy
  // machine); none of them is this code.
  bool listed = false;
  for (int i = 0; i < 1200 && !listed; ++i) {
    common::UniqueFile snapshot(::CreateToolhelp32Snapshot(TH32CS_SNAPMODULE, info.dwProcessId));
    MODULEENTRY32W entry = {};
    entry.dwSize = sizeof entry;
    listed = snapshot && ::Module32FirstW(snapshot.get(), &entry);
    if (!listed) ::Sleep(50);
  }
  ASSERT_TRUE(listed);
  EXPECT_FALSE(ProcessMayHostOwnModule(info.dwProcessId));
  ::TerminateProcess(process.get(), 0);
  ::WaitForSingleObject(process.get(), 10000);
}

// The status window of a second process that runs this program under another
// file name (as the per-model copy of the library is) is the printer's window.
TEST(WindowOwnerProcessTest, AWindowOfACopyUnderAnotherFileNameIsHandedOver) {
  const std::wstring table = pellark_test::UniqueName(L"RkvCopyTable");
  common::UniqueHandle mapping = OpenMapPrinterTable(table);
  ASSERT_TRUE(mapping);
  OwnedWindow preferences(L"#32770");
  HWND other = nullptr;
  // What the peer below expects to find before it registers.
  ASSERT_EQ(CheckMapPrinter(mapping, L"Shared Printer", 0, preferences.value(), &other), 0);

  wchar_t self[MAX_PATH] = {};
  ASSERT_GT(::GetModuleFileNameW(nullptr, self, MAX_PATH), 0u);
  std::wstring copy = self;
  copy = copy.substr(0, copy.find_last_of(L"\\/") + 1) + pellark_test::UniqueName(L"model_copy") + L".exe";
  ASSERT_TRUE(::CopyFileW(self, copy.c_str(), FALSE));

  const std::wstring ready = table + L"_ready";
  const std::wstring go = table + L"_go";
  common::UniqueHandle readyEvent(::CreateEventW(nullptr, TRUE, FALSE, ready.c_str()));
  common::UniqueHandle goEvent(::CreateEventW(nullptr, TRUE, FALSE, go.c_str()));
  ::SetEnvironmentVariableW(L"PELLARK_PEER_TABLE", table.c_str());
  std::wstring commandLine =
      L"\"" + copy + L"\" --gtest_filter=WindowTablePeer.DISABLED_Peer --gtest_also_run_disabled_tests";
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION info = {};
  const BOOL started =
      ::CreateProcessW(nullptr, &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info);
  ::SetEnvironmentVariableW(L"PELLARK_PEER_TABLE", nullptr);
  if (!started) ::DeleteFileW(copy.c_str());
  ASSERT_TRUE(started);
  common::UniqueHandle process(info.hProcess);
  common::UniqueHandle thread(info.hThread);
  EXPECT_EQ(::WaitForSingleObject(readyEvent.get(), 60000), WAIT_OBJECT_0);

  const HWND peerWindow = WindowFromValue(SlotOfRecord(mapping.get(), 0, kMapSlotStatus));
  EXPECT_TRUE(::IsWindow(peerWindow));
  EXPECT_FALSE(ProcessHasModule(info.dwProcessId, OwnModuleName()));  // under its own file name only
  OwnedWindow late(L"#32770");
  EXPECT_EQ(CheckMapPrinter(mapping, L"shared printer", 1, late.value(), &other), 1);
  EXPECT_EQ(other, peerWindow);
  EXPECT_EQ(SlotOfRecord(mapping.get(), 0, kMapSlotStatus), WindowValue(peerWindow));

  ::SetEvent(goEvent.get());
  EXPECT_EQ(::WaitForSingleObject(process.get(), 60000), WAIT_OBJECT_0);
  process.reset();
  thread.reset();
  EXPECT_TRUE(::DeleteFileW(copy.c_str()));
}

// The older window ends after a newcomer took its slot: its release leaves
// the newcomer's slot, and the record, alone.
TEST_F(WindowOwnerTest, AReleaseNeverClearsAnotherWindowsSlot) {
  OwnedWindow older(L"#32770");
  OwnedWindow newcomer(L"#32770");
  HWND other = nullptr;
  ASSERT_EQ(CheckMapPrinter(table_, L"P", 1, older.value(), &other), 0);
  // The newcomer registered over it (it did not recognise the older one).
  auto* view = static_cast<uint8_t*>(::MapViewOfFile(table_.get(), FILE_MAP_ALL_ACCESS, 0, 0, kMapTableBytes));
  ASSERT_NE(view, nullptr);
  MapPrinterEntry(view, 0).SetSlot(kMapSlotStatus, newcomer.value());

  ReleaseMapPrinter(table_.get(), L"P", L"", 1, older.value());
  EXPECT_EQ(MapPrinterEntry(view, 0).Slot(kMapSlotStatus), newcomer.value());
  EXPECT_EQ(MapPrinterEntry(view, 0).Name(), u"P");
  EXPECT_EQ(CheckMapPrinter(table_, L"P", 1, older.value(), &other), 1);
  EXPECT_EQ(other, newcomer.get());

  // Its own release clears it and frees the record.
  ReleaseMapPrinter(table_.get(), L"P", L"", 1, newcomer.value());
  EXPECT_EQ(MapPrinterEntry(view, 0).Slot(kMapSlotStatus), 0u);
  EXPECT_EQ(MapPrinterEntry(view, 0).FirstUnit(), kMapFreeRecord);
  ::UnmapViewOfFile(view);
}

}  // namespace
}  // namespace pellark
