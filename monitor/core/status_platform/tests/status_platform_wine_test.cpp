// The status model's Windows side: texts and trouble pages from a resource
// library, and the trouble-shooting aid chosen against the stand-in utility
// libraries (the full one and its variants).
#include <gtest/gtest.h>

#include <windows.h>

#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "common/win32/unique_handle.h"
#include "monitor/core/status/status_info.h"
#include "monitor/core/status_platform/win32_status_services.h"
#include "testing/fixtures/resource_library/resource_library_builder.h"
#include "testing/harness/pellark/test_support.h"

namespace pellark {
namespace {

// Builds a small resource DLL in a temporary file and keeps it loaded for the length of a test.
// Objects that use get() must not outlive it, because the destructor unloads the module and
// deletes the file.
class ResourceLibrary {
 public:
  ResourceLibrary() {
    fixtures::ResourceLibraryBuilder builder;
    builder.AddStrings({{3024, L"Replace:\r\n%s"}, {3506, L"Ready"}, {1940, L"Plain"}, {3014, L"%s %s"}});
    builder.Add(kResourceTypeRcData, 11011, {1, 2, 3});
    path_ = fixtures::TempFilePath(L".dll");
    std::string error;
    EXPECT_TRUE(builder.WriteDll(path_, &error)) << error;
    // Loaded as data only: its resources can be read, but none of its code runs.
    module_.reset(::LoadLibraryExW(path_.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE));
    EXPECT_NE(module_.get(), nullptr);
  }
  ~ResourceLibrary() {
    // Released by hand because members are destroyed only after this body, and Windows does not
    // delete a DLL file that is still mapped.
    module_.reset();
    ::DeleteFileW(path_.c_str());
  }
  HMODULE get() const { return module_.get(); }

