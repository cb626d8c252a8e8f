// The status window export's body under wine on the fixture printers, with a
// status window that records how it is started instead of opening: the
// refusals, the job data a window receives, the libraries the window sees
// and the context's handles afterwards, and the tray icon's start-up offer
// through the status program.
#include <gtest/gtest.h>
#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "monitor/core/context/monitor_context.h"
#include "monitor/core/launch/launch_param_file.h"
#include "monitor/core/launch/temp_file.h"
#include "monitor/core/registry/registry_key.h"
#include "monitor/core/tray_install/startup_entry.h"
#include "monitor/dll/start_view.h"
#include "monitor/ui/dialogs/entry_icon/entry_icon_dialog.h"
#include "monitor/ui/window/detail.h"
#include "testing/fixtures/printers/test_printers.h"
#include "testing/harness/pellark/recording_starter.h"
#include "testing/harness/pellark/test_support.h"
#include "testing/harness/window/modal_call.h"

namespace pellark {
namespace {

constexpr wchar_t kPort[] = L"LPT1:";

std::wstring HouseLibrary() { return pellark_test::ProgramFolder() + L"house_res_enu.dll"; }

// What a status window saw of its start.
struct StartSeen {
  int runs = 0;
  std::wstring printer, port, model, profile;
  // Starts as a non-null dummy, so that a later check for null proves DoModal really received null
  // and not that the field was left untouched.
  HMODULE passedModule = reinterpret_cast<HMODULE>(1);
  int type = 0;
  // Kept as the caller's pointer and compared by address, so the tests also notice if the window
  // were given a copy.
  const uint8_t* job = nullptr;
  size_t jobSize = 0;
  HMODULE contextResource = nullptr;
  HMODULE contextBitmap = nullptr;
  bool opens = true;  // false: the window fails at its start
};

// A status window that notes its start and returns at once.
class StartRecord : public CDetail {
 public:
  explicit StartRecord(StartSeen& seen) : seen_(seen) {}
  INT_PTR DoModal(const std::wstring& printer, const std::wstring& port, const std::wstring& model,
                  const std::wstring& dataFile, HMODULE resources, int type, const uint8_t* jobData,
                  size_t jobDataSize) override {
    ++seen_.runs;
    seen_.printer = printer;
    seen_.port = port;
    seen_.model = model;
    seen_.profile = dataFile;
    seen_.passedModule = resources;
    seen_.type = type;
    seen_.job = jobData;
    seen_.jobSize = jobDataSize;
    // The context has to be read while the window runs: StartView clears these modules before it
    // returns, so the test could not see them afterwards.
    seen_.contextResource = GetMonitorContext().GetResourceModule();
    seen_.contextBitmap = GetMonitorContext().GetBitmapModule();
    // A failed start is reported in two ways that must agree: opened_ stays false and the result
    // is -1.
    opened_ = seen_.opens;
    return seen_.opens ? IDOK : -1;
  }

