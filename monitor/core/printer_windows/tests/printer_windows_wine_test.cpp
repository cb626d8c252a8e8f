// The printer's own windows under wine on the test printers: the driver's
// document-properties dialog answered by a stand-in driver (the real one
// cannot be answered by a test), the levels its answer is stored at, the
// system forms, and the shell's queue window.
#include <windows.h>
#include <shellapi.h>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "common/win32/unique_handle.h"
#include "monitor/core/api/pellark_api.h"
#include "monitor/core/datafile/os_version.h"
#include "monitor/core/printer_windows/document_properties.h"
#include "monitor/core/printer_windows/queue_window.h"
#include "testing/fixtures/printers/test_printers.h"
#include "testing/fixtures/resource_library/resource_library_builder.h"
#include "testing/harness/pellark/fifth_driver.h"
#include "testing/harness/pellark/test_support.h"

namespace {

using namespace pellark;
using fixtures::kTestPrinterG;

constexpr uint8_t kDriverByte = 0xA5;
constexpr WORD kDriverExtra = 64;

std::wstring ThisProgram() {
  wchar_t path[MAX_PATH] = {};
  ::GetModuleFileNameW(nullptr, path, MAX_PATH);
  return path;
}

// A driver whose device mode is larger than a plain one: its private part
// is filled with one byte, so a mode cut to a smaller buffer shows.
class StandInDriver : public DevModeDriver {
 public:
  LONG answer = IDOK;
  std::vector<DWORD> modes;       // the mode flags of each dialog call
  std::vector<DWORD> levels;      // SetPrinter levels tried
  std::vector<DWORD> acceptedAt;  // levels that succeed
  std::vector<uint8_t> stored;    // the device mode handed to the accepted level
  bool answerIntoInput = false;   // the answer was asked into the mode handed in

  static size_t Size() { return sizeof(DEVMODEW) + kDriverExtra; }
  LONG DeviceModeCall(HANDLE, const std::wstring&, DEVMODEW* out, DEVMODEW* in, DWORD mode) override {
    if (mode == 0) return static_cast<LONG>(Size());
    modes.push_back(mode);
    if (out && out == in) answerIntoInput = true;
    if (out) {
      std::vector<uint8_t> full(Size(), kDriverByte);
      DEVMODEW head = {};
      head.dmSize = sizeof(DEVMODEW);
      head.dmDriverExtra = kDriverExtra;
      std::memcpy(full.data(), &head, sizeof head);
      std::memcpy(out, full.data(), full.size());  // the whole mode, as a driver does
    }
    return (mode & DM_IN_PROMPT) ? answer : IDOK;
  }
  bool StoreAtLevel(HANDLE, DWORD level, BYTE* record) override {
    levels.push_back(level);
    for (DWORD ok : acceptedAt) {
      if (ok != level) continue;
      const DEVMODEW* mode = level == 2   ? reinterpret_cast<PRINTER_INFO_2W*>(record)->pDevMode
                             : level == 8 ? reinterpret_cast<PRINTER_INFO_8W*>(record)->pDevMode
                                          : reinterpret_cast<PRINTER_INFO_9W*>(record)->pDevMode;
      const auto* bytes = reinterpret_cast<const uint8_t*>(mode);
      stored.assign(bytes, bytes + mode->dmSize + mode->dmDriverExtra);
      return true;
    }
    return false;
  }
};

class DocumentPropertiesTest : public ::testing::Test {
 protected:
  void UseSystem(uint32_t platform, uint32_t major) {
    OsVersion v;
    v.platformId = platform;
    v.major = major;
    v.valid = true;
    os_.version = v;
  }
  // The test program is the driver's host program unless `host` is false.
  std::unique_ptr<pellark_test::FifthDriverDataFile> DataFile(bool host) {
    std::vector<std::string> lines;
    if (host) lines.push_back("REGENTER=1,\"DepExe\",\"" + pellark_test::Narrow(ThisProgram()) + "\"");
    return std::make_unique<pellark_test::FifthDriverDataFile>(lines);
  }