 private:
  std::wstring path_;
  common::UniqueModule module_;
};

TEST(Win32StatusTexts, StringsAndPagesOfTheResourceLibrary) {
  ResourceLibrary library;
  Win32StatusTexts texts(library.get());
  std::wstring text;
  EXPECT_TRUE(texts.LoadText(3506, text));
  EXPECT_EQ(text, L"Ready");
  EXPECT_TRUE(texts.LoadText(1940, text));
  EXPECT_EQ(text, L"Plain");
  // String resources are stored in blocks of 16. 3507 shares the block 3504 to 3519 with 3506, so
  // the block is found but the slot is empty; 9999 lies in a block that was never added.
  EXPECT_FALSE(texts.LoadText(3507, text)) << "an empty slot of a block";
  // The failed load has cleared the "Plain" left by the call before.
  EXPECT_TRUE(text.empty());
  EXPECT_FALSE(texts.LoadText(9999, text)) << "no such block";
  EXPECT_FALSE(texts.LoadText(0, text));
  // Resource ids have 16 bits, so 70000 is beyond the highest, 65535.
  EXPECT_FALSE(texts.LoadText(70000, text));
  EXPECT_NE(texts.FindPage(kResourceTypeRcData, 11011), nullptr);
  EXPECT_EQ(texts.FindPage(kResourceTypeRcData, 11012), nullptr);
}

// The Windows platform with the decisions that need a configured printer
// put in by the test; the utility library is loaded for real.
class TestPlatform : public Win32StatusPlatform {
 public:
  std::wstring utility;
  bool local = true;
  // Non-zero means that the ini file names a page; the real function returns 0 for none.
  int TroubleIniInt(const std::wstring&, const std::wstring&) const override { return 1; }
  bool IsLocalConnection() const override { return local; }
  std::wstring UtilityLibraryName() const override { return utility; }
  int InkColorNum() const override { return 4; }
  int64_t QueuedJobBytes() const override { return 1; }
};

// Joined without a separator, so ProgramFolder() has to end with one.
std::wstring Bin(const wchar_t* file) { return fixtures::ProgramFolder() + file; }

// A missing file gives an empty string, which matters because the log is deleted before each use.
std::string ReadLog(const std::wstring& path) {
  std::ifstream in(pellark_test::Narrow(path));
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(Win32StatusPlatform, TroubleShootingAidByUtilityVariant) {
  ResourceLibrary library;
  Win32StatusTexts texts(library.get());
  pellark_test::TempFolder folder;
  const std::wstring log = folder.File(L"utility.log");
  ::SetEnvironmentVariableW(L"STANDIN_LOG", log.c_str());
  // One library variant with its surroundings and the expected outcome. As the row names tell,
  // type 2 is the page, 3 the utility and 4 the window; 7 is expected for the tank status.
  struct Row {
    const char* name;
    const wchar_t* library;
    const wchar_t* support0;
    bool local;
    int statusNo;
    int type;
    int inkIndex;
  };
  // The first two rows differ only in support0: "1" leads to type 3 and "0" to type 4, so the
  // answer of the library decides, not its mere presence.
  const Row rows[] = {
      {"full, support 0 yes: the utility", L"standin_utility.dll", L"1", true, 2, 3, 0},
      {"full, support 0 no: the window", L"standin_utility.dll", L"0", true, 2, 4, 0},
      {"full, remote: the window", L"standin_utility.dll", L"1", false, 38, 4, 1},
      {"no support query: the utility", L"standin_utility_nosupport.dll", L"0", true, 2, 3, 0},
      {"window entries only, support missing: nothing, the page", L"standin_utility_windows.dll", L"1", true, 2, 2, 0},
      {"window entries only, remote: the window", L"standin_utility_windows.dll", L"1", false, 2, 4, 0},
      {"support query only: the page", L"standin_utility_supportonly.dll", L"1", true, 2, 2, 0},
      {"tank status, support 3 yes", L"standin_utility.dll", L"1", true, 88, 7, 0},
      {"no such library: the page", L"standin_no_such_utility.dll", L"1", true, 2, 2, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    ::DeleteFileW(log.c_str());
    ::SetEnvironmentVariableW(L"STANDIN_UTILITY_SUPPORT_0", r.support0);
    // Made anew for each row, after the environment is set, so no answer carries over from the row
    // before. It is declared ahead of info, which holds its address, and so is destroyed after it.
    TestPlatform platform;
    platform.utility = Bin(r.library);
    platform.local = r.local;
    CStatusInfo info(StatusServices{&platform, &texts, nullptr});
    info.SetTroubleIniFile(L"C:\\drv\\TROUBLE.INI");
    std::unique_ptr<CPrinterStatus> status(info.CreateStatusObject(0x10000005, nullptr, 0, r.statusNo, 0, 1));
    // Stops the test here, since the lines below dereference the pointer.
    ASSERT_NE(status, nullptr);
    TroubleDialogInfo trouble;
    EXPECT_EQ(status->GetTroubleDialogInfo(&trouble), r.type) << ReadLog(log);
    EXPECT_EQ(trouble.wInkIndex, r.inkIndex);
    // Only the page outcome carries a resource handle; for the other types it must stay null.
    EXPECT_EQ(trouble.hResInfo, r.type == 2 ? texts.FindPage(kResourceTypeRcData, 11011) : nullptr);
  }
  // The support query is asked with the kind the status needs.
  ::DeleteFileW(log.c_str());
  TestPlatform platform;
  platform.utility = Bin(L"standin_utility.dll");
  CStatusInfo info(StatusServices{&platform, &texts, nullptr});
  info.SetTroubleIniFile(L"T.INI");
  std::unique_ptr<CPrinterStatus> tank(info.CreateStatusObject(0x10000005, nullptr, 0, 99, 0, 1));
  // The log is read without a call to GetTroubleDialogInfo, so the query must already run while
  // the status object is created. Printer and driver are empty because the monitor context names
  // neither here.
  EXPECT_NE(ReadLog(log).find("UtIsSupportTypeW printer= driver= kind=3"), std::string::npos) << ReadLog(log);
  ::SetEnvironmentVariableW(L"STANDIN_UTILITY_SUPPORT_0", nullptr);
  ::SetEnvironmentVariableW(L"STANDIN_LOG", nullptr);
}

TEST(Win32StatusPlatform, MessagesFromTheResourceLibrary) {
  ResourceLibrary library;
  Win32StatusTexts texts(library.get());
  TestPlatform platform;
  CStatusInfo info(StatusServices{&platform, &texts, nullptr});
  std::unique_ptr<CPrinterStatus> status(info.CreateStatusObject(0x10000005, nullptr, 0, 14, 0, 1));
  ASSERT_NE(status, nullptr);
  std::wstring text;
  EXPECT_EQ(status->GetStatusMessage(text), 5);
  EXPECT_EQ(text, L"Ready");
  std::unique_ptr<CPrinterStatus> bad(info.CreateStatusObject(0x10000005, nullptr, 0, 9, 0, 1));
  ASSERT_NE(bad, nullptr);
  // Status 9 leads to string 3014, "%s %s". Filling in one value needs exactly one placeholder, so
  // the text comes back unchanged.
  bad->MakeSubMessage(text);
  EXPECT_EQ(text, L"%s %s") << "a template with two placeholders is shown as it stands";
}

// Uses the real platform without overrides, and no texts, so the answers come from the machine
// itself.
TEST(Win32StatusPlatform, HtmHandlerAndOfflineOfAnUnknownPrinter) {
  Win32StatusPlatform platform;
  CStatusInfo info(StatusServices{&platform, nullptr, nullptr});
  EXPECT_EQ(info.SetTroubleIniFile(L"T.INI"), 1);
  // Whether .HTM is registered depends on the machine, so the expected value is asked from the
  // platform rather than fixed.
  EXPECT_EQ(info.HtmHandler(), platform.HasHtmHandler() ? 1 : 0);
  // A null name is accepted and clears the one stored before.
  EXPECT_EQ(info.SetTroubleIniFile(nullptr), 1);
  EXPECT_TRUE(info.TroubleIniFile().empty());
  EXPECT_EQ(info.CheckPrinterOffline(pellark_test::UniqueName(L"NoSuchPrinter")), 0);
  // With neither printer nor port there is nothing to open, so the answer is 0 before the spooler
  // is asked.
  EXPECT_EQ(IsEMFSpool(1, nullptr, nullptr), 0);
}

}  // namespace
}  // namespace pellark
