// ferrox.dll under wine: its exports by name, the two-call protocol and the
// status read through the query program stand-in, the program path through
// the redirection stand-in, and the failures that give no answer.
#include <gtest/gtest.h>

#include <windows.h>
#include <winspool.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "common/win32/unique_handle.h"
#include "monitor/core/api/pellark_api.h"
#include "monitor/core/names/kernel_object_name.h"
#include "monitor/query64/api/ferrox_api.h"
#include "testing/doubles/duoapi/sim_replies.h"
#include "testing/doubles/query_program/reply_pattern.h"
#include "testing/fixtures/printers/test_printers.h"
#include "testing/fixtures/resource_library/resource_library_builder.h"
#include "testing/harness/pellark/sim_session.h"
#include "testing/harness/exports/export_table.h"
#include "testing/harness/pellark/test_support.h"
#include "def_text/ferrox.h"

namespace ferrox {
namespace {

const wchar_t kReplyKey[] = L"Software\\NAVIR\\RKV3\\PRNSTATUS\\Test Printer A";
const wchar_t kRedirectedDriverKey[] = L"TrovaskStandIn\\Software\\NAVIR\\RKV3\\Driver\\RKV Test Driver";
const wchar_t kRedirectedDriver2Key[] = L"TrovaskStandIn\\Software\\NAVIR\\RKV3\\Driver\\RKV Test Driver 2";

std::vector<uint8_t> Pattern(size_t n, uint32_t seed) { return ferrox_test::ReplyPattern(n, seed); }

void SetText(const wchar_t* keyPath, const wchar_t* name, const std::wstring& text) {
  HKEY key = nullptr;
  ASSERT_EQ(::RegCreateKeyExW(HKEY_LOCAL_MACHINE, keyPath, 0, nullptr, 0, KEY_ALL_ACCESS | KEY_WOW64_32KEY, nullptr,
                              &key, nullptr),
            ERROR_SUCCESS);
  ::RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                   static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
  ::RegCloseKey(key);
}

void DeleteValue(const wchar_t* keyPath, const wchar_t* name) {
  HKEY key = nullptr;
  if (::RegOpenKeyExW(HKEY_LOCAL_MACHINE, keyPath, 0, KEY_SET_VALUE | KEY_WOW64_32KEY, &key) != ERROR_SUCCESS) return;
  ::RegDeleteValueW(key, name);
  ::RegCloseKey(key);
}

bool KeyExists(const wchar_t* keyPath) {
  HKEY key = nullptr;
  if (::RegOpenKeyExW(HKEY_LOCAL_MACHINE, keyPath, 0, KEY_READ | KEY_WOW64_32KEY, &key) != ERROR_SUCCESS) return false;
  ::RegCloseKey(key);
  return true;
}

// The folder of the first test driver's main file.
std::wstring DriverDirectory() {
  HANDLE printer = nullptr;
  if (!::OpenPrinterW(const_cast<wchar_t*>(fixtures::kTestPrinterA), &printer, nullptr)) return L"";
  DWORD needed = 0;
  ::GetPrinterDriverW(printer, nullptr, 3, nullptr, 0, &needed);
  std::vector<BYTE> buffer(needed + 16);
  std::wstring folder;
  if (::GetPrinterDriverW(printer, nullptr, 3, buffer.data(), needed, &needed)) {
    std::wstring path = reinterpret_cast<DRIVER_INFO_3W*>(buffer.data())->pDriverPath;
    folder = path.substr(0, path.rfind(L'\\'));
  }
  ::ClosePrinter(printer);
  return folder;
}

class FerroxTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    wchar_t temp[MAX_PATH + 1] = {};
    ::GetTempPathW(MAX_PATH, temp);
    folder_ = std::wstring(temp) + pellark_test::UniqueName(L"ferrox query");  // a folder with a blank
    ::CreateDirectoryW(folder_.c_str(), nullptr);
    program_ = folder_ + L"\\query program.exe";
    ::CopyFileW((fixtures::ProgramFolder() + L"standin_query_program.exe").c_str(), program_.c_str(), FALSE);
    log_ = folder_ + L"\\log.txt";
    ::SetEnvironmentVariableW(L"FERROX_QP_LOG", log_.c_str());
    // The query program gets the library's full wait: a busy machine may
    // take seconds to start it. Rows that want no answer shorten it.
    ::SetEnvironmentVariableW(L"FERROX_TEST_QUERY_WAIT_MS", nullptr);
    module_ = ::LoadLibraryW((fixtures::ProgramFolder() + L"ferrox.dll").c_str());
  }
  static void TearDownTestSuite() {
    if (module_) ::FreeLibrary(module_);
  }

