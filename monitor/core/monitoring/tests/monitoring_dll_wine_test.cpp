// The printing side's monitoring through the built pellark.dll under wine,
// against the simulated printer: the sequence from Start to End with the
// values it leaves in the printer's record, Start and End on different
// threads, a start beside other threads' queries, the status read's
// error paths, the notification decisions, the period, two printers in one
// process and the preferences' defaults.
#include <gtest/gtest.h>

#include <windows.h>
#include <winspool.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "common/win32/unique_handle.h"
#include "monitor/core/api/pellark_api.h"
#include "monitor/core/monitoring/monitoring_registration.h"
#include "monitor/core/monitoring/printing_status.h"
#include "monitor/core/registry/registry_key.h"
#include "monitor/core/status/status_tables.h"
#include "monitor/core/targets/target_records.h"
#include "monitor/resources/resource_ids.h"
#include "testing/fixtures/printers/test_printers.h"
#include "testing/fixtures/resource_library/resource_library_builder.h"
#include "testing/harness/pellark/fifth_driver.h"
#include "testing/harness/pellark/ink_queries_beside.h"
#include "testing/harness/pellark/ink_status_call.h"
#include "testing/harness/pellark/sim_session.h"
#include "testing/harness/pellark/status_reply_builders.h"
#include "testing/harness/pellark/string_library.h"
#include "testing/harness/pellark/test_support.h"
#include "testing/harness/window/answer_probe.h"

namespace pellark {
namespace {

using namespace fixtures;

struct Exports {
  PrSetRegDefaultValueFn setDefaults = nullptr;
  PrReleaseRegistryFn release = nullptr;
  PrMonitoringStartFn start = nullptr;
  PrGetChannelFn channel = nullptr;
  PrCheckModelIDFn checkModel = nullptr;
  PrMonitoringEndFn end = nullptr;
  PrGetTimerValueFn timer = nullptr;
  PrGetStatusFn status = nullptr;
  PrGetInkStatusFn inkStatus = nullptr;
  PrGetRkvMonitorTimerFn monitorTimer = nullptr;
};

template <typename Fn>
void Bind(HMODULE dll, const char* name, Fn& out) {
  out = reinterpret_cast<Fn>(reinterpret_cast<void*>(::GetProcAddress(dll, name)));
}

// The library stays loaded for the whole program, as in a spooler process.
const Exports& Dll() {
  static Exports exports = [] {
    Exports e;
    HMODULE dll = ::LoadLibraryW((fixtures::ProgramFolder() + L"pellark.dll").c_str());
    if (!dll) return e;
    Bind(dll, "PrSetRegDefaultValue", e.setDefaults);
    Bind(dll, "PrReleaseRegistry", e.release);
    Bind(dll, "PrMonitoringStart", e.start);
    Bind(dll, "PrGetChannel", e.channel);
    Bind(dll, "PrCheckModelID", e.checkModel);
    Bind(dll, "PrMonitoringEnd", e.end);
    Bind(dll, "PrGetTimerValue", e.timer);
    Bind(dll, "PrGetStatus", e.status);
    Bind(dll, "PrGetInkStatus", e.inkStatus);
    Bind(dll, "PrGetRkvMonitorTimer", e.monitorTimer);
    return e;
  }();
  return exports;
}

std::wstring RecordPath(const wchar_t* printer) {
  std::wstring path;
  GetTargetPrnKey(printer, kTargetByPrinter, path);
  return path;
}

DWORD ReadDword(const wchar_t* printer, const wchar_t* name, DWORD def = 0xDEAD) {
  CRegistryKey key(HKEY_CURRENT_USER, RecordPath(printer).c_str(), false, KEY_READ);
  return key.QueryDword(name, def);
}

void WriteDword(const wchar_t* printer, const wchar_t* name, DWORD value) {
  CRegistryKey key(HKEY_CURRENT_USER, RecordPath(printer).c_str(), false, KEY_ALL_ACCESS);
  ASSERT_TRUE(key.IsOpen());
  key.SetDword(name, value);
}

std::vector<uint8_t> ReadStatus(const wchar_t* printer) {
  CRegistryKey key(HKEY_CURRENT_USER, RecordPath(printer).c_str(), false, KEY_READ);
  return key.QueryBinary(L"Status");
}

struct Outputs {
  int32_t popup = -7;
  int32_t sound = -7;
  int32_t printing = -7;
  int32_t real = -7;
  int32_t simple = -7;
};

int32_t GetStatus(int enable, Outputs& o) {
  return Dll().status(enable, &o.popup, &o.sound, &o.printing, &o.real, &o.simple);
}

class MonitoringDll : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(Dll().status, nullptr);
    ::RegDeleteTreeW(HKEY_CURRENT_USER, kPrinterTargetsKey);
  }
  void TearDown() override { ::RegDeleteTreeW(HKEY_CURRENT_USER, kPrinterTargetsKey); }

