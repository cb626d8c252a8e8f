// The one-shot status read against the simulated printer and the test
// printers: every result of the read, the library's load, release and unload
// around every successful start, and the exception guard of each call.
#include <gtest/gtest.h>

#include <windows.h>
#include <winspool.h>

#include <cstring>
#include <string>
#include <thread>

#include "common/platform/global_memory.h"
#include "common/win32/unique_handle.h"
#include "monitor/core/api/pellark_api.h"
#include "monitor/core/status_read/get_printer_status.h"
#include "testing/harness/pellark/sim_session.h"
#include "testing/harness/pellark/trace_capture.h"
#include "testing/doubles/duoapi/sim_replies.h"
#include "testing/fixtures/printers/test_printers.h"
#include "testing/fixtures/resource_library/resource_library_builder.h"

namespace pellark {
namespace {

using namespace fixtures;
using pellark_test::SimSession;

std::wstring Bin(const wchar_t* file) { return fixtures::ProgramFolder() + file; }

std::wstring SystemFile(const wchar_t* name) {
  wchar_t path[MAX_PATH] = {};
  ::GetSystemDirectoryW(path, MAX_PATH);
  return std::wstring(path) + L"\\" + name;
}

// The status library as outside programs use it: loaded by file name, its
// exports fetched by name.
class PellarkLibrary {
 public:
  PellarkLibrary() : module_(::LoadLibraryW(Bin(L"pellark.dll").c_str())) {
    get_ = reinterpret_cast<PrGetPrinterStatusFn>(::GetProcAddress(module_.get(), "PrGetPrinterStatus"));
    get2_ = reinterpret_cast<PrGetPrinterStatus2Fn>(::GetProcAddress(module_.get(), "PrGetPrinterStatus2"));
    release_ =
        reinterpret_cast<PrReleasePrinterStatusFn>(::GetProcAddress(module_.get(), "PrReleasePrinterStatus"));
  }
  bool ok() const { return get_ && get2_ && release_; }

  PrGetPrinterStatusFn get_ = nullptr;
  PrGetPrinterStatus2Fn get2_ = nullptr;
  PrReleasePrinterStatusFn release_ = nullptr;

