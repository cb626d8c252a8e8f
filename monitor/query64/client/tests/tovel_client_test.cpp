// The query rules against an exchange held in memory: the two-call protocol
// of the information exports, which replies count as pending, and the status
// read's answer.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "monitor/core/api/pellark_api.h"
#include "monitor/query64/client/tovel_client.h"
#include "testing/doubles/query_exchange/memory_host.h"
#include "testing/doubles/query_program/reply_pattern.h"

namespace ferrox {
namespace {

using ferrox_test::MemoryHost;
using ferrox_test::ProgramRun;
using ferrox_test::MemoryValues;
using pellark::InkStatusExRequest;
using pellark::InkStatusRequest;

// The name has blanks, so the command line needs its quotes, and no backslash, so the reply key's
// name equals the printer's name.
const std::u16string kPrinter = u"Test Printer A";

// Different seeds stand for different requests: a test tells from the bytes alone which level a
// reply was made for, so a stale reply cannot pass for a fresh one.
std::vector<uint8_t> Pattern(size_t n, uint32_t seed) { return ferrox_test::ReplyPattern(n, seed); }

// Length and data are written as a pair that agrees. A test that wants a malformed reply
// overwrites the length afterwards.
void SetSized(MemoryValues& v, const char* data, const char* length, const std::vector<uint8_t>& bytes) {
  v.SetBytes(data, bytes);
  v.SetDword(length, static_cast<uint32_t>(bytes.size()));
}

// The query program of these tests: a full answer to every request, its
// bytes depending on the level or colour code asked for.
bool FullAnswer(const ProgramRun& r, MemoryValues& v) {
  // A status run writes its own group of values and returns early, since it has no level value in
  // the key: the level comes in the run itself.
  if (r.function == kPicNone) {
    v.SetText("DriverName", u"RKV Test Driver");
    v.SetDword("Length", 5);
    v.SetBytes("Data", Pattern(5, static_cast<uint8_t>(r.statusLevel)));
    // Wider than a byte on purpose: the caller's genuine flag is one byte, and the status test
    // expects 2, the low byte of 0x102.
    v.SetDword("Genuine", 0x102);
    return true;
  }
  // The request is read from the same values where the client wrote it before the run, so a client
  // that fails to write it, or deletes it after writing, gets bytes of the wrong seed. The
  // monitoring period has no such value and makes no use of `asked` in its answer.
  uint32_t asked = 0;
  v.Dword(r.function == kPicInkName ? "PicColorCode" : "PicLevel", asked);
  v.SetDword("PicNo", static_cast<uint32_t>(r.function));
  v.SetDword("PicResult", 0);
  v.SetDword("PicResultSign", 0);
  v.SetDword("PicSupportLevel", 1);
  const uint8_t seed = static_cast<uint8_t>(asked);
  switch (r.function) {
    case kPicRkvSpec: SetSized(v, "PicData", "PicDataLength", Pattern(sizeof(pellark::RkvSpec), seed)); break;
    case kPicStaticInkInfo: SetSized(v, "PicData", "PicDataLength", Pattern(396, seed)); break;
    // The client takes an ink status reply as pending only if header, IC and tank data are all
    // non-empty, so all three are given here; the Ex form needs only the first two.
    case kPicInkStatus:
      SetSized(v, "PicData", "PicDataLength", Pattern(32, seed));
      SetSized(v, "PicIcData", "PicIcDataLength", Pattern(432, seed));
      SetSized(v, "PicTankData", "PicTankDataLength", Pattern(4, seed));
      v.SetDword("PicIcNum", 9);
      v.SetDword("PicTankNum", 2);
      break;
    case kPicInkStatusEx:
      SetSized(v, "PicData", "PicDataLength", Pattern(12, seed));
      SetSized(v, "PicIcData", "PicIcDataLength", Pattern(828, seed));
      break;
    case kPicMonitorTimer:
      v.SetDword("PicMonitor", 1);
      v.SetDword("PicTimer", 30);
      break;
    case kPicInkName:
      // The client compares this echo with the colour asked before it takes a stored name, so a
      // reply without it could never be pending.
      v.SetDword("PicResultColorCode", asked);
      v.SetText("PicData", asked == 4 ? u"Yellow" : u"Cyan");
      // Bytes, not characters, with the terminator: "Yellow" is (6 + 1) * 2 = 14 and "Cyan" is (4
      // + 1) * 2 = 10.
      v.SetDword("PicDataLength", asked == 4 ? 14 : 10);
      break;
  }
  return true;
}

// One exchange and one client for a whole test. The client remembers its last request between
// calls, so the order of calls within a test matters; tests with independent rows build their own
// pair per row instead.
class TovelClientTest : public ::testing::Test {
 protected:
  void SetUp() override { host_.program = &FullAnswer; }
  MemoryHost host_;
  // Declared after `host_`, because members are built in the order of declaration and the client
  // is given the host when it is built.
  CTovelClient client_{host_};
};

// The caller's side of one function: the record or buffer, its size, and a
// check that the data arrived.
struct Caller {
  std::vector<uint8_t> buffer;
  // Larger than any reply (432 or 828 bytes) and filled with 0xEE, so a byte the client did not
  // write can be recognised.
  std::vector<uint8_t> ic = std::vector<uint8_t>(1000, 0xEE);
  std::vector<uint8_t> tank = std::vector<uint8_t>(100, 0xEE);
  InkStatusRequest ink{};
  InkStatusExRequest inkEx{};