  static int StartA(const wchar_t* resource = nullptr) {
    return Dll().start(nullptr, kTestPrinterA, kTestDriver, L"LPT1:", kTestModelW, nullptr, resource, nullptr);
  }
};

TEST_F(MonitoringDll, PrintingSideSequenceLeavesTheReplyInTheRecord) {
  const sim::Scenario scenario = sim::HealthyPrinter(kTestModel);
  pellark_test::SimSession session(scenario);
  ASSERT_EQ(StartA(), 0);
  uint32_t channel = 0;
  ASSERT_EQ(Dll().channel(&channel), 0);
  EXPECT_EQ(channel, 0x00000004u);
  EXPECT_EQ(Dll().checkModel(), 1);
  int32_t network = -1;
  EXPECT_EQ(Dll().timer(0, &network), 5);  // "LocalMonitoringTimer" of the test driver
  EXPECT_EQ(network, 0);
  Outputs o;
  ASSERT_EQ(GetStatus(0, o), 1);
  EXPECT_GT(o.real, 0);
  EXPECT_EQ(o.printing, 1);
  EXPECT_EQ(ReadStatus(kTestPrinterA), scenario.status);
  EXPECT_EQ(ReadDword(kTestPrinterA, L"Channel"), 4u);
  EXPECT_EQ(ReadDword(kTestPrinterA, L"ComStatus"), 1u);
  EXPECT_EQ(Dll().end(), 0);
  // The library stayed loaded from Start to End, and every channel opened was closed.
  const sim::SimLog log = session.Log();
  EXPECT_EQ(log.Unloads().size(), 1u) << log.Text();
  EXPECT_EQ(log.Count("call DUOOpenChannel"), 1) << log.Text();
  EXPECT_EQ(log.Count("call DUOCloseChannel"), 1) << log.Text();

  // Once ended, nothing is read and no output is touched.
  Outputs after;
  EXPECT_EQ(GetStatus(0, after), 1);
  EXPECT_EQ(after.real, -7);
  EXPECT_EQ(Dll().channel(&channel), 1);
  EXPECT_EQ(channel, 0u);
  EXPECT_EQ(Dll().checkModel(), 0);
  EXPECT_EQ(Dll().timer(0, &network), -1);
  EXPECT_EQ(Dll().end(), 0);  // an unpaired End changes nothing
}

// Runs the call on a thread of its own, as another thread of the printing
// side would, and gives its answer.
int32_t OnAnotherThread(const std::function<int32_t()>& call) {
  int32_t result = -7;
  std::thread thread([&] { result = call(); });
  thread.join();
  return result;
}

TEST_F(MonitoringDll, EndOnAnotherThreadThanStart) {
  pellark_test::SimSession session(sim::HealthyPrinter(kTestModel));
  ASSERT_EQ(OnAnotherThread([] { return StartA(); }), 0);
  ASSERT_EQ(OnAnotherThread([] { return Dll().channel(nullptr); }), 0);
  // The record, its channel and the library reference go with this End.
  EXPECT_EQ(Dll().end(), 0);
  EXPECT_EQ(Dll().channel(nullptr), 1);
  EXPECT_EQ(Dll().checkModel(), 0);
  sim::SimLog log = session.Log();
  EXPECT_EQ(log.Count("call DUOOpenChannel"), 1) << log.Text();
  EXPECT_EQ(log.Count("call DUOCloseChannel"), 1) << log.Text();
  EXPECT_EQ(log.Count("attach "), 1) << log.Text();
  EXPECT_EQ(log.Unloads().size(), 1u) << log.Text();
  // A second End, here or on another thread, has nothing left to give back:
  // it closes nothing and leaves the library no more loaded than it was.
  EXPECT_EQ(Dll().end(), 0);
  EXPECT_EQ(OnAnotherThread([] { return Dll().end(); }), 0);
  log = session.Log();
  EXPECT_EQ(log.Count("call DUOCloseChannel"), 1) << log.Text();
  EXPECT_EQ(static_cast<size_t>(log.Count("attach ")), log.Unloads().size()) << log.Text();
  // The count is still balanced: the next pair keeps the library from its
  // Start to its End, and unloads it then.
  ASSERT_EQ(StartA(), 0);
  EXPECT_EQ(Dll().channel(nullptr), 0);
  const size_t unloadsBefore = session.Log().Unloads().size();
  EXPECT_EQ(OnAnotherThread([] { return Dll().end(); }), 0);
  EXPECT_EQ(Dll().channel(nullptr), 1);
  log = session.Log();
  EXPECT_EQ(log.Count("call DUOOpenChannel"), log.Count("call DUOCloseChannel")) << log.Text();
  EXPECT_EQ(log.Unloads().size(), unloadsBefore + 1) << log.Text();
  EXPECT_EQ(static_cast<size_t>(log.Count("attach ")), log.Unloads().size()) << log.Text();
}