 private:
  // A reference, because the window belongs to the unique_ptr made by the factory and its findings
  // must outlive it.
  StartSeen& seen_;
};

int32_t StartRecorded(const StartViewCall& call, StartSeen& seen) {
  return pellark::StartView(call, [&seen] { return std::make_unique<StartRecord>(seen); });
}

// The context's modules as set (null: none).
ModuleSources SetModules() { return GetMonitorContext().Sources(); }

// Every field set here is valid, so a test can break a single one and know what caused the
// refusal.
StartViewCall CallFor(const wchar_t* printer, int32_t type = RKV_DLGTYPE_DETAIL) {
  StartViewCall call;
  call.viewType = type;
  call.printer = printer;
  call.driver = fixtures::kTestDriver;
  call.port = kPort;
  call.model = fixtures::kTestModelW;
  call.resource = HouseLibrary();
  return call;
}

TEST(StartViewRules, ProgressWindowsReceiveJobDataOfAtLeastFourBytes) {
  const uint8_t block[8] = {8, 0, 0, 0, 1, 2, 3, 4};
  struct Row {
    const char* name;
    int32_t type;
    const uint8_t* data;
    uint32_t size;
    bool given;
  } const rows[] = {
      {"progress, 8 bytes", RKV_DLGTYPE_PROGRESS, block, 8, true},
      {"progress, 4 bytes", RKV_DLGTYPE_PROGRESS, block, 4, true},
      {"progress, 3 bytes", RKV_DLGTYPE_PROGRESS, block, 3, false},
      {"progress, no block", RKV_DLGTYPE_PROGRESS, nullptr, 8, false},
      {"popup", RKV_DLGTYPE_POPUP, block, 8, false},
      {"detail", RKV_DLGTYPE_DETAIL, block, 8, false},
  };
  // Pointer and size are granted or dropped together: a null block with size 8 must come out as
  // size 0, and a valid block of 3 bytes as a null pointer.
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const ViewJobData job = JobDataForView(row.type, row.data, row.size);
    EXPECT_EQ(job.data, row.given ? row.data : nullptr);
    EXPECT_EQ(job.size, row.given ? row.size : 0u);
  }
}

TEST(StartViewRules, EntryIconCommandTextCountsTheNameInCharacters) {
  // The number after /P is the length of the name without its quotes: "Test Printer A" gives 14.
  // In the next case two backslashes, "srv", a backslash and one accented letter give 7, where a
  // UTF-8 byte count would give 8. An empty name still gets its quotes.
  EXPECT_EQ(EntryIconCommandText(L"Test Printer A"), L"/TD\n/P14 \"Test Printer A\"");
  EXPECT_EQ(EntryIconCommandText(L"\\\\srv\\\u00c4"), L"/TD\n/P7 \"\\\\srv\\\u00c4\"");
  EXPECT_EQ(EntryIconCommandText(L""), L"/TD\n/P0 \"\"");
}

// Starts are made on the fixture printers; a test's tray-icon setting and
// Run value are put back afterwards.
class StartView : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_GE(GetMonitorContext().SetPrinterInformation(fixtures::kTestPrinterA, fixtures::kTestDriver, kPort,
                                                        fixtures::kTestModelW, L"", L"", nullptr),
              0);
    // Available only after SetPrinterInformation has described the printer; the registry helpers
    // below all rely on this path.
    recordKey_ = GetMonitorContext().BaseInfo().CurrentUserKey;
    ASSERT_FALSE(recordKey_.empty());
    CRegistryKey record(HKEY_CURRENT_USER, recordKey_.c_str(), false, KEY_READ);
    // Read before SetTrayIcon(0) overwrites it. TearDown takes a negative number to mean that the
    // value did not exist.
    trayIcon_ = record.QueryDwordOr(L"TrayIconEnable");
    SetTrayIcon(0);
    RemoveRunValue();
  }
  void TearDown() override {
    // Launch files are found through the recorded command lines, so those left by successful
    // starts do not pile up in the temporary folder.
    for (const std::wstring& line : starter_.Lines()) ::DeleteFileW(LaunchFileOfCommandLine(line).c_str());
    RemoveRunValue();
    CRegistryKey record(HKEY_CURRENT_USER, recordKey_.c_str(), false, KEY_ALL_ACCESS);
    // An absent value is deleted again instead of being written as 0, since absent and 0 are
    // different settings to restore.
    if (trayIcon_ < 0) {
      record.DeleteValue(L"TrayIconEnable");
    } else {
      record.SetDword(L"TrayIconEnable", static_cast<DWORD>(trayIcon_));
    }
    GetMonitorContext().SetPrinterInformation(L"", L"", L"", L"", L"", L"", nullptr);
  }
  void SetTrayIcon(DWORD value) {
    CRegistryKey(HKEY_CURRENT_USER, recordKey_.c_str(), false, KEY_ALL_ACCESS).SetDword(L"TrayIconEnable", value);
  }
  // Run before each test as well as after, because an entry already present suppresses the offer.
  static void RemoveRunValue() {
    CRegistryKey(HKEY_CURRENT_USER, kRunKeyPath, false, KEY_ALL_ACCESS)
        .DeleteValue(RunValueName(fixtures::kTestPrinterA, kPort).c_str());
  }

  std::wstring recordKey_;
  int32_t trayIcon_ = -1;
  pellark_test::RecordingStarter starter_;
  // Declared after starter_ so that it is destroyed first, and the seam never refers to a starter
  // that is gone.
  common::SeamSlot<ProcessStarter>::Override starterOverride_{ProcessStarterSeam(), starter_};
};

