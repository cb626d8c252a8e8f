// The reply reader against values held in memory: well-formed answers, a
// status reply's bytes taken as its length says, and every self-contradicting
// information reply read as no answer.
#include <gtest/gtest.h>

#include <functional>

#include "monitor/query64/client/reply_reader.h"
#include "testing/doubles/query_exchange/memory_host.h"

namespace ferrox {
namespace {

using ferrox_test::MemoryValues;

// Consecutive values from `first`: Bytes(4) is 1, 2, 3, 4 and Bytes(5, 9) is 9 to 13. Neighbours
// differ, so a shifted or wrongly cut copy shows in a comparison. Past 255 the values wrap to 0,
// which the large buffers rely on.
std::vector<uint8_t> Bytes(size_t n, uint8_t first = 1) {
  std::vector<uint8_t> b(n);
  for (size_t i = 0; i < n; ++i) b[i] = static_cast<uint8_t>(first + i);
  return b;
}

// A reply that passes every check. The rows below each edit it, so a changed outcome comes from
// that edit.
void GoodStatus(MemoryValues& v) {
  v.SetText("DriverName", u"RKV Test Driver");
  v.SetDword("Length", 5);
  v.SetDword("Sign", 0);
  v.SetBytes("Data", Bytes(5));
  // Wider than a byte on purpose: the expected 2 shows that the low byte alone is kept.
  v.SetDword("Genuine", 0x1202);
}

// Readable replies, including those with parts missing. Any nonzero "Sign" negates the length, so
// 0xFFFFFFFB gives -5 just as 1 does. A "Length" that is missing or stored as text counts as 0,
// and a missing "Genuine" does too.
TEST(StatusReplyReader, AnswersAsTheProgramGaveThem) {
  struct Row {
    const char* name;
    std::function<void(MemoryValues&)> edit;
    int32_t length;
    // 0 whenever the length is not positive, even where "Data" is still stored, as in the row
    // without a length: the reader does not look at "Data" then.
    size_t dataBytes;
    uint8_t genuine;
  } rows[] = {
      {"full reply", [](MemoryValues&) {}, 5, 5, 0x02},
      {"driver name in other case", [](MemoryValues& v) { v.SetText("DriverName", u"rkv TEST driver"); }, 5, 5, 2},
      {"negative result", [](MemoryValues& v) { v.SetDword("Sign", 1); v.Erase("Data"); }, -5, 0, 2},
      {"any positive sign", [](MemoryValues& v) { v.SetDword("Sign", 0xFFFFFFFB); }, -5, 0, 2},
      {"length 0", [](MemoryValues& v) { v.SetDword("Length", 0); v.Erase("Data"); }, 0, 0, 2},
      {"no length", [](MemoryValues& v) { v.Erase("Length"); }, 0, 0, 2},
      {"no genuine", [](MemoryValues& v) { v.Erase("Genuine"); }, 5, 5, 0},
      {"length not a number", [](MemoryValues& v) { v.SetText("Length", u"55"); }, 0, 0, 2},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // A fresh store for each row, filled before the edit, so no row sees another's changes.
    MemoryValues v;
    GoodStatus(v);
    row.edit(v);
    StatusReply reply;
    ASSERT_TRUE(ReadStatusReply(v, u"RKV Test Driver", reply));
    EXPECT_EQ(reply.length, row.length);
    EXPECT_EQ(reply.data.size(), row.dataBytes);
    EXPECT_EQ(reply.genuine, row.genuine);
  }
}

// Two groups of refusals: a driver name that is missing, empty, foreign or too long, and a length
// past the limit. 130 characters and a terminator take 262 bytes against the 260 allowed.
// 0xFFFFFFFF has to be refused before it is used as a buffer size; the last row, 1048577, is the
// first value past the limit.
TEST(StatusReplyReader, SelfContradictingRepliesAreNoAnswer) {
  struct Row {
    const char* name;
    std::function<void(MemoryValues&)> edit;
  } rows[] = {
      {"no driver name", [](MemoryValues& v) { v.Erase("DriverName"); }},
      {"empty driver name", [](MemoryValues& v) { v.SetText("DriverName", u""); }},
      {"foreign driver", [](MemoryValues& v) { v.SetText("DriverName", u"Other Driver"); }},
      {"driver name of 130 characters", [](MemoryValues& v) { v.SetText("DriverName", std::u16string(130, u'A')); }},
      {"length that wraps", [](MemoryValues& v) { v.SetDword("Length", 0xFFFFFFFF); }},
      {"length past the limit", [](MemoryValues& v) { v.SetDword("Length", kMaxStatusReplyBytes + 1); }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    MemoryValues v;
    GoodStatus(v);
    row.edit(v);
    StatusReply reply;
    EXPECT_FALSE(ReadStatusReply(v, u"RKV Test Driver", reply));
    // The reader resets the reply on entry and fills `data` after its last check, so a refusal
    // leaves no bytes.
    EXPECT_TRUE(reply.data.empty());
  }
}

// "Length" bytes whatever "Data" holds: its first bytes, then zeros.
TEST(StatusReplyReader, LengthBytesWhateverTheDataHolds) {
  // Parentheses matter: five zeros. Braces would make a two-byte vector holding 5 and 0.
  const std::vector<uint8_t> zeros(5, 0);
  struct Row {
    const char* name;
    std::function<void(MemoryValues&)> edit;
    // Compared byte for byte, since the size is 5 in every row and cannot tell a cut value from a
    // zero-filled one.
    std::vector<uint8_t> expected;
  } rows[] = {
      {"data one byte shorter: a zero after it", [](MemoryValues& v) { v.SetBytes("Data", Bytes(4)); },
       {1, 2, 3, 4, 0}},
      {"data one byte longer: cut", [](MemoryValues& v) { v.SetBytes("Data", Bytes(6)); }, Bytes(5)},
      {"data of twice the length: cut", [](MemoryValues& v) { v.SetBytes("Data", Bytes(10, 9)); }, Bytes(5, 9)},
      {"empty data", [](MemoryValues& v) { v.SetBytes("Data", {}); }, zeros},
      {"no data", [](MemoryValues& v) { v.Erase("Data"); }, zeros},
      {"data past the limit is not read", [](MemoryValues& v) { v.SetBytes("Data", Bytes(kMaxStatusReplyBytes + 1)); },
       zeros},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    MemoryValues v;
    GoodStatus(v);
    row.edit(v);
    StatusReply reply;
    // Data past the limit is no refusal here: it is dropped as if missing, and the five stated
    // bytes become zeros.
    ASSERT_TRUE(ReadStatusReply(v, u"RKV Test Driver", reply));
    EXPECT_EQ(reply.length, 5);
    EXPECT_EQ(reply.data, row.expected);
    EXPECT_EQ(reply.genuine, 2);
  }
}

// Fills in values for all the functions at once; "PicNo" decides which of them the reader takes.
// "PicTankNum" is left out, so a kPicInkStatus reply made here can be read but is not complete.
void GoodPic(MemoryValues& v, int function) {
  v.SetDword("PicNo", static_cast<uint32_t>(function));
  v.SetDword("PicResult", 0);
  v.SetDword("PicResultSign", 0);
  v.SetDword("PicSupportLevel", 1);
  // Sizes that pass each function's own check: 32 is at least the 26-byte header, 12 at least the
  // 4-byte one, and 8 is even, as a name must be.
  v.SetBytes("PicData", Bytes(function == kPicInkStatus ? 32 : function == kPicInkStatusEx ? 12 : 8));
  // Has to state the same size as the bytes above, or ReadSized refuses the reply.
  v.SetDword("PicDataLength", function == kPicInkStatus ? 32 : function == kPicInkStatusEx ? 12 : 8);
  v.SetBytes("PicIcData", Bytes(96));
  v.SetDword("PicIcDataLength", 96);
  v.SetDword("PicIcNum", 2);
  v.SetBytes("PicTankData", Bytes(4));
  v.SetDword("PicTankDataLength", 4);
  v.SetDword("PicMonitor", 1);
  v.SetDword("PicTimer", 30);
  v.SetDword("PicResultColorCode", 4);
}

TEST(PicReplyReader, ResultSignAndValues) {
  MemoryValues v;
  GoodPic(v, kPicInkStatus);
  // Magnitude and sign are stored apart: 58 with sign 1 is read as -58.
  v.SetDword("PicResult", 58);
  v.SetDword("PicResultSign", 1);
  PicReply reply;
  ASSERT_TRUE(ReadPicReply(v, kPicInkStatus, reply));
  EXPECT_EQ(reply.result, -58);
  EXPECT_EQ(reply.data.size(), 32u);
  EXPECT_EQ(reply.icData.size(), 96u);
  EXPECT_EQ(reply.icNum, 2u);
  EXPECT_EQ(reply.tankData.size(), 4u);
  // A sign without a magnitude is no negative result.
  v.SetDword("PicResult", 0);
  // The same `reply` is used again: the reader resets it first, so the earlier -58 cannot remain.
  ASSERT_TRUE(ReadPicReply(v, kPicInkStatus, reply));
  EXPECT_EQ(reply.result, 0);
}

// Each edit breaks one rule. 0x80000000 is one more than the largest int32 magnitude. With 8 bytes
// stored, a stated 9 and a stated 7 both fail, because the two sizes must be equal. Data without a
// stated length fails as well, since a length of 0 allows no bytes.
TEST(PicReplyReader, SelfContradictingRepliesAreNoAnswer) {
  struct Row {
    const char* name;
    int function;
    std::function<void(MemoryValues&)> edit;
  } rows[] = {
      {"no PicNo", kPicRkvSpec, [](MemoryValues& v) { v.Erase("PicNo"); }},
      {"answer to another function", kPicRkvSpec, [](MemoryValues& v) { v.SetDword("PicNo", 2); }},
      {"result past int32", kPicRkvSpec, [](MemoryValues& v) { v.SetDword("PicResult", 0x80000000u); }},
      {"data shorter than stated", kPicRkvSpec, [](MemoryValues& v) { v.SetDword("PicDataLength", 9); }},
      {"data longer than stated", kPicStaticInkInfo, [](MemoryValues& v) { v.SetDword("PicDataLength", 7); }},
      {"stated length without data", kPicRkvSpec, [](MemoryValues& v) { v.Erase("PicData"); }},
      {"data without stated length", kPicRkvSpec, [](MemoryValues& v) { v.Erase("PicDataLength"); }},
      {"huge length", kPicRkvSpec, [](MemoryValues& v) { v.SetDword("PicDataLength", 0xFFFFFFFF); }},
      {"huge data", kPicRkvSpec,
       [](MemoryValues& v) {
         // 65537 bytes, and the length agrees with them, so the limit on a value's size is what
         // refuses the reply.
         v.SetBytes("PicData", Bytes(kMaxPicValueBytes + 1));
         v.SetDword("PicDataLength", kMaxPicValueBytes + 1);
       }},
      {"ink header of 25 bytes", kPicInkStatus,
       [](MemoryValues& v) {
         // Stored and stated size agree, so ReadSized accepts them; the refusal comes from the
         // header check, which needs 26 bytes.
         v.SetBytes("PicData", Bytes(25));
         v.SetDword("PicDataLength", 25);
       }},
      {"cartridge data disagrees", kPicInkStatus, [](MemoryValues& v) { v.SetDword("PicIcDataLength", 48); }},
      {"tank data disagrees", kPicInkStatus, [](MemoryValues& v) { v.SetDword("PicTankDataLength", 6); }},
      {"extended header of 3 bytes", kPicInkStatusEx,
       [](MemoryValues& v) {
         // Again the sizes agree, and 3 is one short of the extended header's 4.
         v.SetBytes("PicData", Bytes(3));
         v.SetDword("PicDataLength", 3);
       }},
      {"extended cartridge data disagrees", kPicInkStatusEx, [](MemoryValues& v) { v.Erase("PicIcData"); }},
      {"name of an odd byte count", kPicInkName,
       [](MemoryValues& v) {
         // Seven bytes pass the length comparison and fail as UTF-16, which takes two bytes a
         // unit.
         v.SetBytes("PicData", Bytes(7));
         v.SetDword("PicDataLength", 7);
       }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    MemoryValues v;
    GoodPic(v, row.function);
    PicReply reply;
    ASSERT_TRUE(ReadPicReply(v, row.function, reply));  // the unedited reply is an answer
    // Edited after a successful read, so the refusal that follows is due to the edit and not to
    // the starting values.
    row.edit(v);
    EXPECT_FALSE(ReadPicReply(v, row.function, reply));
  }
}

// A reply is complete when every number the program writes for its function
// is in the key; one missing (a writer not yet done) leaves it readable but
// incomplete.
TEST(PicReplyReader, CompleteWhenEveryNumberOfTheFunctionIsWritten) {
  struct Row {
    int function;
    // "PicNo" is not listed: without it the reply is refused outright and not merely incomplete.
    std::vector<const char*> numbers;
  } rows[] = {
      {kPicRkvSpec, {"PicResult", "PicResultSign", "PicSupportLevel"}},
      {kPicStaticInkInfo, {"PicResult", "PicResultSign", "PicSupportLevel"}},
      {kPicInkStatus, {"PicResult", "PicResultSign", "PicSupportLevel", "PicIcNum", "PicTankNum"}},
      {kPicInkStatusEx, {"PicResult", "PicResultSign", "PicSupportLevel"}},
      {kPicMonitorTimer, {"PicResult", "PicResultSign", "PicMonitor", "PicTimer"}},
      {kPicInkName, {"PicResult", "PicResultSign", "PicResultColorCode"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.function);
    MemoryValues v;
    GoodPic(v, row.function);
    // GoodPic does not set this number, and kPicInkStatus needs it to be complete; the other
    // functions ignore it.
    v.SetDword("PicTankNum", 1);
    PicReply reply;
    ASSERT_TRUE(ReadPicReply(v, row.function, reply));
    EXPECT_TRUE(reply.complete);
    for (const char* name : row.numbers) {
      SCOPED_TRACE(name);
      // A copy for each name, so exactly one number is missing at a time.
      MemoryValues partial = v;
      partial.Erase(name);
      // Still readable, because a missing number is taken as 0; `complete` is what tells it from a
      // stored 0.
      ASSERT_TRUE(ReadPicReply(partial, row.function, reply));
      EXPECT_FALSE(reply.complete);
    }
  }
}

}  // namespace
}  // namespace ferrox