 private:
  common::UniqueModule module_;
};

// Every load of the library that initialised it was released and unloaded,
// with its channels closed and nothing called after the release.
void ExpectBalancedLoads(const sim::SimLog& log, int expectedLoads) {
  EXPECT_EQ(log.Count("attach "), expectedLoads) << log.Text();
  EXPECT_EQ(log.Count("detach "), expectedLoads) << log.Text();
  for (const sim::LoadSummary& s : log.Unloads()) {
    EXPECT_EQ(s.initialize, s.release) << log.Text();
    EXPECT_EQ(s.open, s.close) << log.Text();
    EXPECT_EQ(s.afterRelease, 0) << log.Text();
  }
}

sim::Scenario Healthy() { return sim::HealthyPrinter(kTestModel); }

struct ResultRow {
  const char* name;
  sim::Scenario scenario;
  int expected;
  bool initialized;  // whether DUOInitialize succeeded, so release must follow
};

TEST(StatusReadTest, ResultsOfTheRead) {
  PellarkLibrary pellark;
  ASSERT_TRUE(pellark.ok());
  const std::vector<uint8_t> ready = sim::CorpusReply("binary_ready");
  std::vector<ResultRow> rows = {
      {"healthy printer", Healthy(), static_cast<int>(ready.size()), true},
      {"no reply now", Healthy().Set("result.DUOGetStatus.1", 0), 0, true},
      {"library's own code", Healthy().Set("result.DUOGetStatus.1", -17), -17, true},
      {"device ID size query answers 0", Healthy().Set("result.DUOGetDeviceID.1", 0), static_cast<int>(ready.size()),
       true},
      {"device ID needs a buffer of size 0", Healthy().Set("device_id_size", 0), -4, true},
      {"model differs", sim::HealthyPrinter("RKV-T999"), -57, true},
      {"model in other letter case", sim::HealthyPrinter("rkv-t100"), -57, true},
      {"device ID without MDL", Healthy().Set("device_id", "MFG:NAVIR;CMD:KOLT;"), -57, true},
      {"no semicolon after the model", [] {
         sim::Scenario s = sim::HealthyPrinter("x");
         s.deviceId = "MFG:NAVIR;MDL:RKV-T100";
         return s;
       }(), -57, true},
      {"no channel with the status bit", [] {
         sim::Scenario s = sim::HealthyPrinter(kTestModel);
         s.channels = {{0x00000004, 0x0003}, {0x10000005, 0x0001}};
         return s;
       }(), -55, true},
      {"channel query fails", Healthy().Set("result.DUOGetAvailableChannel.1", -6), -6, true},
      {"channel list is empty", Healthy().Set("channel_count", 0), 0, true},
      {"open fails", Healthy().Set("open_handle", -9), -9, true},
      // 0 is a handle: it ends the read with 0 and is closed like any other.
      {"open gives handle 0", Healthy().Set("open_handle", 0), 0, true},
      {"initialise refuses", Healthy().Set("result.DUOInitialize", -3), -3, false},
      {"exception in DUOInitialize", Healthy().Set("raise.DUOInitialize", "seh"), -99, false},
      {"exception in the status read", Healthy().Set("raise.DUOGetStatus.2", "av"), -99, true},
  };
  for (const ResultRow& row : rows) {
    SCOPED_TRACE(row.name);
    SimSession session(row.scenario);
    unsigned char* reply = reinterpret_cast<unsigned char*>(1);
    int result = pellark.get_(kTestPrinterAAnsi, &reply);
    EXPECT_EQ(result, row.expected);
    if (result > 0) {
      ASSERT_NE(reply, nullptr);
      EXPECT_EQ(std::memcmp(reply, ready.data(), ready.size()), 0);
      EXPECT_EQ(reply[result], 0);  // a zero byte behind the reply
      pellark.release_(reply);
    } else {
      EXPECT_EQ(reply, nullptr);
    }
    sim::SimLog log = session.Log();
    ExpectBalancedLoads(log, 1);
    std::vector<sim::LoadSummary> unloads = log.Unloads();
    ASSERT_EQ(unloads.size(), 1u);
    EXPECT_EQ(unloads[0].release, row.initialized ? 1 : 0);
  }
}

TEST(StatusReadTest, ArgumentsAreCheckedFirst) {
  PellarkLibrary pellark;
  ASSERT_TRUE(pellark.ok());
  SimSession session(Healthy());
  unsigned char* reply = nullptr;
  EXPECT_EQ(pellark.get_(nullptr, nullptr), -50);
  EXPECT_EQ(pellark.get_("", &reply), -50);
  EXPECT_EQ(pellark.get_(kTestPrinterAAnsi, nullptr), -51);
  EXPECT_EQ(pellark.get2_(nullptr, &reply, nullptr), -50);
  EXPECT_EQ(pellark.get2_(kTestPrinterA, nullptr, nullptr), -51);
  // The library choice reads the driver first: an unknown printer loads nothing.
  EXPECT_EQ(pellark.get_("No Such Printer", &reply), -53);
  EXPECT_EQ(reply, nullptr);
  // None of these loaded the library.
  EXPECT_EQ(session.Log().Count("attach "), 0);
  pellark.release_(nullptr);  // ignored
}

// The printer is deleted while the library initialises: the model check can
// no longer read the driver.
TEST(StatusReadTest, PrinterDeletedDuringTheRead) {
  PellarkLibrary pellark;
  const std::wstring name = pellark_test::UniqueName(L"Vanishing Printer");
  PRINTER_INFO_2W info = {};
  info.pPrinterName = const_cast<wchar_t*>(name.c_str());
  info.pPortName = const_cast<wchar_t*>(L"FILE:");
  info.pDriverName = const_cast<wchar_t*>(kTestDriver);
  info.pPrintProcessor = const_cast<wchar_t*>(L"WinPrint");
  info.pDatatype = const_cast<wchar_t*>(L"RAW");
  HANDLE printer = ::AddPrinterW(nullptr, 2, reinterpret_cast<BYTE*>(&info));
  ASSERT_NE(printer, nullptr);
  const std::string events = pellark_test::Narrow(pellark_test::UniqueName(L"sim_block"));
  HANDLE entered = ::CreateEventA(nullptr, TRUE, FALSE, (events + "_entered").c_str());
  HANDLE go = ::CreateEventA(nullptr, TRUE, FALSE, (events + "_go").c_str());
  SimSession session(Healthy().Set("block.DUOInitialize", events));
  unsigned char* reply = nullptr;
  int result = 0;
  std::thread reader([&] { result = pellark.get2_(name.c_str(), &reply, nullptr); });
  EXPECT_EQ(::WaitForSingleObject(entered, 60000), WAIT_OBJECT_0);
  EXPECT_TRUE(::DeletePrinter(printer));
  ::ClosePrinter(printer);
  ::SetEvent(go);
  reader.join();
  ::CloseHandle(entered);
  ::CloseHandle(go);
  EXPECT_EQ(result, -52);
  EXPECT_EQ(reply, nullptr);
  ExpectBalancedLoads(session.Log(), 1);
}

TEST(StatusReadTest, SecondExportRunsTheSameReadOnAThread) {
  PellarkLibrary pellark;
  ASSERT_TRUE(pellark.ok());
  SimSession session(Healthy());
  unsigned char* reply = nullptr;
  unsigned char genuine = 0xAA;
  int result = pellark.get2_(kTestPrinterA, &reply, &genuine);
  ASSERT_GT(result, 0);
  // Not determined: the genuine-cartridge check (its model check and its
  // cartridge status check are two more loads) finds no inks in this
  // printer's status.
  EXPECT_EQ(genuine, 0);
  pellark.release_(reply);
  session.Use(Healthy().Set("result.DUOGetStatus.1", -17));
  EXPECT_EQ(pellark.get2_(kTestPrinterA, &reply, nullptr), -17);
  ExpectBalancedLoads(session.Log(), 4);
}

TEST(StatusReadTest, FourthGenerationLoadsFromTheInstallFolder) {
  PellarkLibrary pellark;
  SimSession session(sim::HealthyPrinter(kTestModel2));
  unsigned char* reply = nullptr;
  ASSERT_GT(pellark.get_(kTestPrinterDAnsi, &reply), 0);
  pellark.release_(reply);
  sim::SimLog log = session.Log();
  std::string text = log.Text();
  EXPECT_NE(text.find("RKVTest2\\DUOAPI4.DLL"), std::string::npos) << text;
  // The first driver's bare "DUOAPI3.DLL" comes from the system folder.
  session.Use(Healthy());
  ASSERT_GT(pellark.get_(kTestPrinterAAnsi, &reply), 0);
  pellark.release_(reply);
  text = session.Log().Text();
  EXPECT_NE(text.find("system32\\DUOAPI3.DLL"), std::string::npos) << text;
}

// The third driver's library is whatever this test puts in the system folder.
class ThirdDriverLibrary {
 public:
  ThirdDriverLibrary() { ::DeleteFileW(Path().c_str()); }
  ~ThirdDriverLibrary() {
    ::DeleteFileW(Path().c_str());
    ::DeleteFileW(Bin(kThirdDriverLibrary).c_str());
  }
  static std::wstring Path() { return SystemFile(kThirdDriverLibrary); }
  bool InstallFrom(const wchar_t* file) { return ::CopyFileW(Bin(file).c_str(), Path().c_str(), FALSE) != 0; }
};

TEST(StatusReadTest, BareLibraryNameLoadsFromTheSystemFolderOnly) {
  PellarkLibrary pellark;
  ThirdDriverLibrary library;
  SimSession session(sim::HealthyPrinter(kTestModel3));
  unsigned char* reply = nullptr;
  // Beside the program (and in the current folder) is not good enough.
  ASSERT_TRUE(::CopyFileW(Bin(L"DUOAPI.DLL").c_str(), Bin(kThirdDriverLibrary).c_str(), FALSE));
  EXPECT_EQ(pellark.get_(kTestPrinterEAnsi, &reply), -53);
  EXPECT_EQ(session.Log().Count("attach "), 0);
  // A library without the entry points.
  ASSERT_TRUE(library.InstallFrom(L"trovask1.DLL"));
  EXPECT_EQ(pellark.get_(kTestPrinterEAnsi, &reply), -54);
  // The simulated printer in the system folder.
  ASSERT_TRUE(library.InstallFrom(L"DUOAPI.DLL"));
  ASSERT_GT(pellark.get_(kTestPrinterEAnsi, &reply), 0);
  pellark.release_(reply);
  ExpectBalancedLoads(session.Log(), 1);
}

TEST(StatusReadTest, AnswersOfTheLibraryAreBoundedByItsBuffers) {
  PellarkLibrary pellark;
  unsigned char* reply = nullptr;
  {
    // A channel count far beyond the list: only the real entries are read.
    SimSession session(Healthy().Set("channel_count", 100000));
    EXPECT_GT(pellark.get_(kTestPrinterAAnsi, &reply), 0);
    pellark.release_(reply);
  }
  {
    // A channel list whose size is not whole entries.
    SimSession session(Healthy().Set("channel_size", 12));
    EXPECT_EQ(pellark.get_(kTestPrinterAAnsi, &reply), -55);  // the second entry is cut
  }
  {
    // A reply length beyond the buffer it asked for.
    SimSession session(Healthy().Set("status_length", 5000));
    int result = pellark.get_(kTestPrinterAAnsi, &reply);
    EXPECT_EQ(result, static_cast<int>(sim::CorpusReply("binary_ready").size()));
    pellark.release_(reply);
  }
  {
    // -4 with size 0 on the status read: one zero byte, no reply.
    sim::Scenario s = Healthy();
    s.status.clear();
    s.Set("status_size", 0).Set("status_length", 3);
    SimSession session(s);
    reply = reinterpret_cast<unsigned char*>(1);
    EXPECT_EQ(pellark.get_(kTestPrinterAAnsi, &reply), 0);
    EXPECT_EQ(reply, nullptr);
  }
}

// The status size query answers something other than "needs a buffer": that
// answer is the result of both exports, and no reply buffer is handed out,
// whatever the caller's pointer held before.
TEST(StatusReadTest, SizeQueryAnswerOtherThanNeedsABufferIsTheResult) {
  PellarkLibrary pellark;
  ASSERT_TRUE(pellark.ok());
  unsigned char marker = 0;
  for (int answer : {7, 0x7FFFFFFF, -1}) {
    for (unsigned char* start : {static_cast<unsigned char*>(nullptr), &marker}) {
      SCOPED_TRACE(testing::Message() << "answer " << answer << (start ? ", pointer set" : ", pointer null"));
      SimSession session(Healthy().Set("result.DUOGetStatus.1", answer));
      unsigned char* reply = start;
      EXPECT_EQ(pellark.get_(kTestPrinterAAnsi, &reply), answer);
      EXPECT_EQ(reply, nullptr);
      reply = start;
      EXPECT_EQ(pellark.get2_(kTestPrinterA, &reply, nullptr), answer);
      EXPECT_EQ(reply, nullptr);
      ExpectBalancedLoads(session.Log(), 2);
    }
  }
}

// A reply pointer that cannot be written: the export answers its exception
// code instead of letting the fault reach the caller.
TEST(StatusReadTest, AFaultInsideTheExportBecomesItsExceptionCode) {
  PellarkLibrary pellark;
  ASSERT_TRUE(pellark.ok());
  SimSession session(Healthy());
  auto* unwritable = reinterpret_cast<unsigned char**>(static_cast<uintptr_t>(16));
  EXPECT_EQ(pellark.get_(kTestPrinterAAnsi, unwritable), -99);
  EXPECT_EQ(pellark.get2_(kTestPrinterA, unwritable, nullptr), -99);
  // The library still works afterwards.
  unsigned char* reply = nullptr;
  ASSERT_GT(pellark.get_(kTestPrinterAAnsi, &reply), 0);
  pellark.release_(reply);
}

TEST(StatusReadTest, DelayedPrinterIsWaitedFor) {
  PellarkLibrary pellark;
  SimSession session(Healthy().Set("delay.DUOGetStatus", 300));
  unsigned char* reply = nullptr;
  EXPECT_GT(pellark.get2_(kTestPrinterA, &reply, nullptr), 0);
  pellark.release_(reply);
}

// The read itself, linked in: its trace lines and its allocations.
struct GuardRow {
  const char* setting;  // raise.<Function>[.<call>]
  const wchar_t* trace;
  int expected;  // 0: the successful reply length
};

TEST(StatusReadDirectTest, ExceptionInEachCallGivesItsTraceLine) {
  const GuardRow rows[] = {
      {"raise.DUOInitialize", L"Exception Error : DUOInitialize\n", -99},
      {"raise.DUOGetDeviceID.1", L"Exception Error : DUOGetDeviceID(1st)\n", -99},
      {"raise.DUOGetDeviceID.2", L"Exception Error : DUOGetDeviceID(2nd)\n", -99},
      {"raise.DUOGetAvailableChannel.1", L"Exception Error : DUOGetAvailableChannel(1st)\n", -99},
      {"raise.DUOGetAvailableChannel.2", L"Exception Error : DUOGetAvailableChannel(2nd)\n", -99},
      {"raise.DUOOpenChannel", L"Exception Error : DUOOpenChannel\n", -99},
      {"raise.DUOGetStatus.1", L"Exception Error : DUOGetStatus(1st)\n", -99},
      {"raise.DUOGetStatus.2", L"Exception Error : DUOGetStatus(2nd)\n", -99},
      {"raise.DUOCloseChannel", L"Exception Error : DUOCloseChannel;\n", 0},
      {"raise.DUORelease", L"Exception Error : DUORelease\n", 0},
  };
  const int replyLength = static_cast<int>(sim::CorpusReply("binary_ready").size());
  for (const GuardRow& row : rows) {
    for (const char* kind : {"seh", "av", "cpp"}) {
      SCOPED_TRACE(std::string(row.setting) + " " + kind);
      pellark_test::TraceCapture trace;
      SimSession session(Healthy().Set(row.setting, kind));
      common::FailPointMemory memory;
      common::SeamSlot<common::GlobalMemory>::Override useMemory(common::MemorySeam(), memory);
      uint8_t* reply = nullptr;
      CGetPrinterStatus reader;
      int result = reader.ProcMain(kTestPrinterA, &reply);
      EXPECT_EQ(result, row.expected ? row.expected : replyLength);
      EXPECT_TRUE(trace.Contains(row.trace)) << pellark_test::Narrow(trace.Text());
      if (result > 0) {
        EXPECT_NE(reply, nullptr);
        memory.Free(reply);
      } else {
        EXPECT_EQ(reply, nullptr);
      }
      EXPECT_EQ(memory.live, 0);  // no reply buffer left behind
      EXPECT_EQ(session.Log().Count("detach "), 1);
    }
  }
}

TEST(StatusReadDirectTest, OutOfMemoryForTheReply) {
  SimSession session(Healthy());
  common::FailPointMemory memory;
  memory.failAllocation = 1;
  common::SeamSlot<common::GlobalMemory>::Override useMemory(common::MemorySeam(), memory);
  uint8_t* reply = nullptr;
  CGetPrinterStatus reader;
  EXPECT_EQ(reader.ProcMain(kTestPrinterA, &reply), -56);
  EXPECT_EQ(reply, nullptr);
  EXPECT_EQ(memory.live, 0);
  ExpectBalancedLoads(session.Log(), 1);
}

TEST(StatusReadDirectTest, FailedSecondStatusCallFreesTheBuffer) {
  SimSession session(Healthy().Set("result.DUOGetStatus.2", -8));
  common::FailPointMemory memory;
  common::SeamSlot<common::GlobalMemory>::Override useMemory(common::MemorySeam(), memory);
  uint8_t* reply = nullptr;
  CGetPrinterStatus reader;
  EXPECT_EQ(reader.ProcMain(kTestPrinterA, &reply), -8);
  EXPECT_EQ(reply, nullptr);
  EXPECT_EQ(memory.allocations, 1);
  EXPECT_EQ(memory.live, 0);
}

TEST(StatusReadDirectTest, TraceOfASuccessfulRead) {
  pellark_test::TraceCapture trace;
  SimSession session(Healthy());
  uint8_t* reply = nullptr;
  CGetPrinterStatus reader;
  int result = reader.ProcMain(kTestPrinterA, &reply);
  ASSERT_GT(result, 0);
  EXPECT_EQ(reader.SelectedChannel(), 0x00000004u);
  EXPECT_EQ(reader.SelectedMode(), 0x0006);
  common::Memory().Free(reply);
  for (const wchar_t* line : {L"CGetPrinterStatus::ProcMain\n", L"PrinterName = Test Printer A\n",
                              L"Target ModelID : RKV-T100\n", L"Target Channel : 0x00000004\n",
                              L"ChanBuff.Channel : 0x00000001, ChanBuff.Mode : 0x0003\n",
                              L"Open Channel : 0x00000004\n", L"hChannel = 0x1, iRet = -4\n",
                              L"Binary_Data:40 42 44 43 20 53 54 32 0D 0A", L"DUOAPI full path : DUOAPI3.DLL\n"}) {
    EXPECT_TRUE(trace.Contains(line)) << pellark_test::Narrow(line) << "\n" << pellark_test::Narrow(trace.Text());
  }
  EXPECT_TRUE(trace.Contains(L"StatusSize : " + std::to_wstring(result) + L"\n"));
}

}  // namespace
}  // namespace pellark