TEST_F(StartView, RefusesWithoutShowingAnything) {
  struct Row {
    const char* name;
    StartViewCall call;
    bool windowFailsAtStart;
  };
  std::vector<Row> rows = {
      {"monitoring switched off", CallFor(fixtures::kTestPrinterC), false},
      {"no resource library named", CallFor(fixtures::kTestPrinterA), false},
      {"the resource library is missing", CallFor(fixtures::kTestPrinterA), false},
      {"no printer description", CallFor(fixtures::kTestPrinterA), false},
      {"the window fails at its start", CallFor(fixtures::kTestPrinterA), true},
  };
  // Rows 1 to 3 start as valid calls and are broken here; row 0 needs no edit because its printer
  // is the one with monitoring off.
  rows[1].call.resource.clear();
  rows[2].call.resource = pellark_test::ProgramFolder() + L"no_such_library.dll";
  rows[3].call.driver.clear();
  rows[3].call.port.clear();
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    StartSeen window;
    window.opens = !row.windowFailsAtStart;
    EXPECT_EQ(StartRecorded(row.call, window), kStartViewRefused);
    // Only the last row gets as far as the window, and its failed start must give the same refusal
    // code as the others.
    EXPECT_EQ(window.runs, row.windowFailsAtStart ? 1 : 0);
    EXPECT_EQ(SetModules().resource, nullptr);
  }
}

