// The chip replies read from exact-size copies, so that a read past the
// reply's own length is caught by the sanitizers.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "monitor/core/cartridge/csic_record.h"
#include "testing/harness/pellark/status_reply_builders.h"

namespace pellark {
namespace {

using test_replies::Bytes;
using test_replies::ExactReply;

// Builds chip and ink-remain replies byte by byte and checks what the parsers accept, what they
// store and what they leave alone. Chip() puts the common 9-byte prefix before a body, and its
// second form adds an end byte. Both parsers return 1 for a complete reply and -1 for a broken
// one; the ink-remain parser also returns 0 when the reply is readable but holds no values. The
// last test covers the text form of a reply used for traces.
Bytes Chip(const std::string& body) {
  std::string s = "@BDC PS\r\n" + body;
  return Bytes(s.begin(), s.end());
}
// 0xFF and 0x0C are accepted as end bytes. Passing another one, such as 'Q', builds a reply that
// must be refused.
Bytes Chip(const std::string& body, uint8_t end) {
  Bytes b = Chip(body);
  b.push_back(end);
  return b;
}

// The slot picks the array element to fill and is independent of the index inside the reply. The
// check may be null, and must be null for a slot outside the array, because the loop indexes the
// records with that slot before calling it.
struct InfoCase {
  const char* name;
  Bytes reply;
  int slot;
  int expected;
  std::function<void(const CsicInfoRecord&)> check;
};

// After the prefix, bytes 9 to 11 hold the tag, 12 and 13 the index and 14 the ';'. Fields follow
// in any order, then the end byte. A field that is absent keeps its unset value, 0xFF or 0xFFFF,
// or an empty logo.
TEST(CsicInfoReply, ReadsTheSlotsRecord) {
  const std::vector<InfoCase> cases = {
      {"all fields, upper case tag",
       Chip("II:03;PDY:1A;PDM:0C;IC1:12aB;IC2:0004;IK1:05;IK2:ff;LOG:NAVIR;", 0xFF), 2, 1,
       [](const CsicInfoRecord& r) {
         // Index 3 arrives in the record of slot 2; the two need not agree.
         EXPECT_EQ(r.replyIndex, 3);
         EXPECT_EQ(r.pdy, 0x1A);
         EXPECT_EQ(r.pdm, 0x0C);
         EXPECT_EQ(r.ic1, 0x12AB);
         EXPECT_EQ(r.ic2, 4);
         EXPECT_EQ(r.ik1, 5);
         EXPECT_EQ(r.ik2, 0xFF);
         EXPECT_EQ(r.logo, L"NAVIR");
         EXPECT_EQ(r.reserved, 0xFFFF);
       }},
      {"lower case tags, any order, form feed end", Chip("ii:01;log:abc;pdm:02;", 0x0C), 0, 1,
       [](const CsicInfoRecord& r) {
         EXPECT_EQ(r.logo, L"abc");
         EXPECT_EQ(r.pdm, 2);
         EXPECT_EQ(r.pdy, 0xFF);
       }},
      {"index and end only: empty record", Chip("II:00;", 0xFF), 8, 1,
       [](const CsicInfoRecord& r) {
         EXPECT_EQ(r.replyIndex, 0);
         EXPECT_EQ(r.ic1, 0xFFFF);
         EXPECT_TRUE(r.logo.empty());
       }},
      {"empty logo", Chip("II:02;LOG:;", 0xFF), 0, 1, [](const CsicInfoRecord& r) { EXPECT_TRUE(r.logo.empty()); }},
      {"unknown bytes are skipped", Chip("II:02;XYZ=1;IK1:07;", 0xFF), 0, 1,
       [](const CsicInfoRecord& r) { EXPECT_EQ(r.ik1, 7); }},
      {"logo bytes above ASCII kept one per character", Chip("II:02;LOG:\xE9x;", 0xFF), 0, 1,
       [](const CsicInfoRecord& r) { EXPECT_EQ(r.logo, std::wstring(L"\u00E9x")); }},
      {"malformed digits leave the field unset", Chip("II:02;IC1:12G4;PDY:20;", 0xFF), 0, 1,
       [](const CsicInfoRecord& r) {
         // The bad digit G spoils only this field: the reply still parses and PDY behind it is
         // read.
         EXPECT_EQ(r.ic1, 0xFFFF);
         EXPECT_EQ(r.pdy, 0x20);
       }},
      {"byte 14 not ';': only the index is kept", Chip("II:05:PDY:11;", 0xFF), 0, -1,
       [](const CsicInfoRecord& r) {
         // The index is stored before byte 14 is checked, so it survives the failure.
         EXPECT_EQ(r.replyIndex, 5);
         EXPECT_EQ(r.pdy, 0xFF);
       }},
      {"fields before a failure stay", Chip("II:05;PDY:11;IC1:00"), 0, -1,
       [](const CsicInfoRecord& r) { EXPECT_EQ(r.pdy, 0x11); }},
      {"no end marker", Chip("II:05;PDY:11;"), 0, -1, nullptr},
      {"end marker missing after ';'", Chip("II:05;PDY:11;", 'Q'), 0, -1, nullptr},
      {"field value cut by the end", Chip("II:05;IC2:12"), 0, -1, nullptr},
      {"last field's value without its ';'", Chip("II:05;IC1:0012"), 0, -1,
       [](const CsicInfoRecord& r) { EXPECT_EQ(r.ic1, 0xFFFF); }},
      {"logo without ';'", Chip("II:05;LOG:NAVIR"), 0, -1, nullptr},
      {"field without its ';'", Chip("II:05;PDY:11,", 0xFF), 0, -1, nullptr},
      {"other tag", Chip("IR:05;", 0xFF), 0, -1, nullptr},
      {"other prefix", Bytes{'@', 'B', 'D', 'C', ' ', 'S', 'T', '\r', '\n', 'I', 'I', ':', '0', '1', ';', 0xFF}, 0, -1,
       nullptr},
      {"prefix only", Chip(""), 0, -1, nullptr},
      {"below 12 bytes", Chip("II"), 0, -1, nullptr},
      {"below 14 bytes", Chip("II:0"), 0, -1, nullptr},
      {"below 15 bytes", Chip("II:01"), 0, -1, nullptr},
      {"half a prefix", Bytes{'@', 'B', 'D'}, 0, -1, nullptr},
      {"slot 9 refused", Chip("II:00;", 0xFF), 9, -1, nullptr},
      {"negative slot refused", Chip("II:00;", 0xFF), -1, -1, nullptr},
  };
  for (const InfoCase& c : cases) {
    SCOPED_TRACE(c.name);
    CsicInfoRecord records[kCsicSlots];
    // The slot 0 rows without a PDY field expect 0xFF, not 0x42, so the parser must reset the
    // record before it reads any field, even when the parse then fails.
    records[0].pdy = 0x42;  // stale data from an earlier reply
    ExactReply reply(c.reply);
    EXPECT_EQ(AnalyzeInfomationData(reply.data(), reply.size(), records, kCsicSlots, c.slot), c.expected);
    if (c.check) c.check(records[c.slot]);
  }
}

TEST(CsicInfoReply, RefusesSlotsBeyondTheArrayAndLeavesItUntouched) {
  const Bytes bytes = Chip("II:00;PDY:11;", 0xFF);
  ExactReply reply(bytes);
  std::vector<CsicInfoRecord> records(3);
  records[2].pdy = 7;
  // Slot 3 would be valid for nine records, but this array has three: the limit is the count
  // passed in, and slot 2 is the last one allowed.
  EXPECT_EQ(AnalyzeInfomationData(reply.data(), reply.size(), records.data(), records.size(), 3), -1);
  EXPECT_EQ(AnalyzeInfomationData(reply.data(), reply.size(), records.data(), records.size(), 2), 1);
  EXPECT_EQ(records[2].pdy, 0x11);
  EXPECT_EQ(AnalyzeInfomationData(nullptr, 5, records.data(), records.size(), 0), -1);
  EXPECT_EQ(AnalyzeInfomationData(reply.data(), 0, records.data(), records.size(), 0), -1);
  EXPECT_EQ(AnalyzeInfomationData(reply.data(), reply.size(), nullptr, 9, 0), -1);
}

TEST(CsicInfoReply, ReadsOnlyTheGivenLength) {
  // The stored length ends the reply before its end marker: the bytes behind
  // it must not make the parse succeed.
  const Bytes bytes = Chip("II:00;PDY:11;", 0xFF);
  CsicInfoRecord records[kCsicSlots];
  // The reply has 23 bytes and 22 are given, which cuts off just the 0xFF. The full buffer is
  // passed on purpose, so the end byte is really there to be read by mistake.
  EXPECT_EQ(AnalyzeInfomationData(bytes.data(), bytes.size() - 1, records, kCsicSlots, 0), -1);
  EXPECT_EQ(AnalyzeInfomationData(bytes.data(), bytes.size(), records, kCsicSlots, 0), 1);
}

// Nine values of four characters after "IR:" put the tail at byte 9 + 3 + 36 = 48. Another tail,
// or an empty one, breaks the reply at exactly that place.
std::string RemainBody(const std::vector<std::string>& slots, const std::string& tail = ";") {
  std::string s = "IR:";
  for (const auto& v : slots) s += v;
  return s + tail;
}

TEST(InkRemainReply, Table) {
  const std::vector<std::string> nine = {"0001", "00ff", "1234", "ABCD", "0000", "FFFF", "0010", "0100", "7fff"};
  std::vector<std::string> navl3 = nine;
  // Lower case is used here, so the marker must be recognised whatever its letter case.
  navl3[3] = "navl";
  std::vector<std::string> busy0 = nine;
  busy0[0] = "BUSY";
  std::vector<std::string> bad5 = nine;
  bad5[5] = "12x4";
  struct Case {
    const char* name;
    Bytes reply;
    int expected;
  };
  // Slots are read from left to right and the first one that is no number decides. NAVL in slot 3
  // gives 0 even if the reply is cut after slot 4, while the same kind of cut without it gives -1.
  // The 20-byte minimum comes first: "IR:NAVL" makes 16 bytes and gives -1.
  const std::vector<Case> cases = {
      {"nine values", Chip(RemainBody(nine)), 1},
      {"NAVL in slot 3, later slots well formed", Chip(RemainBody(navl3)), 0},
      {"BUSY in slot 0", Chip(RemainBody(busy0)), 0},
      {"other tag", Chip("II:" + RemainBody(nine).substr(3)), 0},
      {"tag in lower case", Chip("ir:" + RemainBody(nine).substr(3)), 1},
      {"no ';' at byte 48", Chip(RemainBody(nine, ",")), -1},
      {"ends before the ';'", Chip(RemainBody(nine, "")), -1},
      {"ends inside slot 7", Chip(RemainBody(nine).substr(0, 3 + 4 * 7 + 2)), -1},
      {"NAVL before the cut", Chip(RemainBody(navl3).substr(0, 3 + 4 * 5)), 0},
      {"fewer than 20 bytes", Chip("IR:0001"), -1},
      {"NAVL in fewer than 20 bytes", Chip("IR:NAVL"), -1},
      {"malformed digits", Chip(RemainBody(bad5)), -1},
      {"other prefix", Bytes{'@', 'B', 'D', 'C', ' ', 'P', 'X', '\r', '\n', 'I', 'R', ':'}, -1},
      {"below 12 bytes", Chip("IR"), -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    uint32_t values[kCsicSlots];
    // A marker value that none of the replies contains, so any write to the array shows.
    for (uint32_t& v : values) v = 0xDEAD;
    ExactReply reply(c.reply);
    EXPECT_EQ(AnalyzeInkRemainReply(reply.data(), reply.size(), values), c.expected);
    if (c.expected == 1) {
      const uint32_t want[kCsicSlots] = {1, 0xFF, 0x1234, 0xABCD, 0, 0xFFFF, 0x10, 0x100, 0x7FFF};
      for (size_t k = 0; k < kCsicSlots; ++k) EXPECT_EQ(values[k], want[k]) << k;
    } else {
      // With NAVL in slot 3, slots 0 to 2 were good numbers, yet nothing may be stored: the output
      // is written only when all nine values are valid.
      for (uint32_t v : values) EXPECT_EQ(v, 0xDEADu);
    }
  }
  uint32_t values[kCsicSlots];
  EXPECT_EQ(AnalyzeInkRemainReply(nullptr, 60, values), -1);
}

// Printable bytes are copied as they are, others become \x and two upper-case hex digits. The
// limit counts bytes of the reply: 4 gives "@BDC", and the dots show that more followed. A null
// pointer and a length of 0 both give "NULL".
TEST(CsicReplyTrace, ShowsABoundedPrintableCopy) {
  const Bytes bytes = Chip("II:01;", 0xFF);
  EXPECT_EQ(CsicReplyTraceText(bytes.data(), bytes.size()), L"@BDC PS\\x0D\\x0AII:01;\\xFF");
  EXPECT_EQ(CsicReplyTraceText(bytes.data(), bytes.size(), 4), L"@BDC...");
  EXPECT_EQ(CsicReplyTraceText(nullptr, 4), L"NULL");
  EXPECT_EQ(CsicReplyTraceText(bytes.data(), 0), L"NULL");
}

}  // namespace
}  // namespace pellark