// Another thread of the printing process asks the printer's ink levels or
// its period, and is held inside the export (in the simulated printer) while
// a job starts its monitoring: the start is not refused, its record serves
// the job, and the query answers as the same query alone did just before.
TEST_F(MonitoringDll, StartBesideAThreadInsideAnInformationExport) {
  const struct {
    const char* name;
    const char* held;  // the printer call the query is held in
    std::function<int32_t()> query;
  } rows[] = {
      {"ink status", "DUOGetStatus", [] { return pellark_test::CallInkStatus(Dll().inkStatus, kTestPrinterB); }},
      {"monitoring period", "DUOGetDeviceID",
       [] {
         uint32_t monitor = 0, timer = 0;
         return Dll().monitorTimer(kTestPrinterB, &monitor, &timer);
       }},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    const std::wstring gate = pellark_test::UniqueName(L"querygate");
    sim::Scenario s = sim::HealthyPrinter(kTestModel);
    s.Set(std::string("block.") + row.held, pellark_test::Narrow(gate));
    pellark_test::SimSession session(s);
    common::UniqueHandle entered(::CreateEventW(nullptr, TRUE, FALSE, (gate + L"_entered").c_str()));
    common::UniqueHandle go(::CreateEventW(nullptr, TRUE, FALSE, (gate + L"_go").c_str()));
    // Alone, with the gate open.
    ::SetEvent(go.get());
    const int32_t alone = row.query();
    ::ResetEvent(go.get());
    ::ResetEvent(entered.get());
    int32_t queried = -7;
    std::thread query([&] { queried = row.query(); });
    const bool inside = ::WaitForSingleObject(entered.get(), 20000) == WAIT_OBJECT_0;
    const int32_t started = inside ? StartA() : -7;
    uint32_t channel = 0;
    const int32_t opened = inside ? Dll().channel(&channel) : -7;
    ::SetEvent(go.get());
    query.join();
    ASSERT_TRUE(inside) << session.Log().Text();
    EXPECT_EQ(started, 0);
    EXPECT_EQ(opened, 0);
    EXPECT_EQ(channel, 0x00000004u);
    EXPECT_EQ(queried, alone) << "the query answers as it does alone";
    // The monitoring goes on after the query has ended.
    Outputs o;
    EXPECT_EQ(GetStatus(0, o), 1);
    EXPECT_EQ(ReadStatus(kTestPrinterA), s.status);
    EXPECT_EQ(Dll().end(), 0);
  }
}

// A job of a printer whose driver names another redirection library starts
// beside other threads' ink queries of the first driver's printer: one
// query held inside the printer, or two threads asking one query after
// another. The start waits for none of them: it returns while the held
// query is still inside the printer, and its thread answers what it is
// sent throughout, held no longer than the same start alone holds it (with
// a busy machine's room).
TEST_F(MonitoringDll, StartForAnotherDriverBesideQueries) {
  using Kind = pellark_test::InkQueriesBeside::Kind;
  const auto startD = [] {
    return INT_PTR(
        Dll().start(nullptr, kTestPrinterD, kTestDriver2, L"LPT1:", kTestModel2W, nullptr, nullptr, nullptr));
  };
  DWORD aloneMs = 0;
  {
    pellark_test::SimSession plain(sim::HealthyPrinter(kTestModel));
    window::AnsweringCall alone(startD);
    const window::ProbeResult probe = alone.Probe(20000);
    ASSERT_TRUE(probe.done);
    ASSERT_TRUE(alone.Wait(120000));
    ASSERT_EQ(alone.result(), 0);
    Dll().end();
    aloneMs = probe.longestMs;
  }
  const struct {
    const char* name;
    Kind queries;
    int starts;
  } rows[] = {
      {"a query held inside the printer", Kind::kHeld, 1},
      {"two threads asking one query after another", Kind::kOneAfterAnother, 10},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    pellark_test::InkQueriesBeside queries(row.queries, Dll().inkStatus, kTestPrinterA);
    sim::Scenario s = sim::HealthyPrinter(kTestModel);
    queries.Prepare(s);
    pellark_test::SimSession session(s);
    ASSERT_TRUE(queries.Start(20000)) << session.Log().Text();
    std::vector<int32_t> started;
    DWORD longestMs = 0;
    bool heldThroughout = true;
    for (int i = 0; i < row.starts; ++i) {
      window::AnsweringCall caller(startD);
      // Asked until the start returns; far longer than a start takes.
      const window::ProbeResult probe = caller.Probe(20000);
      heldThroughout = heldThroughout && queries.Held();
      EXPECT_TRUE(probe.done);
      EXPECT_TRUE(caller.answering());
      longestMs = std::max(longestMs, probe.longestMs);
      if (!probe.done) queries.LetGo();  // a start still waiting ends before its thread goes
      ASSERT_TRUE(caller.Wait(120000));
      started.push_back(static_cast<int32_t>(caller.result()));
      if (caller.result() == 0) Dll().end();
    }
    if (row.queries == Kind::kHeld) {
      EXPECT_TRUE(heldThroughout) << "the start returned only once the held query had left the printer";
    }
    queries.Stop();
    EXPECT_EQ(started, std::vector<int32_t>(row.starts, 0));
    // With a busy machine's room: a start that waits for the held query
    // goes unanswered until the probe gives up, 20 s.
    EXPECT_LE(longestMs, aloneMs + 10000) << "the starting thread's window did not answer; alone " << aloneMs
                                          << " ms";
  }
}

