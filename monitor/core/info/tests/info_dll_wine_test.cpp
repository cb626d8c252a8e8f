// The information exports through the built pellark.dll under wine, against
// the test printers and the simulated printer: the size protocol, levels,
// the records from the fixture profile and a nine-ink status, the ink
// names, the monitoring period (with the driver's period text of the fifth
// test driver, written here), and the interface mutex across processes.
#include <gtest/gtest.h>

#include <windows.h>
#include <sddl.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "common/win32/unique_handle.h"
#include "monitor/core/api/pellark_api.h"
#include "monitor/core/context/monitor_context.h"
#include "monitor/core/info/duoapi_mutex.h"
#include "monitor/core/info/info_records.h"
#include "monitor/core/info/info_workers.h"
#include "testing/fixtures/printers/test_printers.h"
#include "testing/fixtures/resource_library/resource_library_builder.h"
#include "testing/harness/pellark/cartridge_replies.h"
#include "testing/harness/pellark/fifth_driver.h"
#include "testing/harness/pellark/nine_ink_printer.h"
#include "testing/harness/pellark/pellark_dll.h"
#include "testing/harness/pellark/sim_session.h"
#include "testing/harness/pellark/status_reply_builders.h"
#include "testing/harness/pellark/test_support.h"

namespace pellark {
namespace {

using namespace fixtures;

struct Exports {
  PrGetRkvSpecFn spec = nullptr;
  PrGetStaticInkInfoFn staticInk = nullptr;
  PrGetInkStatusFn inkStatus = nullptr;
  PrGetInkStatusExFn inkStatusEx = nullptr;
  PrGetRkvMonitorTimerFn timer = nullptr;
  PrGetInkNameFn inkName = nullptr;
};

// The function pointers are looked up once, on the first call, and kept in a static for the rest
// of the run. The initialisers are positional, so their order must follow the fields of Exports.
const Exports& Dll() {
  using pellark_test::PellarkExport;
  static const Exports exports = {
      PellarkExport<PrGetRkvSpecFn>("PrGetRkvSpec"),         PellarkExport<PrGetStaticInkInfoFn>("PrGetStaticInkInfo"),
      PellarkExport<PrGetInkStatusFn>("PrGetInkStatus"),     PellarkExport<PrGetInkStatusExFn>("PrGetInkStatusEx"),
      PellarkExport<PrGetRkvMonitorTimerFn>("PrGetRkvMonitorTimer"), PellarkExport<PrGetInkNameFn>("PrGetInkName"),
  };
  return exports;
}

sim::Scenario NineInkPrinter() { return pellark_test::NineInkPrinter(kTestModel); }

class InfoDll : public ::testing::Test {
 protected:
  // A fatal failure in SetUp keeps the test body from running, so a missing export is reported
  // here instead of being called through a null pointer.
  void SetUp() override { ASSERT_NE(Dll().inkName, nullptr); }
};

// One call of an export and what it must leave behind.
struct Case {
  const char* name;
  // Runs only when the loop reaches the case, so it can set up the shared variables just before
  // its call.
  std::function<int32_t()> call;
  int32_t result;
  // Runs after the call and reads the same variables by reference; null when the result code is
  // all there is to check.
  std::function<void()> check;
};

// One session and one set of variables serve all the cases, which run in table order. A case that
// depends on a size, a count or a marker value sets it in its own call, because earlier cases
// leave theirs behind.
TEST_F(InfoDll, EdgeCasesOfTheExports) {
  pellark_test::SimSession session(NineInkPrinter());
  uint32_t size = 0;
  uint32_t support = 0;
  RkvSpec spec = {};
  wchar_t name[64] = {};
  uint32_t chars = 0;
  InkStatusRequest request = {};
  IcStatus ic[kRecordSlots] = {};
  uint8_t tanks[8] = {};
  // Builds a request with full room for the ink records and a chosen size for the tank bytes. The
  // tank buffer is filled with 0xAB so that bytes the export did not write can be told from those
  // it did.
  auto freshRequest = [&](uint32_t tankBytes) {
    request = InkStatusRequest{};
    request.dwIcStatusSize = sizeof(ic);
    request.lpIcStatus = ic;
    request.dwMainteTankStatusSize = tankBytes;
    request.lpMainteTankStatus = tanks;
    std::memset(tanks, 0xAB, sizeof(tanks));
    size = kInkStatusRequestBytes;
  };
  const Case cases[] = {
      {"spec 559", [&] { size = 559; return Dll().spec(kTestPrinterA, 1, &support, &spec, &size); }, -57,
       [&] {
         EXPECT_EQ(size, 560u);
         // The log belongs to the whole session, so this check relies on the case standing first:
         // traffic from a case placed before it would be counted here too.
         EXPECT_EQ(session.Log().lines.size(), 0u) << "no printer traffic";
       }},
      {"spec level 2",
       [&] {
         // The support level starts at 0, so the 1 found afterwards must have been written by the
         // refused call itself.
         size = 560, support = 0;
         return Dll().spec(kTestPrinterA, 2, &support, &spec, &size);
       },
       -58, [&] { EXPECT_EQ(support, 1u); }},
      {"static level 2",
       [&] {
         // The data pointer is null here, yet the answer is -58: the level is refused before the
         // missing buffer matters.
         support = 0;
         return Dll().staticInk(kTestPrinterA, 2, &support, nullptr, &size);
       },
       -58, [&] { EXPECT_EQ(support, 1u); }},
      {"ink status level 2, no support pointer",
       [&] { return Dll().inkStatus(kTestPrinterA, 2, nullptr, nullptr, &size); }, -58, nullptr},
      {"ink status ex level 2",
       [&] {
         support = 0;
         return Dll().inkStatusEx(kTestPrinterA, 2, &support, nullptr, &size);
       },
       -58, [&] { EXPECT_EQ(support, 1u); }},
      {"no size", [&] { return Dll().spec(kTestPrinterA, 1, &support, &spec, nullptr); }, -50, nullptr},
      {"no printer", [&] { return Dll().spec(nullptr, 1, &support, &spec, &size); }, -50, nullptr},
      {"empty printer", [&] { return Dll().spec(L"", 1, &support, &spec, &size); }, -51, nullptr},
      {"unknown printer: the redirection does not bind",
       [&] {
         size = 560;
         return Dll().spec(L"No Such Printer", 1, &support, &spec, &size);
       },
       -69, nullptr},
      {"tank size 1 for one tank",
       [&] {
         // One tank takes two bytes, so a size of 1 is too small. The call answers -57 and puts
         // the sizes it needs into the request, 2 for the tanks and 432 for the ink records.
         freshRequest(1);
         return Dll().inkStatus(kTestPrinterA, 1, &support, &request, &size);
       },
       -57,
       [&] {
         EXPECT_EQ(size, kInkStatusRequestBytes);
         EXPECT_EQ(request.dwMainteTankStatusSize, 2u);
         EXPECT_EQ(request.dwIcStatusSize, 432u);
       }},
      {"tank size 4 for one tank",
       [&] {
         // More room than needed is accepted: the size comes back as 2, the first two bytes are
         // written and the third keeps its 0xAB.
         freshRequest(4);
         return Dll().inkStatus(kTestPrinterA, 1, &support, &request, &size);
       },
       0,
       [&] {
         EXPECT_EQ(request.dwMainteTankStatusSize, 2u);
         EXPECT_EQ(tanks[0], 0xFF);  // only a three-tank model reports levels
         EXPECT_EQ(tanks[1], 0);
         EXPECT_EQ(tanks[2], 0xAB) << "nothing past the model's tanks";
         EXPECT_EQ(request.bChipDataValid & 0xFF, 1u);
         EXPECT_EQ(ic[0].byGenuine, 0);
         EXPECT_EQ(ic[1].byGenuine, 1);
         EXPECT_EQ(ic[3].byRemain, 57);
         EXPECT_EQ(ic[3].byCapacity, 0x33);
         EXPECT_EQ(ic[0].dwColorCode, 0x20u);
       }},
      {"ink status without a header",
       [&] {
         // A size too small for the request header answers -57 with the needed size even though
         // the data pointer is null, so a caller can ask for the size before it has a buffer.
         size = 3;
         return Dll().inkStatus(kTestPrinterA, 1, &support, nullptr, &size);
       },
       -57, [&] { EXPECT_EQ(size, kInkStatusRequestBytes); }},
      {"ink status ex size query",
       [&] {
         size = 0;
         return Dll().inkStatusEx(kTestPrinterA, 1, &support, nullptr, &size);
       },
       -57, [&] { EXPECT_EQ(size, kInkStatusExRequestBytes); }},
      {"names 0x21",
       [&] {
         // 0x21 is bits 0 and 5. JoinInkNames meets the row of bit 0 first, which gives "Black",
         // then that of bit 5, "Light Magenta".
         chars = 64;
         return Dll().inkName(kTestPrinterA, 0x21, name, &chars);
       },
       0, [&] { EXPECT_EQ(std::wstring(name), L"Black/Light Magenta"); }},
      {"names exactly fitting",
       [&] {
         // "Black/Light Magenta" is 5 + 1 + 13 = 19 characters, and the terminator makes 20, the
         // smallest count that fits.
         chars = 20;
         // The case before left the same text in the buffer. Without clearing it, a call that
         // wrote nothing would still pass the comparison.
         std::memset(name, 0, sizeof(name));
         return Dll().inkName(kTestPrinterA, 0x21, name, &chars);
       },
       0, [&] { EXPECT_EQ(std::wstring(name), L"Black/Light Magenta"); }},
      {"names one less",
       [&] {
         // Room for the 19 characters but not for the terminator is too little; the needed count
         // of 20 comes back in the same variable.
         chars = 19;
         return Dll().inkName(kTestPrinterA, 0x21, name, &chars);
       },
       -57, [&] { EXPECT_EQ(chars, 20u); }},
      {"names of no ink",
       [&] {
         // 0x4000 is bit 14, which no row of InkNameTable carries (key 14 has 0x2000), so the
         // joined name is empty and the export answers -68.
         chars = 64;
         return Dll().inkName(kTestPrinterA, 0x4000, name, &chars);
       },
       -68, nullptr},
      {"names without a buffer",
       [&] {
         chars = 64;
         return Dll().inkName(kTestPrinterA, 0x21, nullptr, &chars);
       },
       -50, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // EXPECT rather than ASSERT lets the remaining cases run after a failure. The call has to come
    // before the check, which looks at what it left behind.
    EXPECT_EQ(c.call(), c.result);
    if (c.check) c.check();
  }
}

// PrGetInkStatusEx asks every slot's chip on the printer's command channel
// and compares each chip's logo text; a printer without a command channel
// to use answers -61 and leaves the records alone.
TEST_F(InfoDll, InkStatusExAsksEachChip) {
  const sim::Scenario chips = pellark_test::NineInkPrinterWithChips(kTestModel);
  sim::Scenario noCommandChannel = NineInkPrinter();  // channel 4 on a print server that does not answer SNMP
  const struct {
    const char* name;
    sim::Scenario printer;
    int32_t result;
  } rows[] = {
      {"every chip answers, slot 4's is foreign", chips, 0},
      {"no command channel", noCommandChannel, -61},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    pellark_test::SimSession session(row.printer);
    IcStatusEx ic[kRecordSlots];
    // The records and the status word start with marker values, so the failing row can show that
    // neither was touched.
    std::memset(ic, 0xEE, sizeof(ic));
    InkStatusExRequest request = {};
    request.dwStatus = 0xDDDDDDDD;
    request.dwIcStatusExSize = sizeof(ic);
    request.lpIcStatusEx = ic;
    uint32_t size = kInkStatusExRequestBytes;
    // The row's result decides which half of the loop body applies: a failure must leave the
    // markers standing, a success must have filled every record.
    ASSERT_EQ(Dll().inkStatusEx(kTestPrinterA, 1, nullptr, &request, &size), row.result);
    if (row.result != 0) {
      EXPECT_EQ(request.dwStatus, 0xDDDDDDDDu);
      EXPECT_EQ(ic[0].byGenuine, 0xEE);
      continue;
    }
    EXPECT_EQ(request.dwStatus, 9u) << "the number of slots whose logo text was compared";
    for (int k = 0; k < kRecordSlots; ++k) {
      SCOPED_TRACE(k);
      // In these records 1 marks a logo text that did not match. Slot 4 holds the foreign chip, so
      // it alone gets 1, and its text is handed out as read.
      EXPECT_EQ(ic[k].byGenuine, k == 4 ? 1 : 0);
      EXPECT_EQ(RecordText(ic[k].Logo, 20), k == 4 ? L"REFILL" : L"NAVIR");
      EXPECT_EQ(ic[k].byYear, 24);
      // The months run from 3 for slot 0 to 11 for slot 8. As each slot has its own value, a
      // record filled from the wrong chip would be noticed.
      EXPECT_EQ(ic[k].byMonth, 3 + k);
    }
  }
}

// The cartridge checks' failures reach the caller as the codes the
// interface names: a status for eight inks fails the ink status's check, a
// printer whose chips never answer fails the per-chip query.
TEST_F(InfoDll, ChipCheckFailuresArriveByTheirNames) {
  sim::Scenario eightInks = NineInkPrinter();
  eightInks.status = test_replies::CartridgeStatus(8, test_replies::kNoWord, 0x1FF);
  sim::Scenario silentChips = pellark_test::NineInkPrinterWithChips(kTestModel);
  // Replaces the chip reply of each slot, reply.ii.0 onwards, with none, so that no slot can
  // answer the query.
  for (int k = 0; k < kRecordSlots; ++k) silentChips.Set("reply.ii." + std::to_string(k), "none");
  IcStatus ic[kRecordSlots] = {};
  uint8_t tanks[8] = {};
  IcStatusEx icEx[kRecordSlots] = {};
  const struct {
    const char* name;
    sim::Scenario printer;
    std::function<int32_t()> call;
    int32_t result;
  } rows[] = {
      {"ink status of eight inks", eightInks,
       [&] {
         InkStatusRequest request = {};
         request.dwIcStatusSize = sizeof(ic);
         request.lpIcStatus = ic;
         request.dwMainteTankStatusSize = sizeof(tanks);
         request.lpMainteTankStatus = tanks;
         uint32_t size = kInkStatusRequestBytes;
         return Dll().inkStatus(kTestPrinterA, 1, nullptr, &request, &size);
       },
       kResultStatusCheck},
      {"chips that never answer", silentChips,
       [&] {
         InkStatusExRequest request = {};
         request.dwIcStatusExSize = sizeof(icEx);
         request.lpIcStatusEx = icEx;
         uint32_t size = kInkStatusExRequestBytes;
         return Dll().inkStatusEx(kTestPrinterA, 1, nullptr, &request, &size);
       },
       kResultChipQuery},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    // The session starts before the row's call and ends with the iteration, so each row meets its
    // own printer and its own log.
    pellark_test::SimSession session(row.printer);
    EXPECT_EQ(row.call(), row.result) << session.Log().Text();
  }
}

TEST_F(InfoDll, RkvSpecBytesFromTheProfile) {
  RkvSpec spec;
  // With 0xCC in every byte beforehand, the zeros expected below, such as the last byte and the
  // ends of the texts, can only come from the export.
  std::memset(&spec, 0xCC, sizeof(spec));
  uint32_t size = sizeof(spec);
  ASSERT_EQ(Dll().spec(kTestPrinterA, 1, nullptr, &spec, &size), 0);
  EXPECT_EQ(spec.dwTimeOut, 20u);
  EXPECT_EQ(RecordText(spec.szVersion, 16), L"1.00");
  EXPECT_EQ(RecordText(spec.szDriverName, 260), L"RKV Test Driver");
  EXPECT_EQ(spec.byCsicSupport, 1);
  EXPECT_EQ(spec.byCsicInkNum, 8);
  EXPECT_EQ(spec.byMainteTankNum, 1);
  EXPECT_EQ(spec.pad559, 0);
  // The rest of each text array is zero.
  EXPECT_EQ(spec.szVersion[4], u'\0');
  EXPECT_EQ(spec.szVersion[15], u'\0');
}

TEST_F(InfoDll, StaticInkInfoWithoutPrinterTraffic) {
  pellark_test::SimSession session(NineInkPrinter());
  StaticInkInfo inks[kRecordSlots];
  uint32_t size = sizeof(inks);
  ASSERT_EQ(Dll().staticInk(kTestPrinterA, 1, nullptr, inks, &size), 0);
  for (int k = 0; k < kRecordSlots; ++k) {
    SCOPED_TRACE(k);
    // In InkNameTable the bit equals 1 shifted by the key only for keys 0 to 12. Key 13 has
    // 0x80000000 and key 14 has 0x2000, so a slot with either key would need GetInkColorBit here.
    EXPECT_EQ(inks[k].dwColorCode, 1u << InkTable[k].colourKey);
  }
  // An empty log shows that the static records were made without asking the printer, although a
  // session was ready to answer.
  EXPECT_EQ(session.Log().lines.size(), 0u);
}

TEST_F(InfoDll, MonitoringPeriodByChannel) {
  struct Row {
    const char* name;
    const wchar_t* printer;
    // The mode reported for channel 4. The rows expected to count as network have 0x8000 set, the
    // local ones do not.
    uint16_t mode;
    uint32_t monitor, timer;
  } rows[] = {
      {"local, the driver's value", kTestPrinterA, 0x0007, 0, 5},
      {"network, the driver's value", kTestPrinterA, 0x8007, 1, 30},
      {"local, default", kTestPrinterD, 0x0007, 0, 10},
      {"network, default", kTestPrinterD, 0x8003, 1, 30},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    // The simulated printer must be of the model that belongs to the row's test printer, and
    // printer D uses the second one.
    sim::Scenario s = sim::HealthyPrinter(r.printer == kTestPrinterD ? kTestModel2 : kTestModel);
    s.channels = {{0x00000001, 0x0001}, {0x00000004, r.mode}};
    pellark_test::SimSession session(s);
    // None of the rows expects a 7, so an output the export left alone fails the comparison.
    uint32_t monitor = 7, timer = 7;
    ASSERT_EQ(Dll().timer(r.printer, &monitor, &timer), 0);
    EXPECT_EQ(monitor, r.monitor);
    EXPECT_EQ(timer, r.timer);
    const sim::SimLog log = session.Log();
    // Every channel the export opens to learn the connection has to be closed again, also when the
    // call succeeds.
    EXPECT_EQ(log.Count("call DUOOpenChannel"), log.Count("call DUOCloseChannel")) << log.Text();
  }
}

// The driver's period text as the printing side reads it: the number before
// the first comma; the default only for an empty value.
TEST_F(InfoDll, MonitoringPeriodFromTheDriversText) {
  struct Row {
    const char* name;
    // An empty string differs from null: it writes the line with an empty value. The rows expect
    // the default in both cases.
    const char* local;    // null: no such line
    const char* network;
    uint16_t mode;
    uint32_t monitor, timer;
  } rows[] = {
      {"local, the number before the comma", "12,5", "45,9", 0x0007, 0, 12},
      {"network, the number before the comma", "12,5", "45,9", 0x8007, 1, 45},
      {"local, a plain number", "7", nullptr, 0x0007, 0, 7},
      {"network, no value: the default", "7", nullptr, 0x8007, 1, 30},
      {"local, an empty value: the default", "", "45", 0x0007, 0, 10},
      {"local, no number before the comma", ",5", "45", 0x0007, 0, 0},
      {"network, zero", "7", "0,30", 0x8007, 1, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    std::vector<std::string> lines;
    // The value stands in its own quotes, so a comma inside it, as in "12,5", stays part of the
    // text and reaches the export, which then takes the 12.
    if (r.local) lines.push_back(std::string("REGENTER=1,\"LocalMonitoringTimer\",\"") + r.local + "\"");
    if (r.network) lines.push_back(std::string("REGENTER=1,\"NetworkMonitoringTimer\",\"") + r.network + "\"");
    // Written anew for each row and before the call, since the period of printer G is read from
    // this driver's data.
    pellark_test::FifthDriverDataFile dataFile(lines);
    ASSERT_TRUE(dataFile.ok());
    sim::Scenario s = sim::HealthyPrinter(kTestModel);
    s.channels = {{0x00000001, 0x0001}, {0x00000004, r.mode}};
    pellark_test::SimSession session(s);
    uint32_t monitor = 7, timer = 7;
    ASSERT_EQ(Dll().timer(kTestPrinterG, &monitor, &timer), 0);
    EXPECT_EQ(monitor, r.monitor);
    EXPECT_EQ(timer, r.timer);
  }
}

TEST_F(InfoDll, MonitoringPeriodClosesAChannelOpenedAsHandleZero) {
  sim::Scenario s = NineInkPrinter();
  // The open call succeeds but hands out 0 as its handle. The export answers -61, as for a channel
  // it cannot use, and still owes the close.
  s.Set("open_handle", 0);
  pellark_test::SimSession session(s);
  uint32_t monitor = 7, timer = 7;
  EXPECT_EQ(Dll().timer(kTestPrinterA, &monitor, &timer), -61);
  const sim::SimLog log = session.Log();
  EXPECT_EQ(log.Count("call DUOOpenChannel"), 1) << log.Text();
  // One close for the one open: skipping it because the handle is 0 would leave the channel open.
  EXPECT_EQ(log.Count("call DUOCloseChannel"), 1) << log.Text();
  // The failed call must leave the caller's value as it was.
  EXPECT_EQ(monitor, 7u);
}

TEST_F(InfoDll, BusyWhileAnotherProcessIsInside) {
  // The name is unique to this run, so the events built from it cannot be confused with those of
  // another test process.
  const std::wstring gate = pellark_test::UniqueName(L"inkgate");
  sim::Scenario s = NineInkPrinter();
  // Holds the other process inside DUOGetStatus, and so inside the interface mutex, until the go
  // event is set.
  s.Set("block.DUOGetStatus", pellark_test::Narrow(gate));
  pellark_test::SimSession session(s);
  // Both events are manual-reset and start unsignalled. They exist before the child is started, so
  // the child finds them by name.
  common::UniqueHandle entered(::CreateEventW(nullptr, TRUE, FALSE, (gate + L"_entered").c_str()));
  common::UniqueHandle go(::CreateEventW(nullptr, TRUE, FALSE, (gate + L"_go").c_str()));
  std::wstring line = L"\"" + ProgramFolder() + L"standin_pellark_caller.exe\" ink-status \"" +
                      std::wstring(kTestPrinterA) + L"\"";
  STARTUPINFOW startup = {};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION process = {};
  // CreateProcessW may write to its command line, so it is given the string's own buffer and not a
  // constant.
  ASSERT_TRUE(::CreateProcessW(nullptr, &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process));
  common::UniqueHandle child(process.hProcess);
  common::UniqueHandle thread(process.hThread);
  // The outcome is kept and asserted only after the child has been let go. Asserting here would
  // end the test with the child still blocked at the gate.
  const bool inside = ::WaitForSingleObject(entered.get(), 20000) == WAIT_OBJECT_0;
  uint32_t monitor = 7, timer = 7;
  // Has to be called before the go event is set, because only then is the mutex held by the other
  // process.
  const int32_t whileInside = Dll().timer(kTestPrinterA, &monitor, &timer);
  ::SetEvent(go.get());
  ASSERT_EQ(::WaitForSingleObject(child.get(), 30000), WAIT_OBJECT_0);
  ASSERT_TRUE(inside) << session.Log().Text();
  EXPECT_EQ(whileInside, -72);
  // A starting value other than 0 keeps a failed query of the exit code from passing as success.
  DWORD code = 99;
  ::GetExitCodeProcess(child.get(), &code);
  EXPECT_EQ(code, 0u);
  // Once the other process is done, the interface is free again.
  EXPECT_EQ(Dll().timer(kTestPrinterA, &monitor, &timer), 0);
}

TEST_F(InfoDll, MutexThatDoesNotOpenFullyMeansBusy) {
  // Another account's object: everyone may wait on it, nobody may own it.
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  // The one entry grants everyone 0x00100000, which is SYNCHRONIZE, and nothing more, so a later
  // open that asks for full access is refused.
  ASSERT_TRUE(::ConvertStringSecurityDescriptorToSecurityDescriptorW(L"D:(A;;0x00100000;;;WD)", SDDL_REVISION_1,
                                                                     &descriptor, nullptr));
  SECURITY_ATTRIBUTES attributes = {sizeof(attributes), descriptor, FALSE};
  // The descriptor applies only if this call creates the mutex; for a name that already exists
  // Windows ignores it. The handle must stay open to the end of the test, as the object vanishes
  // with its last handle.
  common::UniqueHandle foreign(::CreateMutexW(&attributes, FALSE, kDuoapiMutexName));
  ::LocalFree(descriptor);
  ASSERT_TRUE(foreign);
  {
    // Proves the setup before relying on it: if full access were granted here, the busy answers
    // below would say nothing about a refused open.
    common::UniqueHandle full(::OpenMutexW(MUTEX_ALL_ACCESS, FALSE, kDuoapiMutexName));
    ASSERT_FALSE(full) << "the system let the restricted mutex open fully";
  }
  // The function linked into the test reports the refusal as 0; the call through the DLL further
  // down must turn the same refusal into -72.
  EXPECT_EQ(AcquireDuoapiMutex(::GetCurrentThreadId()), 0);
  pellark_test::SimSession session(NineInkPrinter());
  uint32_t monitor = 7, timer = 7;
  EXPECT_EQ(Dll().timer(kTestPrinterA, &monitor, &timer), -72);
}

// The workers describe the printer they work for as a whole: nothing of the
// printer described before stays behind.
TEST(InfoWorkers, DescriptionHoldsNothingOfTheFormerPrinter) {
  CMonitorContext& context = GetMonitorContext();
  // Fills the description for printer A first, with a port and an install path among its fields,
  // so that there is something to be left behind.
  ASSERT_GE(context.SetPrinterInformation(kTestPrinterA, kTestDriver, L"LPT1:", kTestModelW, L"", L"", nullptr), 0);
  // Preconditions for the checks at the end: a field that was empty from the start could not show
  // that it had been cleared.
  ASSERT_FALSE(context.BaseInfo().BmpResName.empty());
  ASSERT_FALSE(context.BaseInfo().InstallPath.empty());
  RkvSpec spec;
  uint32_t size = sizeof(spec);
  // The worker is called directly and not through the DLL, because the context examined here is
  // the one in the test's own process. This worker runs with an InfoWorld that has no chip query.
  ASSERT_EQ(GetRkvSpec1(kTestPrinterD, &spec, &size, InfoWorld()), 0);
  const CBaseInfo info = context.BaseInfo();
  EXPECT_EQ(info.PrinterName, kTestPrinterD);
  EXPECT_EQ(info.DriverName, kTestDriver2);
  EXPECT_EQ(info.ModelID, kTestModel2W);
  EXPECT_FALSE(info.ProfileName.empty());
  // From here on the fields are ones this worker does not fill for printer D, so text in them,
  // such as the port LPT1:, would stem from printer A.
  EXPECT_TRUE(info.BmpResName.empty());
  EXPECT_TRUE(info.CurrentUserKey.empty());
  EXPECT_TRUE(info.InstallPath.empty());
  EXPECT_TRUE(info.UtilityDllName.empty());
  EXPECT_TRUE(info.PortName.empty());
  // The registry key has to follow the driver of the new printer; a key kept from before would
  // lead to the settings of the former driver.
  EXPECT_EQ(context.CommonKey(), std::wstring(L"Software\\NAVIR\\RKV3\\Driver\\") + kTestDriver2);
}

}  // namespace
}  // namespace pellark