  void SetUp() override {
    ASSERT_NE(module_, nullptr);
    SetText(fixtures::kTestDriverKey, L"VQ64EXE", program_);
    SetText(kRedirectedDriverKey, L"VQ64EXE", L"");
    Scenario(L"full");
    ::DeleteFileW(log_.c_str());
    ::RegDeleteTreeW(HKEY_LOCAL_MACHINE, L"Software\\WOW6432Node\\NAVIR\\RKV3\\PRNSTATUS");
  }
  void TearDown() override {
    ::RegDeleteKeyExW(HKEY_LOCAL_MACHINE, kRedirectedDriverKey, KEY_WOW64_32KEY, 0);
    ::RegDeleteKeyExW(HKEY_LOCAL_MACHINE, kRedirectedDriver2Key, KEY_WOW64_32KEY, 0);
    DeleteValue(fixtures::kTestDriver2Key, L"VQ64EXE");
    // Freed at the end of every export.
    EXPECT_EQ(::GetModuleHandleW(fixtures::kRedirLibrary64), nullptr);
    EXPECT_EQ(::GetModuleHandleW(fixtures::kRedirLibrary64Named), nullptr);
  }

  static void Scenario(const wchar_t* name) { ::SetEnvironmentVariableW(L"FERROX_QP_SCENARIO", name); }

  template <typename F>
  static F Proc(const char* name) {
    return reinterpret_cast<F>(::GetProcAddress(module_, name));
  }

  // The program's runs so far, one command line each.
  static std::vector<std::wstring> Runs() {
    std::vector<std::wstring> lines;
    std::ifstream in(pellark_test::Narrow(log_), std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
      if (line.empty()) continue;
      std::wstring wide(line.size(), L'\0');
      int n = ::MultiByteToWideChar(CP_UTF8, 0, line.data(), static_cast<int>(line.size()), &wide[0],
                                    static_cast<int>(wide.size()));
      wide.resize(n > 0 ? n : 0);
      lines.push_back(wide);
    }
    return lines;
  }

  int32_t RkvSpec(uint32_t level, void* data, uint32_t* size) {
    uint32_t support = 0;
    return Proc<FxGetInfoFn>("PrGetRkvSpec")(fixtures::kTestPrinterA, level, &support, data, size);
  }

  static inline HMODULE module_ = nullptr;
  static inline std::wstring folder_;
  static inline std::wstring program_;
  static inline std::wstring log_;
};

// The .def the library was linked with lists exactly the nine names of the
// interface, by name only, and each resolves in the built library.
TEST_F(FerroxTest, ExportsByName) {
  const std::vector<harness::DefExport> table = harness::DefExportsOf(def_text::ferrox::kText);
  std::vector<std::string> listed, expected(std::begin(kFerroxExports), std::end(kFerroxExports));
  for (const harness::DefExport& e : table) {
    listed.push_back(e.name);
    EXPECT_EQ(e.ordinal, 0) << e.name;
  }
  EXPECT_EQ(listed, expected);
  harness::ExpectExportTable(module_, table);
}

// The caller's side of one information export: its buffer or request record
// with the record's own buffers, and whether the level's data arrived.
struct InfoCaller {
  std::vector<uint8_t> buffer = std::vector<uint8_t>(1000, 0xEE);
  std::vector<uint8_t> ic = std::vector<uint8_t>(1000, 0xEE);
  std::vector<uint8_t> tank = std::vector<uint8_t>(100, 0xEE);
  pellark::InkStatusRequest ink{};
  pellark::InkStatusExRequest inkEx{};

  void* Prepare(const char* name) {
    if (std::string(name) == "PrGetInkStatus") {
      ink.dwIcStatusSize = static_cast<uint32_t>(ic.size());
      ink.lpIcStatus = reinterpret_cast<pellark::IcStatus*>(ic.data());
      ink.dwMainteTankStatusSize = static_cast<uint32_t>(tank.size());
      ink.lpMainteTankStatus = tank.data();
      return &ink;
    }
    if (std::string(name) == "PrGetInkStatusEx") {
      inkEx.dwIcStatusExSize = static_cast<uint32_t>(ic.size());
      inkEx.lpIcStatusEx = reinterpret_cast<pellark::IcStatusEx*>(ic.data());
      return &inkEx;
    }
    return buffer.data();
  }
  bool Arrived(const char* name, uint32_t level) const {
    auto starts = [](const std::vector<uint8_t>& v, const std::vector<uint8_t>& p) {
      return std::equal(p.begin(), p.end(), v.begin()) && v[p.size()] == 0xEE;
    };
    const std::string n = name;
    if (n == "PrGetRkvSpec") return starts(buffer, Pattern(560, level));
    if (n == "PrGetStaticInkInfo") return starts(buffer, Pattern(396, level));
    if (n == "PrGetInkStatus") {
      return starts(ic, Pattern(432, level)) && starts(tank, Pattern(4, level)) &&
             ink.bChipDataValid == Pattern(32, level)[0];
    }
    return starts(ic, Pattern(828, level)) && inkEx.dwStatus == (Pattern(4, level)[0] | Pattern(4, level)[1] << 8 |
                                                                  Pattern(4, level)[2] << 16 |
                                                                  static_cast<uint32_t>(Pattern(4, level)[3]) << 24);
  }
};