  // Returns what the export expects as its data pointer: the record for functions 3 and 4, the
  // plain buffer otherwise. The pointer, and those inside the record, lead into this object, so it
  // must outlive the call and must not be moved or copied in between.
  void* Prepare(int function) {
    buffer.assign(1000, 0xEE);
    if (function == kPicInkStatus) {
      ink = InkStatusRequest{};
      // In and out: the room of the buffer before the call, the length of the reply's data after
      // it. Here 1000 goes in and 432 comes back.
      ink.dwIcStatusSize = static_cast<uint32_t>(ic.size());
      ink.lpIcStatus = reinterpret_cast<pellark::IcStatus*>(ic.data());
      ink.dwMainteTankStatusSize = static_cast<uint32_t>(tank.size());
      ink.lpMainteTankStatus = tank.data();
      return &ink;
    }
    if (function == kPicInkStatusEx) {
      inkEx = InkStatusExRequest{};
      inkEx.dwIcStatusExSize = static_cast<uint32_t>(ic.size());
      inkEx.lpIcStatusEx = reinterpret_cast<pellark::IcStatusEx*>(ic.data());
      return &inkEx;
    }
    return buffer.data();
  }

  // Rebuilds the expected bytes from the seed instead of keeping a copy. Functions other than the
  // four information exports are not checked.
  void ExpectData(int function, uint8_t seed) {
    switch (function) {
      case kPicRkvSpec:
      case kPicStaticInkInfo: {
        // Written as a number while the program's answer uses sizeof, so a change in the record's
        // layout makes the test fail.
        auto want = Pattern(function == kPicRkvSpec ? 560 : 396, seed);
        EXPECT_EQ(0, std::memcmp(buffer.data(), want.data(), want.size()));
        EXPECT_EQ(buffer[want.size()], 0xEE);  // nothing past the data
        break;
      }
      case kPicInkStatus: {
        auto header = Pattern(32, seed);
        EXPECT_EQ(ink.bChipDataValid, header[0]);
        // The header is not copied as a block: byte 0 goes to the validity flag and the 10 bytes
        // from offset 16 to the reserved field.
        EXPECT_EQ(0, std::memcmp(ink.byReserved, header.data() + 16, 10));
        EXPECT_EQ(ink.dwIcStatusSize, 432u);
        EXPECT_EQ(ink.dwMainteTankStatusSize, 4u);
        EXPECT_EQ(0, std::memcmp(ic.data(), Pattern(432, seed).data(), 432));
        EXPECT_EQ(0, std::memcmp(tank.data(), Pattern(4, seed).data(), 4));
        EXPECT_EQ(tank[4], 0xEE);
        break;
      }
      case kPicInkStatusEx: {
        auto header = Pattern(12, seed);
        // Little-endian, as the client loads it. The top byte is cast before the shift, because
        // 0x80 or more shifted by 24 would not fit a signed int.
        uint32_t status = header[0] | (header[1] << 8) | (header[2] << 16) | (static_cast<uint32_t>(header[3]) << 24);
        EXPECT_EQ(inkEx.dwStatus, status);
        EXPECT_EQ(inkEx.dwIcStatusExSize, 828u);
        EXPECT_EQ(0, std::memcmp(ic.data(), Pattern(828, seed).data(), 828));
        break;
      }
    }
  }
};

// The size a sizing call tells. For functions 1 and 2 it is the length of the data, for 3 and 4
// the size of the caller's record, not of the 32 or 12 header bytes in the reply.
uint32_t RecordSize(int function) {
  switch (function) {
    case kPicRkvSpec: return 560;
    case kPicStaticInkInfo: return 396;
    case kPicInkStatus: return sizeof(InkStatusRequest);
    default: return sizeof(InkStatusExRequest);
  }
}

// The information export of `function`, as the DLL calls it.
int32_t Info(CTovelClient& client, const std::u16string& printer, int function, uint32_t level,
             uint32_t* supportLevel, void* data, uint32_t* dataBytes) {
  switch (function) {
    case kPicRkvSpec: return client.GetRkvSpecFromTovel(printer, level, supportLevel, data, dataBytes);
    case kPicStaticInkInfo: return client.GetStaticInkInfoFromTovel(printer, level, supportLevel, data, dataBytes);
    case kPicInkStatus: return client.GetInkStatusFromTovel(printer, level, supportLevel, data, dataBytes);
    default: return client.GetInkStatusExFromTovel(printer, level, supportLevel, data, dataBytes);
  }
}

// Three calls for each function: the first runs the program and tells the size, the second gets
// the data from the stored reply and deletes it, and the third finds nothing pending and runs the
// program again.
TEST_F(TovelClientTest, SizeThenDataWithoutRerunThenRerun) {
  // The client is shared by all four rounds. The third call of a round leaves a pending reply, but
  // it belongs to another function and so cannot answer the next round's first call.
  for (int function : {kPicRkvSpec, kPicStaticInkInfo, kPicInkStatus, kPicInkStatusEx}) {
    SCOPED_TRACE(function);
    host_.runs = 0;
    Caller caller;
    uint32_t support = 0;
    uint32_t size = 0;
    // A size of 0 is below any length, so the result is -57 even though the program reported 0,
    // and the needed size is stored.
    EXPECT_EQ(Info(client_, kPrinter, function, 1, &support, nullptr, &size),
              pellark::kResultBufferTooSmall);
    EXPECT_EQ(size, RecordSize(function));
    EXPECT_EQ(support, 1u);
    EXPECT_EQ(host_.runs, 1);
    uint32_t asked = 0;
    EXPECT_TRUE(host_.values.Dword("PicLevel", asked));
    EXPECT_EQ(asked, 1u);
    EXPECT_EQ(host_.lastRun.function, function);

    support = 0;
    // The size must equal the one just told, otherwise the pending reply would be used up without
    // handing over its data.
    EXPECT_EQ(Info(client_, kPrinter, function, 1, &support, caller.Prepare(function), &size), 0);
    EXPECT_EQ(host_.runs, 1);
    EXPECT_EQ(support, 1u);
    caller.ExpectData(function, 1);
    EXPECT_FALSE(host_.values.Has("PicNo"));  // the pending reply is used up

    // With the right size known beforehand, one call is enough: the fresh query hands over the
    // data at once.
    size = RecordSize(function);
    EXPECT_EQ(Info(client_, kPrinter, function, 1, &support, caller.Prepare(function), &size), 0);
    EXPECT_EQ(host_.runs, 2);
    caller.ExpectData(function, 1);
  }
}

// Printer and level decide whether the reply is pending at all; the caller's size does not. A
// different size still uses up the reply, only without data.
TEST_F(TovelClientTest, SecondCallThatDiffersIsNoPendingUse) {
  struct Row {
    const char* name;
    std::u16string printer;
    uint32_t level;
    int32_t sizeDelta;
    int runs;  // program runs after both calls
  } rows[] = {
      {"other size: result without data, reply gone", kPrinter, 1, 1, 1},
      {"other printer", u"Test Printer B", 1, 0, 2},
      {"other level", kPrinter, 2, 0, 2},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    MemoryHost host;
    host.program = &FullAnswer;
    CTovelClient client(host);
    uint32_t size = 0;
    ASSERT_EQ(Info(client, kPrinter, kPicRkvSpec, 1, nullptr, nullptr, &size), -57);
    Caller caller;
    // Goes through a signed type so that a delta may be negative. For the first row 560 + 1 = 561.
    size = static_cast<uint32_t>(static_cast<int32_t>(size) + row.sizeDelta);
    EXPECT_EQ(Info(client, row.printer, kPicRkvSpec, row.level, nullptr, caller.Prepare(1), &size),
              0);
    EXPECT_EQ(host.runs, row.runs);
    if (row.runs == 1) {
      // 561 is not the length 560, so the pending branch skips the copy, leaves the size alone,
      // returns the reply's result 0 and deletes the reply. A larger buffer is therefore no
      // substitute for the exact size here, unlike in a fresh query.
      EXPECT_EQ(caller.buffer[0], 0xEE);
      EXPECT_EQ(size, 561u);  // unchanged
      EXPECT_FALSE(host.values.Has("PicNo"));
    } else {
      caller.ExpectData(kPicRkvSpec, static_cast<uint8_t>(row.level));
    }
  }
}

// Each row leaves a reply in the key that looks usable but breaks one condition of the pending
// rule. The call after it must run the program once and return the bytes of level 1.
TEST_F(TovelClientTest, RepliesThisProcessDidNotLeaveAreNotUsed) {
  struct Row {
    const char* name;
    std::function<void(MemoryHost&, CTovelClient&)> before;
  } rows[] = {
      {"reply of another process",
       [](MemoryHost& e, CTovelClient&) {
         // The client under test has made no call yet, so it remembers no request and nothing in
         // the key can be pending for it.
         ProgramRun r;
         r.function = kPicRkvSpec;
         e.values.SetDword("PicLevel", 9);  // its bytes differ from level 1's
         FullAnswer(r, e.values);
       }},
      {"late answer to another request after a time-out",
       [](MemoryHost& e, CTovelClient& c) {
         // The client remembers its request for level 1 even though it timed out, with no length
         // to compare. What rejects this answer is the level 9 found in the key.
         e.program = [](const ProgramRun& r, MemoryValues& v) {
           v.SetDword("PicLevel", 9);
           FullAnswer(r, v);
           return false;
         };
         uint32_t size = 0;
         EXPECT_EQ(Info(c, kPrinter, kPicRkvSpec, 1, nullptr, nullptr, &size), -99);
         EXPECT_EQ(size, 0u);
         e.program = &FullAnswer;
         // Set back to 0 so that only the call under test is counted.
         e.runs = 0;
       }},
      {"another process's reply of the same length for another level",
       [](MemoryHost& e, CTovelClient& c) {
         // Printer, function and length (560) all match what this client remembers. Only the level
         // in the key, now 2 instead of 1, shows that the reply was replaced.
         uint32_t size = 0;
         EXPECT_EQ(Info(c, kPrinter, kPicRkvSpec, 1, nullptr, nullptr, &size), -57);
         CTovelClient other(e);
         size = 0;
         EXPECT_EQ(Info(other, kPrinter, kPicRkvSpec, 2, nullptr, nullptr, &size), -57);
         e.runs = 0;
       }},
      {"reply to another function",
       [](MemoryHost& e, CTovelClient& c) {
         // Changing the number in the key is not enough: the client also remembers which function
         // it asked for itself, and that was the static ink information.
         uint32_t size = 0;
         Info(c, kPrinter, kPicStaticInkInfo, 1, nullptr, nullptr, &size);
         e.values.SetDword("PicNo", kPicRkvSpec);
         e.runs = 0;
       }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    MemoryHost host;
    host.program = &FullAnswer;
    CTovelClient client(host);
    row.before(host, client);
    Caller caller;
    // Exactly the length of the record, so a reply wrongly taken as pending would be copied and
    // show up in the bytes as well as in the run count.
    uint32_t size = 560;
    EXPECT_EQ(Info(client, kPrinter, kPicRkvSpec, 1, nullptr, caller.Prepare(1), &size), 0);
    EXPECT_EQ(host.runs, 1);
    caller.ExpectData(kPicRkvSpec, 1);
  }
}

// One rule, whoever wrote the reply: it answers this process's last request
// of the function for the printer and is complete. A program that answers
// only after the wait (here: writes, then reports no end in time) answers
// the next call; so does another process's program asked the very same.
TEST_F(TovelClientTest, AReplyToThisProcesssLastRequestIsPendingWhoeverWroteIt) {
  struct Row {
    const char* name;
    std::function<bool(const ProgramRun&, MemoryValues&)> firstRun;  // the call that had no answer
    std::function<void(MemoryHost&)> between;
    bool used;
  } rows[] = {
      {"late answer", [](const ProgramRun& r, MemoryValues& v) { return !FullAnswer(r, v); }, nullptr, true},
      {"another process's answer to the same request",
       [](const ProgramRun&, MemoryValues&) { return false; },
       [](MemoryHost& e) {
         // The second client deletes the values, writes the same level and gets its answer. The
         // first client's remembered request fits that answer just as well.
         CTovelClient other(e);
         uint32_t size = 0;
         EXPECT_EQ(other.GetRkvSpecFromTovel(kPrinter, 1, nullptr, nullptr, &size), -57);
       },
       true},
      {"late answer without its sign yet",
       [](const ProgramRun& r, MemoryValues& v) {
         FullAnswer(r, v);
         // An incomplete reply is not taken, since the program may still be writing it. The next
         // call starts over with a run of its own.
         v.Erase("PicResultSign");
         return false;
       },
       nullptr, false},
      {"late answer without its support level yet",
       [](const ProgramRun& r, MemoryValues& v) {
         FullAnswer(r, v);
         v.Erase("PicSupportLevel");
         return false;
       },
       nullptr, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    MemoryHost host;
    host.program = row.firstRun;
    CTovelClient client(host);
    uint32_t size = 0;
    EXPECT_EQ(Info(client, kPrinter, kPicRkvSpec, 1, nullptr, nullptr, &size), -99);
    EXPECT_EQ(size, 0u);
    host.program = &FullAnswer;
    if (row.between) row.between(host);
    // Taken after `between`, because the other client's run counts on the same host.
    const int runs = host.runs;
    Caller caller;
    size = 560;
    uint32_t support = 0;
    EXPECT_EQ(Info(client, kPrinter, kPicRkvSpec, 1, &support, caller.Prepare(1), &size), 0);
    EXPECT_EQ(support, 1u);
    caller.ExpectData(kPicRkvSpec, 1);
    EXPECT_EQ(host.runs, row.used ? runs : runs + 1);
    // Used, the reply is gone: the next call runs the program.
    if (row.used) {
      // Checked for these rows only: a call that ran the program leaves its own reply in the key
      // for the next one.
      EXPECT_FALSE(host.values.Has("PicNo"));
    }
  }
}

// A late answer of the monitoring period and of an ink name answers the next
// call as well; for an ink name only when it names the colour asked.
TEST_F(TovelClientTest, LateAnswersOfTheOtherFunctions) {
  host_.program = [](const ProgramRun& r, MemoryValues& v) { return !FullAnswer(r, v); };
  uint32_t monitor = 0, timer = 0;
  EXPECT_EQ(client_.GetRkvMonitorTimerFromTovel(kPrinter, &monitor, &timer), -99);
  host_.program = &FullAnswer;
  EXPECT_EQ(client_.GetRkvMonitorTimerFromTovel(kPrinter, &monitor, &timer), 0);
  EXPECT_EQ(host_.runs, 1);
  EXPECT_EQ(timer, 30u);

  host_.program = [](const ProgramRun& r, MemoryValues& v) { return !FullAnswer(r, v); };
  char16_t name[16] = {};
  uint32_t chars = 16;
  EXPECT_EQ(client_.GetInkNameFromTovel(kPrinter, 4, name, &chars), -99);
  host_.program = &FullAnswer;
  // The time-out left `chars` at 16, so the name fits without a sizing call.
  EXPECT_EQ(client_.GetInkNameFromTovel(kPrinter, 4, name, &chars), 0);
  EXPECT_EQ(host_.runs, 2);
  EXPECT_EQ(std::u16string(name), u"Yellow");

  host_.program = [](const ProgramRun& r, MemoryValues& v) { return !FullAnswer(r, v); };
  EXPECT_EQ(client_.GetInkNameFromTovel(kPrinter, 4, name, &chars), -99);
  host_.program = &FullAnswer;
  // The late reply names colour 4 and this call asks for 2, so the program runs again: the
  // time-out was run 3 and this is run 4.
  EXPECT_EQ(client_.GetInkNameFromTovel(kPrinter, 2, name, &chars), 0);
  EXPECT_EQ(host_.runs, 4);
  EXPECT_EQ(std::u16string(name), u"Cyan");
}

// The size starts at 7, a value no reply gives, to tell "left alone" from "set". Without an answer
// the result is -99 and the size stays.
TEST_F(TovelClientTest, NoAnswerAndPassedOnResults) {
  struct Row {
    const char* name;
    std::function<bool(const ProgramRun&, MemoryValues&)> program;
    int32_t result;
    uint32_t sizeAfter;
  } rows[] = {
      {"no program", nullptr, -99, 7},
      {"program wrote nothing", [](const ProgramRun&, MemoryValues&) { return true; }, -99, 7},
      {"malformed reply",
       [](const ProgramRun& r, MemoryValues& v) {
         FullAnswer(r, v);
         // The length claims far more than the 560 bytes stored. Such a reply counts as no answer,
         // so neither result nor size is taken from it.
         v.SetDword("PicDataLength", 0xFFFFFFFF);
         return true;
       },
       -99, 7},
      {"level not supported",
       [](const ProgramRun& r, MemoryValues& v) {
         v.SetDword("PicNo", static_cast<uint32_t>(r.function));
         // Stored as magnitude and sign: 58 with sign 1 becomes -58. For this result the client
         // keeps the caller's size, which would otherwise become 0, as the reply has no data.
         v.SetDword("PicResult", 58);
         v.SetDword("PicResultSign", 1);
         return true;
       },
       -58, 7},
      {"negative result with its data", [](const ProgramRun& r, MemoryValues& v) {
         FullAnswer(r, v);
         // The program's own -55 is hidden here: the size 7 is below 560, so the caller gets -57
         // and the needed size first.
         v.SetDword("PicResult", 55);
         v.SetDword("PicResultSign", 1);
         return true;
       },
       -57, 560},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    MemoryHost host;
    host.program = row.program;
    CTovelClient client(host);
    uint32_t support = 77;
    uint32_t size = 7;
    EXPECT_EQ(Info(client, kPrinter, kPicRkvSpec, 2, &support, nullptr, &size), row.result);
    EXPECT_EQ(size, row.sizeAfter);
    EXPECT_EQ(host.runs, 1);
  }
}

// Two sizes are checked separately: the record's, which is right here, and that of each buffer the
// record points to.
TEST_F(TovelClientTest, RecordBuffersTooSmallGiveTheNeededSizes) {
  uint32_t size = sizeof(InkStatusRequest);
  Caller caller;
  caller.Prepare(kPicInkStatus);
  // One byte short of the 432 needed. The client reads this room before it overwrites the field
  // with the needed length, and copies nothing into a buffer that is too small.
  caller.ink.dwIcStatusSize = 431;
  EXPECT_EQ(Info(client_, kPrinter, kPicInkStatus, 1, nullptr, &caller.ink, &size), -57);
  EXPECT_EQ(caller.ink.dwIcStatusSize, 432u);
  EXPECT_EQ(caller.ic[0], 0xEE);
  // The buffers are handled independently, so a result of -57 does not mean that nothing was
  // written.
  EXPECT_EQ(caller.tank[0], Pattern(4, 1)[0]);  // the tank buffer was large enough
}

// A reply without header data tells a data length of 0, which any size the
// caller gives passes: the caller's record is filled only when its size holds
// the whole record.
TEST_F(TovelClientTest, ARecordIsFilledOnlyWhenItsSizeHoldsIt) {
  host_.program = [](const ProgramRun& r, MemoryValues& v) {
    FullAnswer(r, v);
    v.Erase("PicData");
    v.Erase("PicDataLength");
    return true;
  };
  for (int function : {kPicInkStatus, kPicInkStatusEx}) {
    SCOPED_TRACE(function);
    Caller caller;
    void* record = caller.Prepare(function);
    // 0 is not less than the data length 0, so the size check lets the call through. Only the
    // check of the room against the record's size keeps the client from writing into it.
    uint32_t size = 0;
    EXPECT_EQ(Info(client_, kPrinter, function, 1, nullptr, record, &size), 0);
    EXPECT_EQ(size, 0u);
    // 1000 is the room set by Prepare; a filled record would show 432, or 828 for the Ex form. The
    // record not prepared in this round stays zero.
    EXPECT_EQ(caller.ink.dwIcStatusSize, function == kPicInkStatus ? 1000u : 0u);
    EXPECT_EQ(caller.inkEx.dwIcStatusExSize, function == kPicInkStatusEx ? 1000u : 0u);
    EXPECT_EQ(caller.ic[0], 0xEE);
  }
}

// This function has no size to ask for, so a plain second call takes the stored reply once, and
// the third runs the program again.
TEST_F(TovelClientTest, MonitorTimerPendingOnce) {
  uint32_t monitor = 0, timer = 0;
  EXPECT_EQ(client_.GetRkvMonitorTimerFromTovel(kPrinter, &monitor, &timer), 0);
  EXPECT_EQ(monitor, 1u);
  EXPECT_EQ(timer, 30u);
  monitor = timer = 0;
  EXPECT_EQ(client_.GetRkvMonitorTimerFromTovel(kPrinter, &monitor, &timer), 0);
  EXPECT_EQ(host_.runs, 1);
  EXPECT_EQ(timer, 30u);
  // Both outputs may be null. This run also leaves a fresh reply in the key, which the client made
  // below finds there.
  EXPECT_EQ(client_.GetRkvMonitorTimerFromTovel(kPrinter, nullptr, nullptr), 0);
  EXPECT_EQ(host_.runs, 2);
  // Another client (another process) does not take this one's reply.
  host_.program = nullptr;
  CTovelClient other(host_);
  // Without a program, -99 shows that the client tried a run instead of taking the values in the
  // key: what was asked is remembered per client.
  EXPECT_EQ(other.GetRkvMonitorTimerFromTovel(kPrinter, &monitor, &timer), -99);
}

// Sizes count characters with the terminator, not bytes. A buffer that is too small leaves the
// reply in the key, so the retry needs no second run.
TEST_F(TovelClientTest, InkNameCountsCharactersAndEndsTheCopy) {
  char16_t name[16];
  std::fill(std::begin(name), std::end(name), u'#');
  uint32_t chars = 2;
  EXPECT_EQ(client_.GetInkNameFromTovel(kPrinter, 2, name, &chars), -57);
  EXPECT_EQ(chars, 5u);  // "Cyan" and its terminator
  EXPECT_EQ(name[0], u'#');
  // `chars` now holds the 5 told by the first call, exactly enough for "Cyan" and its terminator
  // at index 4; index 5 must stay '#'.
  EXPECT_EQ(client_.GetInkNameFromTovel(kPrinter, 2, name, &chars), 0);
  EXPECT_EQ(host_.runs, 1);
  EXPECT_EQ(std::u16string(name), u"Cyan");
  EXPECT_EQ(name[5], u'#');
  // Another colour code runs the program anew.
  chars = 16;
  EXPECT_EQ(client_.GetInkNameFromTovel(kPrinter, 4, name, &chars), 0);
  EXPECT_EQ(host_.runs, 2);
  EXPECT_EQ(std::u16string(name), u"Yellow");
  EXPECT_EQ(chars, 7u);
  // A name stored without a terminator is still ended in the caller's buffer.
  host_.program = [](const ProgramRun& r, MemoryValues& v) {
    FullAnswer(r, v);
    // Two UTF-16 characters in 4 bytes with no zero after them. The client counts 2, asks for 2 +
    // 1 = 3 and writes the terminator itself.
    v.SetBytes("PicData", {'A', 0, 'B', 0});
    v.SetDword("PicDataLength", 4);
    return true;
  };
  chars = 3;
  EXPECT_EQ(client_.GetInkNameFromTovel(kPrinter, 8, name, &chars), 0);
  EXPECT_EQ(std::u16string(name), u"AB");
  // Without a size nothing is copied.
  std::fill(std::begin(name), std::end(name), u'#');
  // The buffer's room is unknown without a size, so the call still returns the reply's result but
  // leaves the name alone.
  EXPECT_EQ(client_.GetInkNameFromTovel(kPrinter, 9, name, nullptr), 0);
  EXPECT_EQ(name[0], u'#');
}

// Each row is checked twice: by asking for the path directly, and through an export, where the
// path decides whether the program is started at all.
TEST(TovelClientHelperPath, RedirectionFirstExceptForAService) {
  const std::u16string kRedirected = u"C:\\Users\\u\\q.exe";
  const std::u16string kDirect = u"C:\\Program Files\\RKV\\q.exe";
  struct Row {
    const char* name;
    bool redirection;
    bool service;
    std::u16string redirected;
    std::u16string direct;
    std::u16string expected;  // empty: no path, the program is not run
  } rows[] = {
      {"plain registry", false, false, kRedirected, kDirect, kDirect},
      {"redirected value first", true, false, kRedirected, kDirect, kRedirected},
      {"empty redirected value falls back", true, false, u"", kDirect, kDirect},
      {"a service takes the machine key's only", true, true, kRedirected, kDirect, kDirect},
      {"a service without a machine value", true, true, kRedirected, u"", u""},
      {"neither", true, false, u"", u"", u""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    MemoryHost host;
    host.program = &FullAnswer;
    host.redirection = row.redirection;
    host.localSystem = row.service;
    host.redirectedPath = row.redirected;
    host.directPath = row.direct;
    CTovelClient client(host);
    std::u16string path;
    EXPECT_EQ(client.GetHelperPath(u"RKV Test Driver", path), !row.expected.empty());
    EXPECT_EQ(path, row.expected);
    uint32_t size = 0;
    // With a path the run succeeds and the size 0 gives the needed size; without one the query
    // ends before the start, hence no run below.
    EXPECT_EQ(client.GetRkvSpecFromTovel(kPrinter, 1, nullptr, nullptr, &size),
              row.expected.empty() ? pellark::kResultException : pellark::kResultBufferTooSmall);
    EXPECT_EQ(host.runs, row.expected.empty() ? 0 : 1);
    if (host.runs == 1) {
      EXPECT_EQ(host.lastProgram, row.expected);
      // The path is quoted because it may contain blanks, as "Program Files" does. An information
      // query passes its function number and not the level, which travels in the key.
      EXPECT_EQ(host.lastCommandLine, u"\"" + row.expected + u"\" /P \"Test Printer A\" /WM:00000000 /PIC \"1\"");
    }
  }
}

// The program's path is looked up by driver name, so an empty name ends both kinds of query before
// anything is started.
TEST(TovelClientHelperPath, NoDriverNoRun) {
  MemoryHost host;
  host.program = &FullAnswer;
  host.driverName.clear();
  CTovelClient client(host);
  uint32_t size = 0;
  EXPECT_EQ(client.GetRkvSpecFromTovel(kPrinter, 1, nullptr, nullptr, &size), pellark::kResultException);
  uint8_t* reply = nullptr;
  // The status read answers 0 rather than an exception result. As nothing ran, the allocator is
  // not called and `reply` is left as it was; a null `genuine` is allowed.
  EXPECT_EQ(client.GetPrinterStatusFromTovel(kPrinter, 1, [](size_t) -> uint8_t* { return nullptr; }, &reply,
                                             nullptr),
            0);
  EXPECT_EQ(host.runs, 0);
}

// The block passes to the caller, who must release it with the counterpart of this allocator, here
// std::free.
uint8_t* HeapBlock(size_t bytes) { return static_cast<uint8_t*>(std::calloc(bytes, 1)); }
uint8_t* NoBlock(size_t) { return nullptr; }

// The three outcomes of `reply` differ: a block for a positive length, null when the program ran
// but gave no block, and untouched when it did not finish. A result of 0 alone does not tell them
// apart.
TEST_F(TovelClientTest, StatusReadAnswers) {
  struct Row {
    const char* name;
    std::function<bool(const ProgramRun&, MemoryValues&)> program;
    ReplyAllocator allocate;
    int32_t result;
    bool replyNull;
    bool replyUnchanged;
  } rows[] = {
      {"full reply", &FullAnswer, &HeapBlock, 5, false, false},
      {"negative result",
       [](const ProgramRun& r, MemoryValues& v) {
         FullAnswer(r, v);
         v.SetDword("Sign", 1);
         return true;
       },
       &HeapBlock, -5, true, false},
      {"foreign driver",
       [](const ProgramRun& r, MemoryValues& v) {
         FullAnswer(r, v);
         v.SetText("DriverName", u"Other");
         return true;
       },
       &HeapBlock, 0, true, false},
      {"program wrote nothing: old values are gone", [](const ProgramRun&, MemoryValues&) { return true; },
       &HeapBlock, 0, true, false},
      {"time-out", [](const ProgramRun& r, MemoryValues& v) { return !FullAnswer(r, v); }, &HeapBlock, 0, false,
       true},
      {"no memory", &FullAnswer, &NoBlock, 0, true, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    MemoryHost host;
    host.program = row.program;
    CTovelClient client(host);
    // What an earlier run left behind.
    ProgramRun old;
    FullAnswer(old, host.values);
    // Adds an information value, so that the count of 0 below covers that group too: a status read
    // also removes a pending information reply.
    host.values.SetDword("PicNo", 1);
    // An address no allocator returns, so an untouched pointer can be told from both null and a
    // block.
    uint8_t sentinel = 0;
    uint8_t* reply = &sentinel;
    uint8_t genuine = 0;
    EXPECT_EQ(client.GetPrinterStatusFromTovel(kPrinter, 2, row.allocate, &reply, &genuine), row.result);
    EXPECT_EQ(host.lastRun.statusLevel, 2u);
    EXPECT_EQ(host.values.Count(), 0u);  // the whole key is gone
    if (row.replyUnchanged) {
      EXPECT_EQ(reply, &sentinel);
    } else if (row.replyNull) {
      EXPECT_EQ(reply, nullptr);
    } else {
      ASSERT_NE(reply, nullptr);
      EXPECT_EQ(0, std::memcmp(reply, Pattern(5, 2).data(), 5));
      // One byte more than the length is allocated, 5 + 1 = 6, and the last is set to zero.
      EXPECT_EQ(reply[5], 0);
      EXPECT_EQ(genuine, 2);
      std::free(reply);
    }
  }
}

}  // namespace
}  // namespace ferrox

namespace ferrox {
namespace {

// A backslash separates levels in a registry path, so the key's name has commas in its place. The
// program itself must still get the real printer name.
TEST(ExchangeNames, NetworkPrinterKeyHasCommas) {
  MemoryHost host;
  host.program = &FullAnswer;
  CTovelClient client(host);
  uint32_t size = 0;
  EXPECT_EQ(client.GetRkvSpecFromTovel(u"\\\\server\\Test Printer", 1, nullptr, nullptr, &size), -57);
  EXPECT_EQ(host.lastKeyName, u",,server,Test Printer");
  EXPECT_EQ(host.lastRun.printer, u"\\\\server\\Test Printer");
}

// Both functions are static and need no exchange. A refused command line must also come back
// empty, so that no partial line can be used.
TEST(ExchangeNames, KeyNameAndCommandLine) {
  EXPECT_EQ(CTovelClient::GetReplyKeyName(u"\\\\server\\Test Printer"), u",,server,Test Printer");
  struct Row {
    const char* name;
    std::u16string path;
    std::u16string printer;
    int function;
    uint32_t level;
    std::u16string expected;  // empty: refused
  } rows[] = {
      {"status level 1", u"C:\\Program Files\\Q\\q.exe", u"P", kPicNone, 1,
       u"\"C:\\Program Files\\Q\\q.exe\" /P \"P\" /WM:00000000 /LV \"1\""},
      {"status level 2", u"C:\\q.exe", u"P", kPicNone, 2, u"\"C:\\q.exe\" /P \"P\" /WM:00000000 /LV \"2\""},
      {"function 6", u"C:\\q.exe", u"\\\\s\\P", kPicInkName, 0,
       u"\"C:\\q.exe\" /P \"\\\\s\\P\" /WM:00000000 /PIC \"6\""},
      {"printer with a quote", u"C:\\q.exe", u"P\" /LV \"2", kPicNone, 1, u""},
      {"empty path", u"", u"P", kPicNone, 1, u""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    std::u16string line;
    EXPECT_EQ(CTovelClient::BuildCommandLine(row.path, row.printer, row.function, row.level, line),
              !row.expected.empty());
    EXPECT_EQ(line, row.expected);
  }
}

}  // namespace
}  // namespace ferrox