  StandInDriver driver_;
  FixedOsVersion os_{OsVersion{kPlatformNt, 6, 1, 0, true}};
  common::SeamSlot<DevModeDriver>::Override useDriver_{DevModeDriverSeam(), driver_};
  common::SeamSlot<OsVersionSource>::Override useOs_{OsVersionSeam(), os_};
};

// The answer is stored at the first level that takes it, as the whole mode
// the driver wrote.
TEST_F(DocumentPropertiesTest, TheAnswerIsStoredWholeAtTheFirstLevelThatTakesIt) {
  const auto data = DataFile(true);
  ASSERT_TRUE(data->ok());
  struct Row {
    const char* name;
    LONG answer;
    std::vector<DWORD> accepted;
    int result;
    std::vector<DWORD> tried;
  };
  const Row rows[] = {
      {"all users", IDOK, {2, 8, 9}, 1, {2}},
      {"the global default", IDOK, {8, 9}, 1, {2, 8}},
      {"the user's own", IDOK, {9}, 1, {2, 8, 9}},
      {"nothing takes it", IDOK, {}, 0, {2, 8, 9}},
      {"cancelled", IDCANCEL, {2, 8, 9}, 0, {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    driver_ = StandInDriver();
    driver_.answer = row.answer;
    driver_.acceptedAt = row.accepted;
    EXPECT_EQ(CallDocumentProperties(kTestPrinterG), row.result);
    EXPECT_EQ(driver_.levels, row.tried);
    ASSERT_FALSE(driver_.modes.empty());
    EXPECT_EQ(driver_.modes.back(), static_cast<DWORD>(DM_IN_BUFFER | DM_IN_PROMPT | DM_OUT_BUFFER));
    EXPECT_FALSE(driver_.answerIntoInput) << "the stored mode may be smaller than the driver's";
    if (row.result == 1) {
      ASSERT_EQ(driver_.stored.size(), StandInDriver::Size());
      EXPECT_EQ(driver_.stored.back(), kDriverByte) << "the driver's private part is kept";
    }
  }
}

TEST_F(DocumentPropertiesTest, OnlyTheDriversHostProgramShowsTheDialog) {
  {
    SCOPED_TRACE("another program");
    const auto data = DataFile(false);
    ASSERT_TRUE(data->ok());
    EXPECT_EQ(CallDocumentProperties(kTestPrinterG), 0);
    EXPECT_TRUE(driver_.modes.empty());
  }
  {
    SCOPED_TRACE("no printer");
    const auto data = DataFile(true);
    EXPECT_EQ(CallDocumentProperties(L""), 0);
    EXPECT_TRUE(driver_.modes.empty());
  }
}

TEST_F(DocumentPropertiesTest, EachSystemItsForm) {
  const auto data = DataFile(true);
  ASSERT_TRUE(data->ok());
  driver_.acceptedAt = {2, 8, 9};
  {
    // (Called directly: an older system also finds the driver's data files
    // elsewhere, which the test printers do not have.)
    SCOPED_TRACE("an older system: the driver updates its own settings");
    EXPECT_EQ(ShowDocumentPropertiesLegacy(kTestPrinterG), 1);
    ASSERT_EQ(driver_.modes.size(), 1u);
    EXPECT_EQ(driver_.modes[0], static_cast<DWORD>(DM_IN_PROMPT | DM_UPDATE));
    EXPECT_TRUE(driver_.levels.empty());
    driver_.answer = IDCANCEL;
    EXPECT_EQ(ShowDocumentPropertiesLegacy(kTestPrinterG), 0);
  }
  {
    SCOPED_TRACE("an NT system before version 5: nothing");
    driver_.modes.clear();
    UseSystem(kPlatformNt, 4);
    EXPECT_EQ(CallDocumentProperties(kTestPrinterG), 0);
    EXPECT_TRUE(driver_.modes.empty());
  }
}

class StandInShell : public PrinterShell {
 public:
  std::vector<UINT> actions;
  std::vector<HWND> owners;
  bool opens = false;
  bool InvokePrinterCommand(HWND owner, UINT action, const std::wstring&) override {
    actions.push_back(action);
    owners.push_back(owner);
    return opens;
  }
};

TEST(PrinterQueueWindow, TheOwnerGoesToTheShellAndANetworkPrinterIsTriedOnNt) {
  StandInShell shell;
  common::SeamSlot<PrinterShell>::Override useShell(PrinterShellSeam(), shell);
  FixedOsVersion os(OsVersion{kPlatformNt, 6, 1, 0, true});
  common::SeamSlot<OsVersionSource>::Override useOs(OsVersionSeam(), os);
  const HWND owner = reinterpret_cast<HWND>(static_cast<uintptr_t>(0x1234));
  OpenPrinterQueueWindow(owner, true, kTestPrinterG);
  EXPECT_EQ(shell.actions, (std::vector<UINT>{PRINTACTION_OPEN, PRINTACTION_OPENNETPRN}));
  EXPECT_EQ(shell.owners, (std::vector<HWND>{owner, owner}));

  shell.actions.clear();
  shell.opens = true;
  OpenPrinterQueueWindow(owner, true, kTestPrinterG);
  EXPECT_EQ(shell.actions, (std::vector<UINT>{PRINTACTION_OPEN}));

  shell.actions.clear();
  shell.opens = false;
  os.version.platformId = kPlatformWindows9x;
  OpenPrinterQueueWindow(owner, true, kTestPrinterG);
  EXPECT_EQ(shell.actions, (std::vector<UINT>{PRINTACTION_OPEN})) << "no network form before NT";
}

// The two exports of the built library, loaded for a test's scope (null
// where the library did not load).
struct WindowExports {
  common::UniqueModule dll{::LoadLibraryW((pellark_test::ProgramFolder() + L"pellark.dll").c_str())};
  PrDocumentPropertiesFn properties = reinterpret_cast<PrDocumentPropertiesFn>(Export(kOrdinalDocumentProperties));
  PrDisplaySpoolJobFn queue = reinterpret_cast<PrDisplaySpoolJobFn>(Export(kOrdinalDisplaySpoolJob));

  void* Export(int ordinal) const {
    return dll ? reinterpret_cast<void*>(::GetProcAddress(dll.get(), MAKEINTRESOURCEA(ordinal))) : nullptr;
  }
};

// Through the built library: one dialog per printer across processes, and
// the queue window refused without a printer.
TEST(PrinterWindowExports, OneDocumentPropertiesCallPerPrinterAndNoQueueWithoutAName) {
  const WindowExports exports;
  ASSERT_TRUE(exports.properties && exports.queue);
  const auto properties = exports.properties;
  const auto queue = exports.queue;
  // The test program is not the driver's host program: the call is handled
  // without a dialog.
  EXPECT_EQ(properties(kTestPrinterG), 1);
  {
    const common::UniqueHandle held(::CreateMutexW(nullptr, FALSE, L"RKV3 CallDocumentProperties /DP_Test Printer G"));
    ASSERT_TRUE(held);
    EXPECT_EQ(properties(kTestPrinterG), 0) << "another call for this printer is running";
    EXPECT_EQ(properties(L"Test Printer H"), 1) << "another printer is not held up";
  }
  EXPECT_EQ(properties(kTestPrinterG), 1);
  EXPECT_EQ(queue(nullptr, nullptr), -1);
  EXPECT_EQ(queue(L"", nullptr), -1);
}

// A printer whose redirection library cannot be bound: neither export goes
// on to its work (whatever library another call left in place), so a call
// for it is not counted as running and no queue window is asked for.
TEST(PrinterWindowExports, NothingWithoutThePrintersOwnLibrary) {
  const WindowExports exports;
  ASSERT_TRUE(exports.properties && exports.queue);
  const auto properties = exports.properties;
  const auto queue = exports.queue;
  pellark_test::FifthDriverWithoutRedirection unbound;
  ASSERT_TRUE(unbound.ok());
  const common::UniqueHandle held(::CreateMutexW(nullptr, FALSE, L"RKV3 CallDocumentProperties /DP_Test Printer G"));
  ASSERT_TRUE(held);
  EXPECT_EQ(properties(kTestPrinterG), 1) << "the call ended before it looked for another call";
  EXPECT_EQ(queue(kTestPrinterG, nullptr), -1);
}

}  // namespace