// Each information export through the DLL: the size, then the data from the
// pending reply without a new run, then a new run; a second call with
// another size gets the result but no data; a level the program does not
// support leaves the size alone.
TEST_F(FerroxTest, TwoCallProtocolOfEachInformationExport) {
  struct Row {
    const char* name;
    int function;
    uint32_t size;  // the data's, or the request record's
  } rows[] = {
      {"PrGetRkvSpec", 1, 560},
      {"PrGetStaticInkInfo", 2, 396},
      {"PrGetInkStatus", 3, sizeof(pellark::InkStatusRequest)},
      {"PrGetInkStatusEx", 4, sizeof(pellark::InkStatusExRequest)},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    SetUp();
    auto info = Proc<FxGetInfoFn>(row.name);
    uint32_t size = 0, support = 0;
    EXPECT_EQ(info(fixtures::kTestPrinterA, 2, &support, nullptr, &size), pellark::kResultBufferTooSmall);
    EXPECT_EQ(size, row.size);
    EXPECT_EQ(support, 1u);
    ASSERT_EQ(Runs().size(), 1u);
    EXPECT_EQ(Runs()[0], L"\"" + program_ + L"\" /P \"Test Printer A\" /WM:00000000 /PIC \"" +
                             std::to_wstring(row.function) + L"\"");

    InfoCaller pending;
    EXPECT_EQ(info(fixtures::kTestPrinterA, 2, &support, pending.Prepare(row.name), &size), 0);
    EXPECT_EQ(Runs().size(), 1u);
    EXPECT_TRUE(pending.Arrived(row.name, 2));

    InfoCaller fresh;
    EXPECT_EQ(info(fixtures::kTestPrinterA, 2, &support, fresh.Prepare(row.name), &size), 0);
    EXPECT_EQ(Runs().size(), 2u);
    EXPECT_TRUE(fresh.Arrived(row.name, 2));

    // The reply of that run is pending; a call with another size uses it up
    // without data.
    InfoCaller other;
    uint32_t otherSize = row.size + 8;
    EXPECT_EQ(info(fixtures::kTestPrinterA, 2, &support, other.Prepare(row.name), &otherSize), 0);
    EXPECT_EQ(otherSize, row.size + 8);
    EXPECT_EQ(other.buffer[0], 0xEE);
    EXPECT_EQ(other.ic[0], 0xEE);
    EXPECT_EQ(Runs().size(), 2u);

    Scenario(L"unsupported");
    uint32_t kept = 3;
    EXPECT_EQ(info(fixtures::kTestPrinterA, 7, &support, nullptr, &kept), pellark::kResultLevelUnsupported);
    EXPECT_EQ(kept, 3u);
    EXPECT_EQ(Runs().size(), 3u);
  }
}

TEST_F(FerroxTest, MonitorTimer) {
  auto monitorTimer = Proc<FxGetRkvMonitorTimerFn>("PrGetRkvMonitorTimer");
  uint32_t monitor = 0, timer = 0;
  EXPECT_EQ(monitorTimer(fixtures::kTestPrinterA, &monitor, &timer), 0);
  EXPECT_EQ(monitor, 1u);
  EXPECT_EQ(timer, 30u);
  ASSERT_EQ(Runs().size(), 1u);
  EXPECT_NE(Runs()[0].find(L"/PIC \"5\""), std::wstring::npos);
  EXPECT_EQ(monitorTimer(fixtures::kTestPrinterA, nullptr, nullptr), 0);  // the pending reply
  EXPECT_EQ(Runs().size(), 1u);
  Scenario(L"negative");
  EXPECT_EQ(monitorTimer(fixtures::kTestPrinterA, &monitor, &timer), -5);
  EXPECT_EQ(Runs().size(), 2u);
}

TEST_F(FerroxTest, InkStatusRecordAndInkName) {
  auto inkStatus = Proc<FxGetInfoFn>("PrGetInkStatus");
  std::vector<uint8_t> ic(432), tank(4);
  pellark::InkStatusRequest request{};
  request.dwIcStatusSize = 432;
  request.lpIcStatus = reinterpret_cast<pellark::IcStatus*>(ic.data());
  request.dwMainteTankStatusSize = 4;
  request.lpMainteTankStatus = tank.data();
  uint32_t size = sizeof(request);
  uint32_t support = 0;
  EXPECT_EQ(inkStatus(fixtures::kTestPrinterA, 1, &support, &request, &size), 0);
  EXPECT_EQ(size, 40u);
  EXPECT_EQ(ic, Pattern(432, 1));
  EXPECT_EQ(tank, Pattern(4, 1));
  EXPECT_EQ(request.bChipDataValid, Pattern(32, 1)[0]);

  auto inkName = Proc<FxGetInkNameFn>("PrGetInkName");
  wchar_t name[8] = {};
  uint32_t chars = 1;
  EXPECT_EQ(inkName(fixtures::kTestPrinterA, 4, name, &chars), pellark::kResultBufferTooSmall);
  EXPECT_EQ(chars, 7u);
  EXPECT_EQ(inkName(fixtures::kTestPrinterA, 4, name, &chars), 0);
  EXPECT_EQ(std::wstring(name), L"Yellow");
  EXPECT_EQ(Runs().size(), 2u);
  EXPECT_NE(Runs()[1].find(L"/PIC \"6\""), std::wstring::npos);
}