TEST_F(MonitoringDll, RecordStaysUntilTheLastStartIsEnded) {
  pellark_test::SimSession session(sim::HealthyPrinter(kTestModel));
  ASSERT_EQ(StartA(), 0);
  ASSERT_EQ(OnAnotherThread([] { return StartA(); }), 0);
  ASSERT_EQ(Dll().channel(nullptr), 0);
  // One of the two Starts is ended, by a thread that started neither.
  EXPECT_EQ(OnAnotherThread([] { return Dll().end(); }), 0);
  EXPECT_EQ(Dll().checkModel(), 1);
  EXPECT_EQ(session.Log().Unloads().size(), 0u);
  EXPECT_EQ(OnAnotherThread([] { return Dll().end(); }), 0);
  EXPECT_EQ(Dll().checkModel(), 0);
  const sim::SimLog log = session.Log();
  EXPECT_EQ(log.Count("call DUOCloseChannel"), 1) << log.Text();
  EXPECT_EQ(log.Unloads().size(), 1u) << log.Text();
}

TEST_F(MonitoringDll, ChannelAskedTwiceClosesTheFirst) {
  pellark_test::SimSession session(sim::HealthyPrinter(kTestModel));
  ASSERT_EQ(StartA(), 0);
  uint32_t channel = 0;
  ASSERT_EQ(Dll().channel(&channel), 0);
  ASSERT_EQ(Dll().channel(nullptr), 0);
  EXPECT_EQ(Dll().end(), 0);
  const sim::SimLog log = session.Log();
  EXPECT_EQ(log.Count("call DUOOpenChannel"), 2) << log.Text();
  EXPECT_EQ(log.Count("call DUOCloseChannel"), 2) << log.Text();
}

TEST_F(MonitoringDll, StatusErrorPaths) {
  struct Row {
    const char* name;
    const char* statusResult;  // result.DUOGetStatus, or null
    bool openChannel;
    int enable;
    DWORD comStatusBefore;  // 0xFF: none written
    int32_t result;
    int32_t simple;          // of the forced status
    DWORD comStatusAfter;
  };
  const Row rows[] = {
      {"communication error, errors hidden", "-5", true, 0, 0xFF, 1, 11, 0},
      {"communication error, errors shown", "-5", true, 1, 0xFF, 1, 14, 4},
      {"no channel, no channel marked", nullptr, false, 0, 3, 1, 12, 3},
      {"no channel, errors shown", nullptr, false, 1, 1, 1, 14, 1},
      {"no channel, errors hidden", nullptr, false, 0, 1, 1, 11, 1},
      {"no status data", "0", true, 0, 0xFF, 0, -7, 0xFF},
      {"library out of memory", "-17", true, 0, 0xFF, -1, -7, 0xFF},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ::RegDeleteTreeW(HKEY_CURRENT_USER, kPrinterTargetsKey);
    sim::Scenario scenario = sim::HealthyPrinter(kTestModel);
    if (row.statusResult) scenario.Set("result.DUOGetStatus", row.statusResult);
    pellark_test::SimSession session(scenario);
    ASSERT_EQ(StartA(), 0);
    if (row.openChannel) {
      uint32_t channel = 0;
      ASSERT_EQ(Dll().channel(&channel), 0);
    }
    if (row.comStatusBefore != 0xFF) WriteDword(kTestPrinterA, L"ComStatus", row.comStatusBefore);
    Outputs o;
    EXPECT_EQ(GetStatus(row.enable, o), row.result);
    if (row.result >= 0) {
      EXPECT_EQ(o.real, 0);
      EXPECT_EQ(o.printing, 0);
    }
    EXPECT_EQ(o.simple, row.simple);
    EXPECT_EQ(ReadDword(kTestPrinterA, L"ComStatus", 0xFF), row.comStatusAfter);
    EXPECT_TRUE(ReadStatus(kTestPrinterA).empty());
    EXPECT_EQ(Dll().end(), 0);
  }
}