TEST_F(StartView, RunsTheWindowOnTheCallersLibraryAndClearsItsHandlesAfterwards) {
  const uint8_t block[3] = {3, 0, 0};
  struct Row {
    const char* name;
    int32_t type;
    uint32_t size;
    bool jobGiven;
  } const rows[] = {
      {"progress with 3 bytes of job data", RKV_DLGTYPE_PROGRESS, 3, false},
      {"progress with 4 bytes of job data", RKV_DLGTYPE_PROGRESS, 4, true},
      {"popup", RKV_DLGTYPE_POPUP, 3, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const uint8_t four[4] = {4, 0, 0, 0};
    StartViewCall call = CallFor(fixtures::kTestPrinterA, row.type);
    call.jobData = row.size == 4 ? four : block;
    call.jobDataSize = row.size;
    StartSeen window;
    ASSERT_EQ(StartRecorded(call, window), kStartViewRan);
    ASSERT_EQ(window.runs, 1);
    EXPECT_EQ(window.type, row.type);
    EXPECT_EQ(window.job, row.jobGiven ? call.jobData : nullptr);
    EXPECT_EQ(window.jobSize, row.jobGiven ? 4u : 0u);
    EXPECT_EQ(window.printer, fixtures::kTestPrinterA);
    EXPECT_EQ(window.port, kPort);
    EXPECT_EQ(window.model, fixtures::kTestModelW);
    EXPECT_FALSE(window.profile.empty()) << "the model's profile";
    // Null tells the window to use the context's library, which is why the next check wants that
    // one to be set.
    EXPECT_EQ(window.passedModule, nullptr) << "the context's resource library";
    EXPECT_NE(window.contextResource, nullptr);
    EXPECT_NE(window.contextBitmap, window.contextResource) << "the model's bitmap library was loaded";
    EXPECT_EQ(SetModules().resource, nullptr) << "no freed handle is left";
    EXPECT_EQ(SetModules().bitmap, nullptr);
    // GetModuleHandleW adds no reference, so null here means the last reference to the library has
    // been released.
    EXPECT_EQ(::GetModuleHandleW(HouseLibrary().c_str()), nullptr) << "the library was freed";
  }
}

// Low byte first, as Windows stores UTF-16 in memory: L'/' becomes 2F 00.
std::vector<uint8_t> Utf16Bytes(const std::wstring& text) {
  std::vector<uint8_t> bytes;
  for (wchar_t c : text) {
    bytes.push_back(static_cast<uint8_t>(c & 0xFF));
    bytes.push_back(static_cast<uint8_t>((c >> 8) & 0xFF));
  }
  return bytes;
}

TEST_F(StartView, OffersTheTrayIconEntryThroughTheStatusProgram) {
  const std::wstring printer = fixtures::kTestPrinterA;
  struct Row {
    const char* name;
    DWORD trayIcon;
    const wchar_t* runValue;
    bool dialogOpen;
    bool startSucceeds;
    bool started;
  } const rows[] = {
      {"icon wanted, no entry", 1, nullptr, false, true, true},
      {"the start fails", 1, nullptr, false, false, true},
      {"an entry exists", 1, L"\"C:\\agent.exe\" /FU \"x\"", false, true, false},
      {"the entry-icon dialog is open", 1, nullptr, true, true, false},
      {"icon not wanted", 0, nullptr, false, true, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Both settings are reset for each row, otherwise the Run value written by one row would
    // suppress the offer in the next.
    SetTrayIcon(row.trayIcon);
    RemoveRunValue();
    if (row.runValue) {
      CRegistryKey(HKEY_CURRENT_USER, kRunKeyPath, true, KEY_ALL_ACCESS)
          .SetString(RunValueName(printer, kPort).c_str(), row.runValue);
    }
    HANDLE mutex = nullptr;
    if (row.dialogOpen) {
      ASSERT_TRUE(CEntryIconDlg::CreateMutex(printer, &mutex));
    }
    starter_.answer = row.startSucceeds;
    const size_t before = starter_.Lines().size();

    StartSeen window;
    EXPECT_EQ(StartRecorded(CallFor(fixtures::kTestPrinterA), window), kStartViewRan);
    EXPECT_EQ(window.runs, 1) << "the window runs whatever the offer did";
    // Released before the assertions, so that an early exit cannot leave the dialog looking open
    // for later rows.
    CEntryIconDlg::DeleteMutex(mutex);

    const std::vector<std::wstring> lines = starter_.Lines();
    // The starter's list grows over the rows, so only the difference from the count taken before
    // the call belongs to this row.
    ASSERT_EQ(lines.size() - before, row.started ? 1u : 0u);
    if (!row.started) continue;
    const std::wstring& line = lines.back();
    const std::wstring file = LaunchFileOfCommandLine(line);
    ASSERT_FALSE(file.empty());
    EXPECT_EQ(line.rfind(L"\"", 0), 0u) << "the program is quoted";
    EXPECT_NE(line.find(L"RKVRUN.EXE\" /FU \"" + file + L"\""), std::wstring::npos)
        << pellark_test::Narrow(line);
    std::vector<uint8_t> contents;
    const int read = TempFile::Read(file, 4096, contents);
    if (!row.startSucceeds) {
      EXPECT_EQ(read, 0) << "the command file of a failed start is deleted";
      continue;
    }
    ASSERT_EQ(read, 1);
    // The file holds the command text with its terminating zero: 25 characters and the zero make
    // 52 bytes.
    const std::vector<uint8_t> expected = Utf16Bytes(std::wstring(L"/TD\n/P14 \"Test Printer A\"") + L'\0');
    // Reached only after the read has succeeded; on an empty vector the subtraction would wrap
    // round to a huge size.
    contents.resize(contents.size() - 2);  // the reader's two zero bytes
    EXPECT_EQ(contents, expected);
  }
}

}  // namespace
}  // namespace pellark