TEST_F(FerroxTest, StatusReads) {
  struct Row {
    const wchar_t* scenario;
    bool second;  // PrGetPrinterStatus2 with a genuine byte
    int32_t result;
    const wchar_t* level;
  } rows[] = {
      {L"full", false, 5, L"/LV \"1\""},     {L"full", true, 5, L"/LV \"2\""},
      {L"full", false, 5, L"/LV \"1\""},     {L"negative", false, -5, L"/LV \"1\""},
      {L"foreign", false, 0, L"/LV \"1\""},  {L"huge", false, 0, L"/LV \"1\""},
      {L"none", false, 0, L"/LV \"1\""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::wstring(row.scenario) + (row.second ? L" level 2" : L""));
    ::DeleteFileW(log_.c_str());
    Scenario(row.scenario);
    uint8_t* reply = reinterpret_cast<uint8_t*>(1);
    uint8_t genuine = 0;
    int32_t result = row.second
                         ? Proc<FxGetPrinterStatus2Fn>("PrGetPrinterStatus2")(fixtures::kTestPrinterA, &reply, &genuine)
                         : Proc<FxGetPrinterStatusFn>("PrGetPrinterStatus")(fixtures::kTestPrinterA, &reply);
    EXPECT_EQ(result, row.result);
    ASSERT_EQ(Runs().size(), 1u);
    EXPECT_NE(Runs()[0].find(row.level), std::wstring::npos);
    if (row.result > 0) {
      ASSERT_NE(reply, nullptr);
      const uint32_t level = row.second ? 2 : 1;
      EXPECT_EQ(std::vector<uint8_t>(reply, reply + 5), Pattern(5, level));
      EXPECT_EQ(reply[5], 0);
      if (row.second) {
        EXPECT_EQ(genuine, 2);
      }
      Proc<FxReleasePrinterStatusFn>("PrReleasePrinterStatus")(reply);
    } else {
      EXPECT_EQ(reply, nullptr);
    }
    EXPECT_FALSE(KeyExists(kReplyKey));
  }
}