TEST_F(MonitoringDll, TheReplyDecides) {
  using test_replies::BinaryReply;
  // Slot 6 holds no cartridge: only a reader that knows the model's eight
  // inks sees it (status 25; four inks would give 9).
  test_replies::Bytes inks = {0x03};
  for (int slot = 0; slot < 8; ++slot) {
    inks.push_back(0x07);
    inks.push_back(0x05);
    inks.push_back(slot == 6 ? 'n' : 50);
  }
  struct Row {
    const char* name;
    test_replies::Bytes reply;
    int32_t real;
    int32_t simple;  // -7: not checked
    bool stored;
    DWORD comStatus;
  };
  const Row rows[] = {
      {"eight-ink reply", BinaryReply({{0x01, {0x00}}, {0x02, {0x05}}, {0x0F, inks}}), 25, -7, true, 1},
      {"the reply itself says communication error", BinaryReply({{0x01, {0x00}}}), 0, 11, false, 0},
      {"a reply that does not parse", test_replies::Bytes{'@', 'B', 'D', 'C'}, 0, 11, false, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ::RegDeleteTreeW(HKEY_CURRENT_USER, kPrinterTargetsKey);
    sim::Scenario scenario = sim::HealthyPrinter(kTestModel);
    scenario.status = row.reply;
    pellark_test::SimSession session(scenario);
    ASSERT_EQ(StartA(), 0);
    ASSERT_EQ(Dll().channel(nullptr), 0);
    Outputs o;
    EXPECT_EQ(GetStatus(0, o), 1);
    EXPECT_EQ(o.real, row.real);
    if (row.simple != -7) {
      EXPECT_EQ(o.simple, row.simple);
    }
    EXPECT_EQ(ReadStatus(kTestPrinterA), row.stored ? row.reply : std::vector<uint8_t>());
    EXPECT_EQ(ReadDword(kTestPrinterA, L"ComStatus", 0xFF), row.comStatus);
    EXPECT_EQ(Dll().end(), 0);
  }
}

// The spooler marks the printer offline: status 72 and "ComStatus" 5 on
// both error paths. The fifth driver's printer is the test's alone.
class OfflinePrinter {
 public:
  OfflinePrinter() { ok_ = SetOffline(true); }
  ~OfflinePrinter() { SetOffline(false); }
  bool ok() const { return ok_; }

 private:
  static bool SetOffline(bool offline) {
    HANDLE printer = nullptr;
    PRINTER_DEFAULTSW all = {nullptr, nullptr, PRINTER_ALL_ACCESS};
    if (!::OpenPrinterW(const_cast<wchar_t*>(kTestPrinterG), &printer, &all)) return false;
    DWORD needed = 0;
    ::GetPrinterW(printer, 2, nullptr, 0, &needed);
    std::vector<BYTE> buffer(needed + sizeof(PRINTER_INFO_2W));
    bool ok = false;
    if (::GetPrinterW(printer, 2, buffer.data(), static_cast<DWORD>(buffer.size()), &needed)) {
      auto* info = reinterpret_cast<PRINTER_INFO_2W*>(buffer.data());
      info->Attributes = offline ? (info->Attributes | PRINTER_ATTRIBUTE_WORK_OFFLINE)
                                 : (info->Attributes & ~PRINTER_ATTRIBUTE_WORK_OFFLINE);
      info->pSecurityDescriptor = nullptr;
      ok = ::SetPrinterW(printer, 2, buffer.data(), 0) != FALSE;
    }
    ::ClosePrinter(printer);
    return ok;
  }
  bool ok_ = false;
};

TEST_F(MonitoringDll, OfflinePrinterOnBothErrorPaths) {
  pellark_test::FifthDriverDataFile dataFile({});
  ASSERT_TRUE(dataFile.ok());
  OfflinePrinter offline;
  ASSERT_TRUE(offline.ok());
  for (bool openChannel : {true, false}) {
    SCOPED_TRACE(openChannel ? "open channel" : "no channel");
    ::RegDeleteTreeW(HKEY_CURRENT_USER, kPrinterTargetsKey);
    sim::Scenario scenario = sim::HealthyPrinter(kTestModel);
    scenario.Set("result.DUOGetStatus", "-5");
    pellark_test::SimSession session(scenario);
    ASSERT_EQ(Dll().start(nullptr, kTestPrinterG, kTestDriver5, L"FILE:", kTestModelW, nullptr, nullptr, nullptr), 0);
    if (openChannel) {
      ASSERT_EQ(Dll().channel(nullptr), 0);
    }
    Outputs o;
    EXPECT_EQ(GetStatus(1, o), 1);
    EXPECT_EQ(o.simple, StatusInfoTable[SearchStatusInfo(kSourceStatusChannel, kStatusNoOffline)].nSimpleStatusNo);
    EXPECT_EQ(ReadDword(kTestPrinterG, L"ComStatus", 0xFF), 5u);
    EXPECT_EQ(Dll().end(), 0);
  }
}

TEST(NotifyItems, ListedFromTheResourceStrings) {
  pellark_test::StringLibrary library({{IDS_NOTIFY_ITEM_COUNT, L"7"},
                                       {1001, L"one"},
                                       {1002, L"two"},
                                       {1003, L"three"},
                                       {1004, L"four"},
                                       {1005, L"five"},
                                       {1006, L"six"},
                                       {1007, L"seven"}});
  ASSERT_TRUE(library.ok()) << library.error();
  struct Row {
    int index;
    int result;
    int item;
    const wchar_t* text;
    int next;
  };
  const Row rows[] = {
      {0, 0, 12, L"one", 1},  {1, 0, 11, L"two", 2},  {2, 0, 9, L"three", 3}, {3, 0, 501, L"four", 4},
      {4, 0, 13, L"five", 5}, {5, 0, 0, L"six", 6},    // past the table's rows
      {6, 0, 0, L"seven", 7}, {7, 1, -7, L"", 0},      // past the count
      {-1, 1, -7, L"", 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.index);
    int index = row.index;
    int item = -7;
    std::wstring text = L"stale";
    EXPECT_EQ(GetNotifyItem(library.get(), &index, text, &item), row.result);
    EXPECT_EQ(item, row.item);
    EXPECT_EQ(text, row.text);
    EXPECT_EQ(index, row.next);
  }
  pellark_test::StringLibrary noCount({{1001, L"one"}});
  int index = 0;
  std::wstring text;
  EXPECT_EQ(GetNotifyItem(noCount.get(), &index, text, nullptr), 1);
  pellark_test::StringLibrary badCount({{IDS_NOTIFY_ITEM_COUNT, L"9999999"}, {1001, L"one"}});
  EXPECT_EQ(GetNotifyItem(badCount.get(), &index, text, nullptr), 0);  // seven characters are read: 9999999
}

TEST_F(MonitoringDll, NullOutputsAreRefused) {
  pellark_test::SimSession session(sim::HealthyPrinter(kTestModel));
  ASSERT_EQ(StartA(), 0);
  ASSERT_EQ(Dll().channel(nullptr), 0);
  int32_t a = 0, b = 0, c = 0, d = 0, e = 0;
  EXPECT_EQ(Dll().status(0, nullptr, &b, &c, &d, &e), -1);
  EXPECT_EQ(Dll().status(0, &a, &b, &c, &d, nullptr), -1);
  EXPECT_EQ(Dll().timer(0, nullptr), 5);
  EXPECT_EQ(Dll().end(), 0);
}

TEST_F(MonitoringDll, RepeatedReadyStatusNotifiesOnce) {
  const sim::Scenario scenario = sim::HealthyPrinter(kTestModel);
  pellark_test::SimSession session(scenario);
  ASSERT_EQ(StartA(), 0);
  ASSERT_EQ(Dll().channel(nullptr), 0);
  Outputs first;
  ASSERT_EQ(GetStatus(0, first), 1);
  // The user wants a popup and sounds for this status's item.
  const int row = SearchStatusInfo(kSourceStatusChannel, first.real);
  ASSERT_GE(row, 0);
  wchar_t item[8];
  std::swprintf(item, 8, L"%03d", StatusInfoTable[row].nNotifyItem);
  WriteDword(kTestPrinterA, L"SoundNotifyEnable", 1);
  {
    CRegistryKey notify(HKEY_CURRENT_USER, (RecordPath(kTestPrinterA) + L"\\Notify").c_str(), true, KEY_ALL_ACCESS);
    notify.SetDword(item, 1);
  }
  Outputs second;
  ASSERT_EQ(GetStatus(0, second), 1);
  EXPECT_EQ(second.real, first.real);
  if (second.simple == 13 && second.printing == 1) {
    EXPECT_EQ(second.popup, 0);  // unchanged ready status: no second popup
    EXPECT_EQ(second.sound, 0);
  } else {
    EXPECT_EQ(second.popup, 1);
    EXPECT_EQ(second.sound, 1);
  }
  EXPECT_EQ(Dll().end(), 0);
}

TEST_F(MonitoringDll, NotificationDecision) {
  struct Row {
    const char* name;
    DWORD sound;       // 0xFF: no value
    DWORD popup;       // 0xFF: no value; 0xFE: no "Notify" key
    int32_t expectPopup;
    int32_t expectSound;
  };
  const Row rows[] = {
      {"popup and sound", 1, 1, 1, 1},
      {"sound without popup", 1, 0, 0, 0},
      {"popup without sound", 0, 1, 1, 0},
      {"nothing set", 0xFF, 0xFF, 0, 0},
      {"no Notify key: the sound preference stands", 1, 0xFE, 0, 1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ::RegDeleteTreeW(HKEY_CURRENT_USER, kPrinterTargetsKey);
    pellark_test::SimSession session(sim::HealthyPrinter(kTestModel));
    ASSERT_EQ(StartA(), 0);
    // No channel: the forced status 21, whose item the decision is about.
    const int forcedRow = SearchStatusInfo(kSourceStatusChannel, kStatusNoCommError);
    wchar_t item[8];
    std::swprintf(item, 8, L"%03d", StatusInfoTable[forcedRow].nNotifyItem);
    if (row.sound != 0xFF) WriteDword(kTestPrinterA, L"SoundNotifyEnable", row.sound);
    const std::wstring notifyPath = RecordPath(kTestPrinterA) + L"\\Notify";
    if (row.popup == 0xFE) {
      ::RegDeleteTreeW(HKEY_CURRENT_USER, notifyPath.c_str());
    } else if (row.popup != 0xFF) {
      CRegistryKey notify(HKEY_CURRENT_USER, notifyPath.c_str(), true, KEY_ALL_ACCESS);
      notify.SetDword(item, row.popup);
    }
    Outputs o;
    ASSERT_EQ(GetStatus(0, o), 1);
    EXPECT_EQ(o.popup, row.expectPopup);
    EXPECT_EQ(o.sound, row.expectSound);
    EXPECT_EQ(Dll().end(), 0);
  }
}

TEST_F(MonitoringDll, TimerCases) {
  pellark_test::StringLibrary resources({{1340, L"20"}});
  ASSERT_TRUE(resources.ok()) << resources.error();
  struct Row {
    const char* name;
    const wchar_t* printer;
    const wchar_t* driver;
    const wchar_t* model;
    bool networkChannel;
    uint32_t channel;
    int32_t value;
    int32_t network;
  };
  const Row rows[] = {
      {"local value of the driver", kTestPrinterA, kTestDriver, kTestModelW, false, 0, 5, 0},
      {"named network channel, driver value not tripled", kTestPrinterA, kTestDriver, kTestModelW, true, 4, 30, 1},
      {"resource string", kTestPrinterD, kTestDriver2, kTestModel2W, false, 0, 20, 0},
      {"resource string, named network channel", kTestPrinterD, kTestDriver2, kTestModel2W, true, 4, 60, 1},
      {"resource string, named local channel", kTestPrinterD, kTestDriver2, kTestModel2W, false, 4, 20, 0},
      {"named channel not offered", kTestPrinterD, kTestDriver2, kTestModel2W, false, 0x10000005, -1, -7},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    sim::Scenario scenario = sim::HealthyPrinter(pellark_test::Narrow(row.model));
    scenario.channels = {{0x00000004, static_cast<uint16_t>(row.networkChannel ? 0x8006 : 0x0006)}};
    pellark_test::SimSession session(scenario);
    ASSERT_EQ(Dll().start(nullptr, row.printer, row.driver, L"LPT1:", row.model, nullptr, resources.path().c_str(),
                          nullptr),
              0);
    int32_t network = -7;
    EXPECT_EQ(Dll().timer(row.channel, &network), row.value);
    EXPECT_EQ(network, row.network);
    EXPECT_EQ(Dll().end(), 0);
  }
}

TEST_F(MonitoringDll, SecondPrinterWhileTheFirstIsMonitored) {
  const sim::Scenario scenario = sim::HealthyPrinter(kTestModel);
  pellark_test::SimSession session(scenario);
  ASSERT_EQ(StartA(), 0);
  ASSERT_EQ(Dll().channel(nullptr), 0);
  EXPECT_EQ(Dll().start(nullptr, kTestPrinterB, kTestDriver, L"LPT2:", kTestModelW, nullptr, nullptr, nullptr), 1);
  // The record still reads the first printer and stores under its name.
  Outputs o;
  ASSERT_EQ(GetStatus(0, o), 1);
  EXPECT_EQ(ReadStatus(kTestPrinterA), scenario.status);
  EXPECT_TRUE(ReadStatus(kTestPrinterB).empty());
  EXPECT_EQ(Dll().checkModel(), 1);
  EXPECT_EQ(Dll().end(), 0);
  EXPECT_EQ(Dll().channel(nullptr), 1);  // the record is gone with the first printer's End
  const sim::SimLog log = session.Log();
  EXPECT_EQ(log.Count("call DUOOpenChannel"), log.Count("call DUOCloseChannel")) << log.Text();
}

TEST_F(MonitoringDll, CheckModelAnswers) {
  struct Row {
    const char* name;
    std::string deviceId;
    int32_t result;
  };
  const Row rows[] = {
      {"same model, other case", "MFG:NAVIR;MDL:rkv-t100;", 1},
      {"other model", "MFG:NAVIR;MDL:RKV-T200;", 2},
      {"no model field", "MFG:NAVIR;CMD:X;", 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    sim::Scenario scenario = sim::HealthyPrinter(kTestModel);
    scenario.deviceId = row.deviceId;
    pellark_test::SimSession session(scenario);
    ASSERT_EQ(StartA(), 0);
    EXPECT_EQ(Dll().checkModel(), row.result);
    EXPECT_EQ(Dll().end(), 0);
  }
}

TEST_F(MonitoringDll, IncompleteDescriptionTakesNoReference) {
  pellark_test::SimSession session(sim::HealthyPrinter(kTestModel));
  EXPECT_EQ(Dll().start(nullptr, L"", kTestDriver, L"LPT1:", kTestModelW, nullptr, nullptr, nullptr), 1);
  EXPECT_EQ(Dll().channel(nullptr), 1);
  EXPECT_EQ(Dll().end(), 0);
  EXPECT_EQ(Dll().release(kTestPrinterA, kTestDriver, L"LPT1:", kTestModelW), 0);
  EXPECT_EQ(Dll().release(kTestPrinterA, kTestDriver, L"", kTestModelW), 1);
}

TEST_F(MonitoringDll, DefaultPreferencesFromTheProfile) {
  // The first model's profile has the three preferences but no items.
  ASSERT_EQ(Dll().release(kTestPrinterA, kTestDriver, L"LPT1:", kTestModelW), 0);  // makes the record
  WriteDword(kTestPrinterA, L"TrayIconSelected", 5);
  EXPECT_EQ(Dll().setDefaults(kTestPrinterA, kTestDriver, L"LPT1:", kTestModelW, nullptr), 4);
  EXPECT_EQ(ReadDword(kTestPrinterA, L"SoundNotifyEnable"), 1u);
  EXPECT_EQ(ReadDword(kTestPrinterA, L"TrayIconEnable"), 1u);
  EXPECT_EQ(ReadDword(kTestPrinterA, L"TrayIconSelected"), 0u);  // the user's choice gives way to the model's
  // An empty printer name writes nothing, a port notwithstanding.
  ::RegDeleteTreeW(HKEY_CURRENT_USER, kPrinterTargetsKey);
  EXPECT_EQ(Dll().setDefaults(L"", kTestDriver, L"LPT1:", kTestModelW, nullptr), 1);
  CRegistryKey base(HKEY_CURRENT_USER, kPrinterTargetsKey, false, KEY_READ);
  EXPECT_TRUE(base.EnumKey(0).empty());
}

// A job data block: header, entries, byte list.
std::vector<uint8_t> JobBlock(const std::vector<std::pair<uint32_t, std::u16string>>& entries,
                              const std::vector<uint8_t>& byteList, uint32_t claimedTotal = 0) {
  const uint32_t tableOffset = 24;
  const uint32_t tableSize = static_cast<uint32_t>(entries.size()) * 16;
  std::vector<uint8_t> data;
  std::vector<std::pair<uint32_t, uint32_t>> placed;
  uint32_t at = tableOffset + tableSize + static_cast<uint32_t>(byteList.size());
  for (const auto& e : entries) {
    const uint32_t bytes = static_cast<uint32_t>((e.second.size() + 1) * 2);
    placed.emplace_back(at, bytes);
    for (char16_t c : e.second) {
      data.push_back(static_cast<uint8_t>(c));
      data.push_back(static_cast<uint8_t>(c >> 8));
    }
    data.push_back(0);
    data.push_back(0);
    at += bytes;
  }
  std::vector<uint8_t> block;
  auto word = [&](uint32_t v) {
    for (int i = 0; i < 4; ++i) block.push_back(static_cast<uint8_t>(v >> (8 * i)));
  };
  word(claimedTotal ? claimedTotal : at);
  word(tableOffset);
  word(tableSize);
  word(0);
  word(static_cast<uint32_t>(entries.size()));
  word(static_cast<uint32_t>(byteList.size()));
  for (size_t i = 0; i < entries.size(); ++i) {
    word(placed[i].first);
    word(placed[i].second);
    word(entries[i].first);
    word(0);
  }
  block.insert(block.end(), byteList.begin(), byteList.end());
  block.insert(block.end(), data.begin(), data.end());
  return block;
}

TEST(JobData, FilePortJobs) {
  struct Row {
    const char* name;
    std::vector<uint8_t> block;
    int result;
    int jobId;
  };
  const Row rows[] = {
      {"FILE: port with a job id", JobBlock({{10, u"123"}}, {1, 7, 2}), 1, 123},
      {"last job id wins", JobBlock({{10, u"5"}, {3, u"x"}, {10, u"9"}}, {7}), 1, 9},
      {"no FILE: mark", JobBlock({{10, u"123"}}, {1, 2}), 0, 123},
      {"mark without a job id", JobBlock({{3, u"123"}}, {7}), 0, 0},
      {"job id that is no number", JobBlock({{10, u"12x"}}, {7}), 0, 0},
      {"claims more than it may", JobBlock({{10, u"123"}}, {7}, kMaxJobDataBytes + 1), 0, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    int jobId = -1;
    EXPECT_EQ(IsPrintingPortFile(row.block.data(), &jobId), row.result);
    EXPECT_EQ(jobId, row.jobId);
  }
  int jobId = -1;
  EXPECT_EQ(IsPrintingPortFile(nullptr, &jobId), 0);
  EXPECT_EQ(jobId, 0);
}

}  // namespace
}  // namespace pellark
