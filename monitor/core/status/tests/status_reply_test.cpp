/*
 * Builds status replies byte by byte, in a binary and a text form, runs them through
 * CStatusInfo::ConvertStatusInfo and checks both the 0 or 1 it returns and the StatusBuff it
 * fills. Rows of Case go through RunCases, which parses each reply into its own record and then
 * runs the row's check on it. The binary form has one test for which replies are accepted and one
 * for decoded values, while the text form covers both in one table. The remaining tests cover the
 * record after a refused reply, the values ResetStatusBuff writes, and HexPairToByte.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "monitor/core/status/status_info.h"
#include "testing/harness/pellark/status_reply_builders.h"

namespace pellark {
namespace {

using test_replies::BinaryReply;
using test_replies::BinaryReplyRaw;
using test_replies::Bytes;
using test_replies::ExactReply;
using test_replies::Field;
using test_replies::TextReply;

struct Case {
  const char* name;
  Bytes reply;
  int expected;
  // Left as nullptr in rows where only the return value matters, which includes the rows expecting
  // 0.
  std::function<void(const StatusBuff&)> check;
};

// Uses a new CStatusInfo for each call, so only the caller's record can carry anything from one
// parse to the next. The ExactReply has to outlive the call because the parser reads through its
// data pointer.
int Parse(const Bytes& bytes, StatusBuff& s) {
  ExactReply reply(bytes);
  return CStatusInfo().ConvertStatusInfo(&s, reply.data(), reply.size());
}

// Uses EXPECT rather than ASSERT, so one failing row does not hide the rows after it. A row's
// check runs even when its return value was wrong.
void RunCases(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StatusBuff s;
    EXPECT_EQ(Parse(c.reply, s), c.expected);
    // An empty std::function tests false here; calling it would throw std::bad_function_call.
    if (c.check) {
      c.check(s);
    }
  }
}

// The field that makes a reply count: type 0x01 with one data byte. Rows that test some other
// field add it so that an expected 0 can only come from the field under test.
const Field kStatus = {0x01, {0x04}};

// The parentheses pick the count-and-value constructor; braces would mean a list of two elements.
Bytes Repeat(uint8_t value, size_t n) { return Bytes(n, value); }

// One ink field: entry size, then the entries.
Field Inks(uint8_t entrySize, const std::vector<Bytes>& entries) {
  // Entry lengths are not compared with entrySize, so a row can build a partial last entry or a
  // refused size. Inks(3, {{0x07, 0x05, 50}, {0x0F, 0x0C}}) gives the data 3, 7, 5, 50, 15, 12.
  Field f{0x0F, {entrySize}};
  for (const Bytes& e : entries) f.data.insert(f.data.end(), e.begin(), e.end());
  return f;
}

// A result of 1 needs a status field and no broken field anywhere in the parsed range, so a bad
// field after a good status still gives 0. With T = 3 the range covers just 01 01 04, and the
// malformed second status field behind it is not reached.
TEST(StatusReplyBinary, ResultsFollowTheFieldRules) {
  // Ten entries are the most one ink field may hold; an eleventh refuses the whole reply instead
  // of being dropped.
  std::vector<Bytes> tenInks(10, Bytes{0x07, 0x05, 50});
  std::vector<Bytes> elevenInks(11, Bytes{0x07, 0x05, 50});
  RunCases({
      {"exactly 12 bytes with T = 0", BinaryReply({}), 0, nullptr},
      {"11 bytes", Bytes{'@', 'B', 'D', 'C', ' ', 'S', 'T', '2', '\r', '\n', 3}, 0, nullptr},
      {"status field only", BinaryReply({kStatus}), 1, nullptr},
      {"error field only: no status", BinaryReply({{0x02, {0x00}}}), 0, nullptr},
      {"error and status", BinaryReply({{0x02, {0x00}}, kStatus}), 1, nullptr},
      {"status with length 2", BinaryReply({{0x01, {0x04, 0x00}}}), 0, nullptr},
      {"error with length 0", BinaryReply({kStatus, {0x02, {}}}), 0, nullptr},
      {"cancel with length 2", BinaryReply({kStatus, {0x13, {0x81, 0}}}), 0, nullptr},
      {"T beyond the data after a status field", BinaryReply({kStatus}, 10), 0, nullptr},
      {"T shorter than the data ends the parse there", BinaryReply({kStatus, {0x01, {1, 2}}}, 3), 1, nullptr},
      {"field data running past the reply", BinaryReplyRaw({0x01, 0x01, 0x04, 0x30, 0x08, 1, 2}), 0, nullptr},
      {"type byte without its length byte", BinaryReplyRaw({0x01, 0x01, 0x04, 0x30}), 0, nullptr},
      {"unknown type skipped", BinaryReply({{0x77, {1, 2, 3}}, kStatus}), 1, nullptr},
      {"ink entry size 0", BinaryReply({kStatus, Inks(0, {{1, 2, 3}})}), 0, nullptr},
      {"ink entry size 2", BinaryReply({kStatus, Inks(2, {{0x07, 0x05}})}), 0, nullptr},
      {"ink entry size 5", BinaryReply({kStatus, Inks(5, {{0x07, 0x05, 1, 2, 3}})}), 0, nullptr},
      {"ink field with a partial last entry keeps the whole ones",
       BinaryReply({kStatus, Inks(3, {{0x07, 0x05, 50}, {0x0F, 0x0C}})}), 1,
       [](const StatusBuff& s) {
         // Five bytes follow the entry size, which makes one whole entry of 3 with two bytes over.
         // Slot 1 must keep its reset values, so the stray 0x0F may not show up as a code.
         EXPECT_EQ(s.byInkCount, 1);
         EXPECT_EQ(s.byInkCodeCount, 1);
         EXPECT_EQ(s.wInkCode[0], 0x07);
         EXPECT_EQ(s.byInkRemain[0], 50);
         EXPECT_EQ(s.wInkCode[1], 0);
         EXPECT_EQ(s.byInkRemain[1], 0);
       }},
      {"four-byte entries with a partial last entry",
       BinaryReply({kStatus, Inks(4, {{0x07, 0x05, 50, 9}, {0x0F, 0x0C, 40, 8}, {0x0B, 0x00, 30}})}), 1,
       [](const StatusBuff& s) {
         // 4 + 4 + 3 bytes hold two whole entries. The 30 of the cut entry must not reach slot 2,
         // whose extra byte stays at the reset value 0xFF.
         EXPECT_EQ(s.byInkCount, 2);
         EXPECT_EQ(s.byInkExtra[1], 8);
         EXPECT_EQ(s.byInkRemain[2], 0);
         EXPECT_EQ(s.byInkExtra[2], 0xFF);
       }},
      {"a partial entry does not hide the fields behind it",
       BinaryReply({Inks(3, {{0x07, 0x05, 50}, {0x0F, 0x0C}}), kStatus}), 1,
       [](const StatusBuff& s) {
         // The parser has to advance by the field's length of 6, not by the 4 bytes it used.
         // Otherwise the leftover 0x0F 0x0C would be read as the start of another ink field and
         // the status behind it would be lost.
         EXPECT_EQ(s.byInkCount, 1);
         EXPECT_EQ(s.byStatus, 0x04);
       }},
      {"ink field with one trailing byte", BinaryReply({kStatus, Inks(3, {{0x07, 0x05, 50}, {0x0F}})}), 1,
       [](const StatusBuff& s) { EXPECT_EQ(s.byInkCount, 1); }},
      {"ten ink entries", BinaryReply({kStatus, Inks(3, tenInks)}), 1,
       [](const StatusBuff& s) { EXPECT_EQ(s.byInkCount, 10); }},
      {"eleven ink entries", BinaryReply({kStatus, Inks(3, elevenInks)}), 0, nullptr},
      {"ink code and colour both unknown", BinaryReply({kStatus, Inks(3, {{0x02, 0x0E, 50}})}), 0, nullptr},
      {"empty ink field", BinaryReply({kStatus, {0x0F, {}}}), 1,
       [](const StatusBuff& s) { EXPECT_EQ(s.byInkCount, 0); }},
      {"word fields wider than 4 bytes keep their last 4",
       BinaryReply({{0x0E, {1, 2, 3, 4, 5}}, {0x24, {9, 9, 9, 9, 0xA1, 0xB2, 0xC3, 0xD4}}, {0x29, Repeat(0xEE, 255)},
                    {0x2A, {0, 0, 0, 0, 0, 0x7F}}, kStatus}),
       1,
       [](const StatusBuff& s) {
         // The bytes 1, 2, 3, 4, 5 lose their first one and the rest are read high byte first,
         // giving 0x02030405. Surplus leading bytes are no error, even at 255, the longest a
         // length byte can state.
         EXPECT_EQ(s.dwCheckMask, 0x02030405u);
         EXPECT_EQ(s.dwLogoFlagWord, 0xA1B2C3D4u);
         EXPECT_EQ(s.dwGenuineResult, 0xEEEEEEEEu);
         EXPECT_EQ(s.dwUnreadWord, 0x7Fu);
         EXPECT_EQ(s.byStatus, 0x04);
       }},
      {"job kind 0 shorter than its id", BinaryReply({kStatus, {0x19, {0, 1, 2}}}), 0, nullptr},
      {"job field without a kind", BinaryReply({kStatus, {0x19, {}}}), 0, nullptr},
      {"paper field cut short by the reply", BinaryReplyRaw({0x01, 0x01, 0x04, 0x21, 0x03, 1, 2}), 0, nullptr},
  });
}

TEST(StatusReplyBinary, FieldsFillTheRecord) {
  const Bytes longName(40, 'J');
  // Kind 1, then the id with its low byte first (0x12345678), then the name. The word fields use
  // the opposite byte order.
  Bytes job = {1, 0x78, 0x56, 0x34, 0x12};
  job.insert(job.end(), longName.begin(), longName.end());
  RunCases({
      {"status and error", BinaryReply({{0x02, {0x2A}}, kStatus}), 1,
       [](const StatusBuff& s) {
         EXPECT_EQ(s.byStatus, 0x04);
         EXPECT_EQ(s.byError, 0x2A);
       }},
      {"unlisted code with colour 0 in slot 1 resolves to 0x0B",
       BinaryReply({kStatus, Inks(3, {{0x07, 0x05, 1}, {0x55, 0x00, 2}})}), 1,
       [](const StatusBuff& s) {
         // Colour byte 0x00 belongs to two inks, codes 0x0B and 0x01, so the entry's position
         // decides: the second entry gets 0x0B, and the fifth entry in the next row gets 0x01.
         EXPECT_EQ(s.wInkCode[1], 0x0B);
         // In a binary reply the colour byte of entry n is kept at wInkCode[n + 10], so entry 1
         // has its colour at index 11.
         EXPECT_EQ(s.wInkCode[11], 0x00);
       }},
      {"unlisted code with colour 0 in slot 4 resolves to 0x01",
       BinaryReply({kStatus, Inks(3, {{0x07, 0x05, 1}, {0x0F, 0x0C, 1}, {0x0B, 0x00, 1}, {0x0A, 0x08, 1},
                                      {0x55, 0x00, 2}})}),
       1,
       [](const StatusBuff& s) {
         // byInkCodeCount counts entries only; the colour bytes kept ten places higher do not add
         // to it.
         EXPECT_EQ(s.wInkCode[4], 0x01);
         EXPECT_EQ(s.byInkCount, 5);
         EXPECT_EQ(s.byInkCodeCount, 5);
       }},
      {"unlisted code with colour 0x03 found after wrapping", BinaryReply({kStatus, Inks(3, {{0x55, 0x03, 9}})}), 1,
       [](const StatusBuff& s) {
         EXPECT_EQ(s.wInkCode[0], 0x05);
         EXPECT_EQ(s.wInkCode[10], 0x03);
       }},
      {"listed code keeps its colour byte as sent", BinaryReply({kStatus, Inks(3, {{0x0A, 0x77, 9}})}), 1,
       [](const StatusBuff& s) {
         // The colour byte is only used to find an ink when the code is unlisted. 0x77 matches no
         // ink, yet the entry is accepted because 0x0A is a listed code.
         EXPECT_EQ(s.wInkCode[0], 0x0A);
         EXPECT_EQ(s.wInkCode[10], 0x77);
       }},
      {"remain letters and limits",
       BinaryReply({kStatus, Inks(3, {{0x07, 0x05, 'n'},
                                      {0x07, 0x05, 'r'},
                                      {0x07, 0x05, 'w'},
                                      {0x07, 0x05, 'i'},
                                      {0x07, 0x05, 150},
                                      {0x07, 0x05, 100},
                                      {0x07, 0x05, 0}})}),
       1,
       [](const StatusBuff& s) {
         // The letters have to be recognised before the limit of 100 is applied: 'n' is 110, 'r'
         // 114, 'w' 119 and 'i' 105, so all four would otherwise turn into 100.
         const uint8_t expected[] = {0xFF, 0xFE, 0xFE, 0xFD, 100, 100, 0};
         for (size_t i = 0; i < sizeof(expected); ++i) EXPECT_EQ(s.byInkRemain[i], expected[i]) << i;
         EXPECT_EQ(s.byInkExtra[0], 0xFF);
       }},
      {"four-byte entries carry an extra byte", BinaryReply({kStatus, Inks(4, {{0x07, 0x05, 30, 0x5A}})}), 1,
       [](const StatusBuff& s) {
         EXPECT_EQ(s.byInkRemain[0], 30);
         EXPECT_EQ(s.byInkExtra[0], 0x5A);
         EXPECT_EQ(s.byInkExtra[1], 0xFF);
       }},
      {"a second ink field replaces the first",
       BinaryReply({kStatus, Inks(3, {{0x07, 0x05, 1}, {0x07, 0x05, 2}}), Inks(3, {{0x0F, 0x0C, 3}})}), 1,
       [](const StatusBuff& s) {
         // The second field starts again at slot 0 instead of appending, so the count is 1 and not
         // 3.
         EXPECT_EQ(s.byInkCount, 1);
         EXPECT_EQ(s.byInkRemain[0], 3);
       }},
      {"job kind 7 is skipped", BinaryReply({kStatus, {0x19, {7, 1, 2, 3, 4, 'x'}}}), 1,
       [](const StatusBuff& s) {
         // Taken as an id, the bytes 1, 2, 3, 4 would give 0x04030201. The id stays 0 and the
         // reply is still accepted.
         EXPECT_EQ(s.dwJobID, 0u);
         EXPECT_EQ(s.szJobName[0], 0);
       }},
      {"job id and name; a long name keeps 32 bytes", BinaryReply({kStatus, {0x19, job}}), 1,
       [](const StatusBuff& s) {
         EXPECT_EQ(s.dwJobID, 0x12345678u);
         // The string is read up to its first zero, so this also requires a terminator straight
         // after the 32nd byte.
         EXPECT_EQ(std::string(s.szJobName), std::string(32, 'J'));
       }},
      {"job of exactly 5 bytes has an empty name", BinaryReply({kStatus, {0x19, {3, 1, 0, 0, 0}}}), 1,
       [](const StatusBuff& s) {
         EXPECT_EQ(s.dwJobID, 1u);
         EXPECT_EQ(s.szJobName[0], 0);
       }},
      {"paper field whose length byte says 5 uses 3 bytes",
       BinaryReplyRaw({0x21, 0x05, 2, 0x12, 0x34, 0x01, 0x01, 0x04}), 1,
       [](const StatusBuff& s) {
         // Trusting the length byte would swallow the next 01 01 and leave a lone 04, which is a
         // type without a length. Using 3 bytes puts the parser on 01 01 04, the status field.
         EXPECT_EQ(s.byPaperRemainValid, 1);
         EXPECT_EQ(s.byPaperRemainUnit, 2);
         EXPECT_EQ(s.byPaperRemainHigh, 0x12);
         EXPECT_EQ(s.byPaperRemainLow, 0x34);
         EXPECT_EQ(s.byStatus, 0x04);
       }},
      {"field 0x28 uses 4 bytes whatever its length byte", BinaryReplyRaw({0x28, 0x00, 0x07, 9, 9, 9, 0x01, 0x01, 0x03}),
       1,
       [](const StatusBuff& s) {
         // A stated length of 0 would make 0x07 the next field type. The parser takes 07 09 09 09
         // as the data and finds the status right behind it.
         EXPECT_EQ(s.byJobAlertFlags, 0x07);
         EXPECT_EQ(s.byStatus, 0x03);
       }},
      {"big-endian words", BinaryReply({kStatus, {0x0E, {0x12, 0x34}}, {0x24, {1, 2, 3, 4}}, {0x29, {}}, {0x2A, {0x80}}}),
       1,
       [](const StatusBuff& s) {
         // Short words are filled from the low end, so 12 34 gives 0x1234. A field with no data
         // gives 0, which differs from the 0xFFFFFFFF of a field that was not sent.
         EXPECT_EQ(s.dwCheckMask, 0x1234u);
         EXPECT_EQ(s.dwLogoFlagWord, 0x01020304u);
         EXPECT_EQ(s.dwGenuineResult, 0u);
         EXPECT_EQ(s.dwUnreadWord, 0x80u);
       }},
      {"cancel request", BinaryReply({kStatus, {0x13, {0x81}}}), 1,
       [](const StatusBuff& s) { EXPECT_EQ(s.bCancelRequest, 1u); }},
      {"other cancel values", BinaryReply({kStatus, {0x13, {0x80}}}), 1,
       [](const StatusBuff& s) { EXPECT_EQ(s.bCancelRequest, 0u); }},
      {"warnings past 30 keep 30", BinaryReply({kStatus, {0x04, Repeat(0x10, 35)}}), 1,
       [](const StatusBuff& s) {
         // Surplus warnings are dropped here, while a text reply with 31 codes is refused. byRC at
         // its reset value shows that none of the surplus landed there.
         EXPECT_EQ(s.byWarningCount, 30);
         EXPECT_EQ(s.byWarning[29], 0x10);
         EXPECT_EQ(s.byRC, 0xFF);
       }},
      {"tank bytes past 10 keep 10", BinaryReply({kStatus, {0x0D, Repeat(0x33, 12)}}), 1,
       [](const StatusBuff& s) {
         EXPECT_EQ(s.byTankCount, 10);
         EXPECT_EQ(s.byTankData[9], 0x33);
         EXPECT_EQ(s.dwGenuineResult, 0xFFFFFFFFu);
       }},
      {"media fields", BinaryReply({kStatus, {0x06, {5, 6}}, {0x2C, {0x12, 0x34}}, {0x2D, Repeat(0x44, 11)}}), 1,
       [](const StatusBuff& s) {
         EXPECT_EQ(s.byMedia[0], 5);
         EXPECT_EQ(s.byMedia[1], 6);
         EXPECT_EQ(s.byMediaSize[0], 0x12);
         EXPECT_EQ(s.byMediaSize[1], 0x34);
         EXPECT_EQ(s.byMediaType[9], 0x44);
         EXPECT_EQ(s.dwUnreadWord, 0xFFFFFFFFu);
       }},
  });
}

// Each text field is a tag, a colon, a value and a semicolon, and the reply must end with 0x0C or
// 0xFF. A missing terminator or a cut value gives 0 even after a good status.
TEST(StatusReplyText, ResultsFollowTheFieldRules) {
  std::string thirty, thirtyOne, eleven = "IQ:", twenty = "INK:", twentyOne = "INK:";
  // The list keeps its last comma, so the accepted row also covers a comma directly before the
  // semicolon. The same holds for the twenty ink codes.
  for (int i = 0; i < 30; ++i) thirty += "11,";
  thirtyOne = thirty + "11";
  for (int i = 0; i < 11; ++i) eleven += "32";
  for (int i = 0; i < 20; ++i) twenty += "0101,";
  twentyOne = twenty + "0101";
  RunCases({
      {"lower-case status tag", TextReply("st:04;\x0c"), 1,
       [](const StatusBuff& s) { EXPECT_EQ(s.byStatus, 0x04); }},
      {"status closed by 0xFF", TextReply("ST:04;\xff"), 1, nullptr},
      {"remain items", TextReply("IQ:NA3CZZ;ST:00;\x0c"), 1,
       [](const StatusBuff& s) {
         // Items are two characters wide with no separator. NA is a marker, 3C is hex for 60, and
         // ZZ, neither marker nor hex, counts as 100, although a non-hex status value refuses the
         // reply.
         EXPECT_EQ(s.byInkRemain[0], 0xFF);
         EXPECT_EQ(s.byInkRemain[1], 60);
         EXPECT_EQ(s.byInkRemain[2], 100);
         EXPECT_EQ(s.byInkCount, 3);
       }},
      {"remain markers and values above 100", TextReply("IQ:REWECI65;ST:00;\x0c"), 1,
       [](const StatusBuff& s) {
         // RE and WE both give 0xFE and CI gives 0xFD; hex 65 is 101 and is limited to 100.
         const uint8_t expected[] = {0xFE, 0xFE, 0xFD, 100};
         for (size_t i = 0; i < sizeof(expected); ++i) EXPECT_EQ(s.byInkRemain[i], expected[i]) << i;
       }},
      {"11 remain items", TextReply(eleven + ";ST:00;\x0c"), 0, nullptr},
      {"30 warning codes", TextReply("WR:" + thirty + ";ST:00;\x0c"), 1,
       [](const StatusBuff& s) { EXPECT_EQ(s.byWarningCount, 30); }},
      {"31 warning codes", TextReply("WR:" + thirtyOne + ";ST:00;\x0c"), 0, nullptr},
      {"warning codes without commas", TextReply("WR:10110A;ST:00;\x0c"), 1,
       [](const StatusBuff& s) {
         EXPECT_EQ(s.byWarningCount, 3);
         EXPECT_EQ(s.byWarning[2], 0x0A);
       }},
      {"20 ink codes", TextReply(twenty + ";ST:00;\x0c"), 1,
       [](const StatusBuff& s) {
         // Text codes run through all 20 places, including those from index 10 on that hold colour
         // bytes after a binary reply.
         EXPECT_EQ(s.byInkCodeCount, 20);
         EXPECT_EQ(s.wInkCode[19], 0x0101);
       }},
      {"21 ink codes", TextReply(twentyOne + ";ST:00;\x0c"), 0, nullptr},
      {"ink code high byte first", TextReply("INK:A10B,0001;ST:01;\x0c"), 1,
       [](const StatusBuff& s) {
         EXPECT_EQ(s.wInkCode[0], 0xA10B);
         EXPECT_EQ(s.wInkCode[1], 0x0001);
       }},
      {"error, rc and cancel", TextReply("ER:0a;RC:7F;CA:81;ST:02;\x0c"), 1,
       [](const StatusBuff& s) {
         EXPECT_EQ(s.byError, 0x0A);
         EXPECT_EQ(s.byRC, 0x7F);
         EXPECT_EQ(s.bCancelRequest, 1u);
         EXPECT_EQ(s.byStatus, 0x02);
       }},
      {"unknown text between fields is stepped over", TextReply("XX;ST:02;junk\x0c"), 1, nullptr},
      {"no status field", TextReply("ER:00;\x0c"), 0, nullptr},
      {"no closing byte", TextReply("ST:04;"), 0, nullptr},
      {"missing semicolon", TextReply("ST:04\x0c"), 0, nullptr},
      {"not hex", TextReply("ST:0G;\x0c"), 0, nullptr},
      {"value cut by the end", TextReply("ST:0"), 0, nullptr},
      {"list cut by the end", TextReply("WR:01,"), 0, nullptr},
      {"header alone", TextReply(""), 0, nullptr},
  });
}

TEST(StatusReply, ShortAndForeignRepliesGiveZeroAndTheResetRecord) {
  StatusBuff reset;
  // The fill makes any byte that ResetStatusBuff leaves alone show up in the comparison below.
  std::memset(&reset, 0x5A, sizeof(reset));
  ResetStatusBuff(reset);
  // Covers an empty reply, headers cut at several points, and a valid text status field behind XX
  // in place of ST.
  const Bytes cases[] = {
      {}, {'@'}, {'@', 'B', 'D'}, {'@', 'B', 'D', 'C', ' ', 'S', 'T'}, {'@', 'B', 'D', 'C', ' ', 'S', 'T', '2', '\r'},
      {'@', 'B', 'D', 'C', ' ', 'X', 'X', '\r', '\n', 'S', 'T', ':', '0', '4', ';', 0x0C},
  };
  for (const Bytes& bytes : cases) {
    SCOPED_TRACE(std::string(bytes.begin(), bytes.end()));
    StatusBuff s;
    // A record that held an earlier reply.
    ASSERT_EQ(Parse(BinaryReply({kStatus, Inks(3, {{0x07, 0x05, 1}}), {0x0D, {1, 2}}}), s), 1);
    EXPECT_EQ(Parse(bytes, s), 0);
    // Compares the whole record, padding included, so no value from the earlier reply may survive
    // a refused one.
    EXPECT_EQ(std::memcmp(&s, &reset, sizeof(s)), 0);
  }
}

TEST(StatusReply, ResetValues) {
  StatusBuff s;
  // Starting from 0x5A keeps the members expected to be 0 from passing on memory that happened to
  // be zero.
  std::memset(&s, 0x5A, sizeof(s));
  ResetStatusBuff(s);
  EXPECT_EQ(s.byStatus, 0xFF);
  EXPECT_EQ(s.byError, 0xFF);
  EXPECT_EQ(s.byRC, 0xFF);
  EXPECT_EQ(s.byJobAlertFlags, 8);
  EXPECT_EQ(s.dwLogoFlagWord, 0xFFFFFFFFu);
  EXPECT_EQ(s.dwCheckMask, 0xFFFFFFFFu);
  EXPECT_EQ(s.dwGenuineResult, 0xFFFFFFFFu);
  EXPECT_EQ(s.dwUnreadWord, 0xFFFFFFFFu);
  EXPECT_EQ(s.dwReservedCount, 0u);
  for (uint8_t b : s.byReserved) EXPECT_EQ(b, 0xFF);
  for (uint8_t b : s.byInkExtra) EXPECT_EQ(b, 0xFF);
  for (uint8_t b : s.byTankData) EXPECT_EQ(b, 0xFF);
  for (uint16_t w : s.wInkCode) EXPECT_EQ(w, 0);
  EXPECT_EQ(s.qwInkStateMask, 0u);
  EXPECT_EQ(s.bCancelRequest, 0u);
}

TEST(StatusReply, HexPairs) {
  struct Row {
    char a, b;
    bool ok;
    // Only meaningful when ok is true; for a refused pair the test asks nothing of the output
    // byte.
    uint8_t value;
  } rows[] = {{'0', '0', true, 0x00}, {'f', 'F', true, 0xFF}, {'A', '9', true, 0xA9},
              {'g', '0', false, 0},   {'0', ':', false, 0},   {' ', '1', false, 0}};
  for (const Row& r : rows) {
    // The string is built first because adding two chars would add their numbers.
    SCOPED_TRACE(std::string(1, r.a) + r.b);
    uint8_t v = 0;
    EXPECT_EQ(HexPairToByte(r.a, r.b, v), r.ok);
    if (r.ok) {
      EXPECT_EQ(v, r.value);
    }
  }
}

}  // namespace
}  // namespace pellark