TEST_F(FerroxTest, NoAnswer) {
  struct Row {
    const char* name;
    std::function<void()> arrange;
    size_t runs;
  } rows[] = {
      {"program missing", [] { SetText(fixtures::kTestDriverKey, L"VQ64EXE", folder_ + L"\\missing.exe"); }, 0},
      {"relative path", [] { SetText(fixtures::kTestDriverKey, L"VQ64EXE", L"query program.exe"); }, 0},
      {"path of 130 characters",
       [] { SetText(fixtures::kTestDriverKey, L"VQ64EXE", L"C:\\" + std::wstring(127, L'q')); }, 0},
      {"no path", [] { SetText(fixtures::kTestDriverKey, L"VQ64EXE", L""); }, 0},
      {"program writes nothing", [] { Scenario(L"none"); }, 1},
      {"malformed reply", [] { Scenario(L"short"); }, 1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    SetUp();
    row.arrange();
    uint32_t size = 0;
    EXPECT_EQ(RkvSpec(1, nullptr, &size), pellark::kResultException);
    EXPECT_EQ(size, 0u);
    EXPECT_EQ(Runs().size(), row.runs);
  }
}

// A program still running after the wait gives no answer; what it writes
// later answers the next call of the same function for the printer, without
// a new run.
TEST_F(FerroxTest, LateReplyAnswersTheNextCall) {
  ::SetEnvironmentVariableW(L"FERROX_TEST_QUERY_WAIT_MS", L"200");
  ::SetEnvironmentVariableW(L"FERROX_QP_LATE_MS", L"1500");
  Scenario(L"late");
  uint32_t size = 0;
  EXPECT_EQ(RkvSpec(1, nullptr, &size), pellark::kResultException);
  EXPECT_EQ(size, 0u);
  ::SetEnvironmentVariableW(L"FERROX_TEST_QUERY_WAIT_MS", nullptr);
  // The late answer is written when its length, the program's last value, is.
  bool written = false;
  for (int i = 0; i < 600 && !written; ++i) {
    HKEY key = nullptr;
    if (::RegOpenKeyExW(HKEY_LOCAL_MACHINE, kReplyKey, 0, KEY_READ | KEY_WOW64_32KEY, &key) == ERROR_SUCCESS) {
      written = ::RegQueryValueExW(key, L"PicDataLength", nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
      ::RegCloseKey(key);
    }
    if (!written) ::Sleep(50);
  }
  ASSERT_TRUE(written);
  Scenario(L"full");
  std::vector<uint8_t> data(560);
  size = 560;
  EXPECT_EQ(RkvSpec(1, data.data(), &size), 0);
  EXPECT_EQ(Runs().size(), 1u);
  EXPECT_EQ(data, Pattern(560, 1));
  // Used, it is gone: the next call runs the program.
  size = 0;
  EXPECT_EQ(RkvSpec(1, nullptr, &size), pellark::kResultBufferTooSmall);
  EXPECT_EQ(Runs().size(), 2u);
}

// A status reply is "Length" bytes whatever "Data" holds: a shorter one is
// followed by zeros, a longer one is cut.
TEST_F(FerroxTest, StatusReplyIsLengthBytesWhateverTheDataHolds) {
  struct Row {
    const wchar_t* scenario;
    std::vector<uint8_t> expected;
  } rows[] = {
      {L"short", {Pattern(5, 1)[0], Pattern(5, 1)[1], Pattern(5, 1)[2], Pattern(5, 1)[3], 0}},
      {L"long", Pattern(5, 1)},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.scenario);
    Scenario(row.scenario);
    uint8_t* reply = nullptr;
    EXPECT_EQ(Proc<FxGetPrinterStatusFn>("PrGetPrinterStatus")(fixtures::kTestPrinterA, &reply), 5);
    ASSERT_NE(reply, nullptr);
    std::vector<uint8_t> block = row.expected;
    block.push_back(0);  // the block's terminator
    EXPECT_EQ(std::vector<uint8_t>(reply, reply + 6), block);
    Proc<FxReleasePrinterStatusFn>("PrReleasePrinterStatus")(reply);
    EXPECT_FALSE(KeyExists(kReplyKey));
  }
}

// Status values that the program wrote during an information query are
// deleted with it; the information reply stays for the next call.
TEST_F(FerroxTest, StatusValuesOfAnInformationQueryAreDeleted) {
  Scenario(L"stray");
  struct Row {
    const char* name;
    std::function<int32_t()> call;
    int32_t result;
  } rows[] = {
      {"PrGetRkvSpec",
       [this] {
         uint32_t size = 0;
         return RkvSpec(1, nullptr, &size);
       },
       pellark::kResultBufferTooSmall},
      {"PrGetRkvMonitorTimer",
       [] { return Proc<FxGetRkvMonitorTimerFn>("PrGetRkvMonitorTimer")(fixtures::kTestPrinterA, nullptr, nullptr); },
       0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ::RegDeleteTreeW(HKEY_LOCAL_MACHINE, L"Software\\WOW6432Node\\NAVIR\\RKV3\\PRNSTATUS");
    EXPECT_EQ(row.call(), row.result);
    HKEY key = nullptr;
    ASSERT_EQ(::RegOpenKeyExW(HKEY_LOCAL_MACHINE, kReplyKey, 0, KEY_READ | KEY_WOW64_32KEY, &key), ERROR_SUCCESS);
    for (const wchar_t* name : {L"Length", L"Data", L"Sign", L"Genuine", L"DriverName"}) {
      EXPECT_NE(::RegQueryValueExW(key, name, nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS) << name;
    }
    EXPECT_EQ(::RegQueryValueExW(key, L"PicNo", nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS);
    ::RegCloseKey(key);
  }
}

// Whenever its address is given, the genuine byte receives the answer's
// genuine value, cleared before each query: 0 when no answer came.
TEST_F(FerroxTest, GenuineByteIsZeroWithoutAnAnswer) {
  uint8_t* const kUntouched = reinterpret_cast<uint8_t*>(1);
  struct Row {
    const char* name;
    std::function<void()> arrange;
    uint8_t* reply;  // what the reply pointer holds afterwards
  } rows[] = {
      {"program missing", [] { SetText(fixtures::kTestDriverKey, L"VQ64EXE", folder_ + L"\\missing.exe"); },
       kUntouched},
      {"program writes nothing", [] { Scenario(L"none"); }, nullptr},
      {"answer for another driver", [] { Scenario(L"foreign"); }, nullptr},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    SetUp();
    row.arrange();
    uint8_t* reply = kUntouched;
    uint8_t genuine = 0xEE;
    EXPECT_EQ(Proc<FxGetPrinterStatus2Fn>("PrGetPrinterStatus2")(fixtures::kTestPrinterA, &reply, &genuine), 0);
    EXPECT_EQ(reply, row.reply);
    EXPECT_EQ(genuine, 0);
  }
}

TEST_F(FerroxTest, ProgramPathThroughTheRedirectionFirst) {
  SetText(fixtures::kTestDriverKey, L"VQ64EXE", folder_ + L"\\missing.exe");
  SetText(kRedirectedDriverKey, L"VQ64EXE", program_);
  uint32_t size = 0;
  EXPECT_EQ(RkvSpec(1, nullptr, &size), pellark::kResultBufferTooSmall);
  EXPECT_EQ(Runs().size(), 1u);
  // An empty redirected value falls back to the direct one.
  SetText(kRedirectedDriverKey, L"VQ64EXE", L"");
  SetText(fixtures::kTestDriverKey, L"VQ64EXE", program_);
  size = 0;
  EXPECT_EQ(RkvSpec(2, nullptr, &size), pellark::kResultBufferTooSmall);
  EXPECT_EQ(Runs().size(), 2u);
}

TEST_F(FerroxTest, WithoutTheRedirectionLibrary) {
  const std::wstring library = DriverDirectory() + L"\\" + fixtures::kRedirLibrary64;
  const std::wstring aside = library + L".aside";
  ASSERT_TRUE(::MoveFileW(library.c_str(), aside.c_str()));
  uint32_t size = 0;
  EXPECT_EQ(RkvSpec(1, nullptr, &size), pellark::kResultRedirection);
  uint8_t* reply = nullptr;
  EXPECT_EQ(Proc<FxGetPrinterStatusFn>("PrGetPrinterStatus")(fixtures::kTestPrinterA, &reply), 0);
  EXPECT_EQ(Runs().size(), 0u);
  ASSERT_TRUE(::MoveFileW(aside.c_str(), library.c_str()));
}

TEST_F(FerroxTest, NullArguments) {
  uint32_t size = 0;
  EXPECT_EQ(Proc<FxGetInfoFn>("PrGetRkvSpec")(nullptr, 1, nullptr, nullptr, &size), pellark::kResultEmptyPrinter);
  uint8_t* reply = reinterpret_cast<uint8_t*>(1);
  EXPECT_EQ(Proc<FxGetPrinterStatusFn>("PrGetPrinterStatus")(nullptr, &reply), 0);
  EXPECT_EQ(reply, nullptr);
  EXPECT_EQ(Proc<FxGetPrinterStatusFn>("PrGetPrinterStatus")(fixtures::kTestPrinterA, nullptr), 0);
  Proc<FxReleasePrinterStatusFn>("PrReleasePrinterStatus")(nullptr);
  EXPECT_EQ(Runs().size(), 0u);
}

TEST_F(FerroxTest, TwoThreads) {
  auto work = [this](uint32_t level, int* failures) {
    for (int i = 0; i < 3; ++i) {
      std::vector<uint8_t> data(560);
      uint32_t size = 560;
      uint32_t support = 0;
      int32_t r = Proc<FxGetInfoFn>("PrGetRkvSpec")(fixtures::kTestPrinterA, level, &support, data.data(), &size);
      if (r != 0 || data != Pattern(560, level)) ++*failures;
    }
  };
  int failures1 = 0, failures2 = 0;
  std::thread a(work, 1u, &failures1);
  std::thread b(work, 2u, &failures2);
  a.join();
  b.join();
  EXPECT_EQ(failures1, 0);
  EXPECT_EQ(failures2, 0);
}

// The program's path through the library that "NVTRVK0164" of the second
// driver's data file names, beside the driver: it is used though the default
// library is gone, and when it is gone the default is not taken instead.
TEST_F(FerroxTest, RedirectionLibraryNamedByTheDriverDataFile) {
  SetText(fixtures::kTestDriver2Key, L"VQ64EXE", folder_ + L"\\missing.exe");
  SetText(kRedirectedDriver2Key, L"VQ64EXE", program_);
  const std::wstring folder = DriverDirectory();
  const std::wstring byDefault = folder + L"\\" + fixtures::kRedirLibrary64;
  const std::wstring named = folder + L"\\" + fixtures::kRedirLibrary64Named;
  auto inkName = Proc<FxGetInkNameFn>("PrGetInkName");
  wchar_t name[16] = {};
  uint32_t chars = 16;

  ASSERT_TRUE(::MoveFileW(byDefault.c_str(), (byDefault + L".aside").c_str()));
  EXPECT_EQ(inkName(fixtures::kTestPrinterD, 2, name, &chars), 0);
  EXPECT_EQ(std::wstring(name), L"Cyan");
  EXPECT_EQ(Runs().size(), 1u);
  ASSERT_TRUE(::MoveFileW((byDefault + L".aside").c_str(), byDefault.c_str()));

  ASSERT_TRUE(::MoveFileW(named.c_str(), (named + L".aside").c_str()));
  EXPECT_EQ(inkName(fixtures::kTestPrinterD, 2, name, &chars), pellark::kResultRedirection);
  EXPECT_EQ(Runs().size(), 1u);
  ASSERT_TRUE(::MoveFileW((named + L".aside").c_str(), named.c_str()));
}

// A "VQ64EXE" of 129 characters names the program; one of 130 is not read,
// though the file it names exists.
TEST_F(FerroxTest, ProgramPathLengthLimit) {
  for (size_t length : {129u, 130u}) {
    SCOPED_TRACE(length);
    SetUp();
    const std::wstring stem = folder_ + L"\\";
    ASSERT_LT(stem.size() + 4, length);
    const std::wstring path = stem + std::wstring(length - stem.size() - 4, L'q') + L".exe";
    ASSERT_EQ(path.size(), length);
    ASSERT_TRUE(::CopyFileW(program_.c_str(), path.c_str(), FALSE));
    SetText(fixtures::kTestDriverKey, L"VQ64EXE", path);
    uint32_t size = 0;
    EXPECT_EQ(RkvSpec(1, nullptr, &size), length == 129 ? pellark::kResultBufferTooSmall : pellark::kResultException);
    EXPECT_EQ(Runs().size(), length == 129 ? 1u : 0u);
    ::DeleteFileW(path.c_str());
  }
}

// The status read through ferrox and the query program's second mode, which
// asks the status library on the simulated printer, equals the status
// library's own answer.
TEST_F(FerroxTest, StatusThroughTheQueryProgramEqualsTheStatusLibrarys) {
  ::SetEnvironmentVariableW(L"FERROX_QP_PELLARK", (fixtures::ProgramFolder() + L"pellark.dll").c_str());
  Scenario(L"pellark");
  common::UniqueModule pellark(::LoadLibraryW((fixtures::ProgramFolder() + L"pellark.dll").c_str()));
  ASSERT_TRUE(pellark);
  auto get = reinterpret_cast<pellark::PrGetPrinterStatusFn>(::GetProcAddress(pellark.get(), "PrGetPrinterStatus"));
  auto get2 =
      reinterpret_cast<pellark::PrGetPrinterStatus2Fn>(::GetProcAddress(pellark.get(), "PrGetPrinterStatus2"));
  auto release = reinterpret_cast<pellark::PrReleasePrinterStatusFn>(
      ::GetProcAddress(pellark.get(), "PrReleasePrinterStatus"));
  ASSERT_TRUE(get && get2 && release);

  struct Row {
    const char* name;
    sim::Scenario scenario;
    bool replies;  // the status library gives a reply
  } rows[] = {
      {"healthy printer", sim::HealthyPrinter(fixtures::kTestModel), true},
      {"no reply now", sim::HealthyPrinter(fixtures::kTestModel).Set("result.DUOGetStatus.1", 0), false},
      {"the library's negative code", sim::HealthyPrinter(fixtures::kTestModel).Set("result.DUOGetStatus.1", -17),
       false},
      {"another model", sim::HealthyPrinter("RKV-T999"), false},
  };
  for (const Row& row : rows) {
    for (int level : {1, 2}) {
      SCOPED_TRACE(std::string(row.name) + " level " + std::to_string(level));
      pellark_test::SimSession session(row.scenario);
      ::DeleteFileW(log_.c_str());
      uint8_t* viaFerrox = nullptr;
      uint8_t* direct = nullptr;
      uint8_t genuineViaFerrox = 0xEE, genuineDirect = 0xEE;
      int32_t ferroxResult = 0, pellarkResult = 0;
      // No answer looks the same whichever step gave none (the redirection,
      // the spooler, the program's start): the thread's last error after
      // the call is the one hint of which, in a failure's log.
      ::SetLastError(ERROR_SUCCESS);
      if (level == 1) {
        ferroxResult = Proc<FxGetPrinterStatusFn>("PrGetPrinterStatus")(fixtures::kTestPrinterA, &viaFerrox);
      } else {
        ferroxResult =
            Proc<FxGetPrinterStatus2Fn>("PrGetPrinterStatus2")(fixtures::kTestPrinterA, &viaFerrox, &genuineViaFerrox);
      }
      const DWORD ferroxError = ::GetLastError();
      pellarkResult = level == 1 ? get(fixtures::kTestPrinterAAnsi, &direct)
                                 : get2(fixtures::kTestPrinterA, &direct, &genuineDirect);
      EXPECT_EQ(Runs().size(), 1u) << "last error after the call: " << ferroxError;
      EXPECT_EQ(ferroxResult, pellarkResult);
      EXPECT_EQ(pellarkResult > 0, row.replies);
      ASSERT_EQ(viaFerrox == nullptr, direct == nullptr);
      if (pellarkResult > 0 && viaFerrox && direct) {
        EXPECT_EQ(std::vector<uint8_t>(viaFerrox, viaFerrox + pellarkResult + 1),
                  std::vector<uint8_t>(direct, direct + pellarkResult + 1));
      }
      if (level == 2) {
        EXPECT_EQ(genuineViaFerrox, genuineDirect);
      }
      Proc<FxReleasePrinterStatusFn>("PrReleasePrinterStatus")(viaFerrox);
      if (direct) release(direct);
      EXPECT_FALSE(KeyExists(kReplyKey));
    }
  }
  ::SetEnvironmentVariableW(L"FERROX_QP_PELLARK", nullptr);
}

// Another process holding the printer's query past the bounded wait: no
// answer, and the program is not run.
TEST_F(FerroxTest, PrinterHeldElsewhereIsNoAnswerAfterABoundedWait) {
  ::SetEnvironmentVariableW(L"FERROX_TEST_QUERY_WAIT_MS", L"200");
  common::UniqueHandle held(::CreateMutexW(
      nullptr, TRUE, pellark::KernelObjectName(kPrinterQueryMutexPrefix, fixtures::kTestPrinterA).c_str()));
  ASSERT_TRUE(held);
  int32_t info = 0, status = 1;
  std::thread other([&] {
    uint32_t size = 0;
    info = RkvSpec(1, nullptr, &size);
    uint8_t* reply = nullptr;
    status = Proc<FxGetPrinterStatusFn>("PrGetPrinterStatus")(fixtures::kTestPrinterA, &reply);
  });
  other.join();
  ::ReleaseMutex(held.get());
  ::SetEnvironmentVariableW(L"FERROX_TEST_QUERY_WAIT_MS", nullptr);
  EXPECT_EQ(info, pellark::kResultException);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(Runs().size(), 0u);
  // Released, the printer answers again.
  uint32_t size = 0;
  EXPECT_EQ(RkvSpec(1, nullptr, &size), pellark::kResultBufferTooSmall);
}

// Queries of one printer by this process and another: status reads (which
// delete the printer's key) and two-call information reads interleave only
// between whole queries, so each answer is the one asked for. Each call that
// gave another answer is described in `failed`, with the thread's last error
// after it (the one hint of which step gave no answer).
int QueryRounds(HMODULE ferrox, uint32_t level, std::string& failed) {
  auto info = reinterpret_cast<FxGetInfoFn>(::GetProcAddress(ferrox, "PrGetRkvSpec"));
  auto status = reinterpret_cast<FxGetPrinterStatusFn>(::GetProcAddress(ferrox, "PrGetPrinterStatus"));
  auto release = reinterpret_cast<FxReleasePrinterStatusFn>(::GetProcAddress(ferrox, "PrReleasePrinterStatus"));
  int failures = 0;
  auto note = [&](int round, const char* call, int32_t result) {
    const DWORD error = ::GetLastError();
    ++failures;
    failed += "round " + std::to_string(round) + ", " + call + ": " + std::to_string(result) + ", last error " +
              std::to_string(error) + "\n";
  };
  for (int i = 0; i < 4; ++i) {
    std::vector<uint8_t> data(560);
    uint32_t size = 0;
    uint32_t support = 0;
    ::SetLastError(ERROR_SUCCESS);
    int32_t result = info(fixtures::kTestPrinterA, level, &support, nullptr, &size);
    if (result != pellark::kResultBufferTooSmall || size != 560) note(i, "size", result);
    size = 560;
    ::SetLastError(ERROR_SUCCESS);
    result = info(fixtures::kTestPrinterA, level, &support, data.data(), &size);
    if (result != 0 || data != Pattern(560, level)) note(i, "data", result);
    uint8_t* reply = nullptr;
    ::SetLastError(ERROR_SUCCESS);
    result = status(fixtures::kTestPrinterA, &reply);
    if (result != 5 || !reply || std::vector<uint8_t>(reply, reply + 5) != Pattern(5, 1)) note(i, "status", result);
    release(reply);
  }
  return failures;
}

TEST_F(FerroxTest, TwoProcessesQueryOnePrinter) {
  wchar_t self[MAX_PATH + 1] = {};
  ASSERT_GT(::GetModuleFileNameW(nullptr, self, MAX_PATH), 0u);
  std::wstring commandLine = std::wstring(L"\"") + self +
                             L"\" --gtest_filter=FerroxPeer.DISABLED_QueryRounds --gtest_also_run_disabled_tests";
  STARTUPINFOW startup = {};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION info = {};
  ASSERT_TRUE(::CreateProcessW(nullptr, &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                               &info));
  common::UniqueHandle process(info.hProcess);
  common::UniqueHandle thread(info.hThread);
  std::string failed;
  EXPECT_EQ(QueryRounds(module_, 1, failed), 0) << failed;
  ASSERT_EQ(::WaitForSingleObject(process.get(), 120000), WAIT_OBJECT_0);
  DWORD code = 1;
  ::GetExitCodeProcess(process.get(), &code);
  EXPECT_EQ(code, 0u);
  // Each round runs the program at least for its first information call and
  // its status read; a second call whose pending reply the other process's
  // status read removed runs it again.
  EXPECT_GE(Runs().size(), 16u);
}

// Run only as the second process of the test above: it leaves the registry
// set-up to the first.
TEST(FerroxPeer, DISABLED_QueryRounds) {
  common::UniqueModule ferrox(::LoadLibraryW((fixtures::ProgramFolder() + L"ferrox.dll").c_str()));
  ASSERT_TRUE(ferrox);
  std::string failed;
  EXPECT_EQ(QueryRounds(ferrox.get(), 2, failed), 0) << failed;
}

}  // namespace
}  // namespace ferrox
