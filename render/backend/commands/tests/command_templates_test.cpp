// Every command template against its bytes, written out by hand from the
// command tables.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "render/backend/commands/command_buffer.h"
#include "render/backend/commands/data_commands.h"
#include "render/backend/commands/escape_commands.h"
#include "render/backend/commands/remote_commands.h"
#include "testing/harness/stream/hex.h"

namespace chromel {
namespace {

using testing::Hex;
using testing::ToHex;

// One row of a table: a trace label, a call that builds one command into the buffer it is given,
// and the wanted bytes as hex text. The row keeps the text pointers without copying the text,
// which suits string literals.
struct TemplateCase {
  const char* name;
  // Holds plain lambdas as well as those that capture a test's local data by reference.
  std::function<uint16_t(uint8_t*)> build;
  const char* expected;
};

// Builds into a buffer pre-filled with a marker, so a builder that writes
// past its length shows up.
std::vector<uint8_t> Run(const std::function<uint16_t(uint8_t*)>& build, size_t& tailMarks) {
  // The 64 bytes beyond the command buffer's size keep a modest overrun inside the vector, where
  // it can be counted instead of corrupting the heap.
  std::vector<uint8_t> buffer(kCommandBufferSize + 64, 0xEE);
  uint16_t length = build(buffer.data());
  tailMarks = 0;
  // Counting starts right after the reported length and stops at the first changed byte, so a
  // stray write in the tail shortens the count wherever it lands. A length reported too short
  // shows up the same way, because the command's last bytes then lie in the tail. A stray byte
  // that happens to be 0xEE goes unnoticed.
  for (size_t i = length; i < buffer.size() && buffer[i] == 0xEE; ++i) ++tailMarks;
  // The length must not exceed the buffer's size, as the iterator range isn't checked.
  return std::vector<uint8_t>(buffer.begin(), buffer.begin() + length);
}

// Runs each row in a fresh buffer, so rows can't affect one another. The EXPECT macros don't leave
// the function, so one bad row doesn't hide the rows after it.
void CheckTable(const std::vector<TemplateCase>& cases) {
  for (const TemplateCase& c : cases) {
    // Lasts until the end of this loop pass, so a failure message carries the name of its own row.
    SCOPED_TRACE(c.name);
    size_t tailMarks = 0;
    std::vector<uint8_t> bytes = Run(c.build, tailMarks);
    // The expected text goes through Hex and back so that both sides have ToHex's format, and a
    // mismatch prints as readable hex.
    EXPECT_EQ(ToHex(bytes), ToHex(Hex(c.expected)));
    // An untouched tail is the whole buffer less the command: a 5-byte command must leave
    // kCommandBufferSize + 59 marks.
    EXPECT_EQ(tailMarks, kCommandBufferSize + 64 - bytes.size()) << "wrote past its length";
  }
}

// Multi-byte arguments have unequal bytes where the order matters: 0x1234 must come out as 34 12,
// and 14400 (0x3840) as 40 38 00 00. Negative positions check the two's complement form, -2 as FE
// FF in the short command and -1 as four FF bytes in the long one. The two ESC ( e builders must
// give the same bytes from 0x12 and 0x1200. Padding of 0 checks that a builder may write nothing
// and return 0.
TEST(EscapeCommandTest, Templates) {
  CheckTable({
      {"ESC @", [](uint8_t* o) { return BuildEscAt(o); }, "1B 40"},
      {"ESC U", [](uint8_t* o) { return BuildEscU(o, 1); }, "1B 55 01"},
      {"ESC EM", [](uint8_t* o) { return BuildEscEm(o, '2'); }, "1B 19 32"},
      {"ESC r", [](uint8_t* o) { return BuildEscR(o); }, "1B 72 00"},
      {"ESC +", [](uint8_t* o) { return BuildEscPlus(o, 60); }, "1B 2B 3C"},
      {"ESC ( U short", [](uint8_t* o) { return BuildEscParenUShort(o, 5); }, "1B 28 55 01 00 05"},
      {"ESC ( i short", [](uint8_t* o) { return BuildEscParenIShort(o, 1); }, "1B 28 69 01 00 01"},
      {"ESC ( i long", [](uint8_t* o) { return BuildEscParenILong(o, 7, 8, 0); }, "1B 28 69 03 00 07 08 00"},
      {"ESC ( e", [](uint8_t* o) { return BuildEscParenE(o, 0x12); }, "1B 28 65 02 00 00 12"},
      {"ESC ( e from a high byte", [](uint8_t* o) { return BuildEscParenEHigh(o, 0x1200); },
       "1B 28 65 02 00 00 12"},
      {"ESC ( K", [](uint8_t* o) { return BuildEscParenK(o, 2); }, "1B 28 4B 02 00 00 02"},
      {"ESC ( C short", [](uint8_t* o) { return BuildEscParenUpperCShort(o, 0x1234); }, "1B 28 43 02 00 34 12"},
      {"ESC ( C long", [](uint8_t* o) { return BuildEscParenUpperCLong(o, 0x01020304); },
       "1B 28 43 04 00 04 03 02 01"},
      {"ESC ( c short", [](uint8_t* o) { return BuildEscParenLowerCShort(o, 0x0102, 0x0304); },
       "1B 28 63 04 00 02 01 04 03"},
      {"ESC ( c short, negative top", [](uint8_t* o) { return BuildEscParenLowerCShort(o, -2, 100); },
       "1B 28 63 04 00 FE FF 64 00"},
      {"ESC ( c long", [](uint8_t* o) { return BuildEscParenLowerCLong(o, -1, 0x00ABCDEF); },
       "1B 28 63 08 00 FF FF FF FF EF CD AB 00"},
      {"ESC ( S", [](uint8_t* o) { return BuildEscParenUpperS(o, 14400, 20160); },
       "1B 28 53 08 00 40 38 00 00 C0 4E 00 00"},
      {"ESC ( v", [](uint8_t* o) { return BuildEscParenV(o, 0x0203); }, "1B 28 76 02 00 03 02"},
      {"ESC ( G", [](uint8_t* o) { return BuildEscParenG(o); }, "1B 28 47 01 00 01"},
      {"ESC ( s", [](uint8_t* o) { return BuildEscParenLowerS(o, 2); }, "1B 28 73 01 00 02"},
      {"ESC ( j", [](uint8_t* o) { return BuildEscParenJ(o, 1); }, "1B 28 6A 01 00 01"},
      {"enter remote mode", [](uint8_t* o) { return BuildEnterRemoteMode(o); },
       "1B 28 52 08 00 00 52 45 4D 4F 54 45 31"},
      {"exit remote mode", [](uint8_t* o) { return BuildExitRemoteMode(o); }, "1B 00 00 00"},
      {"P3 command", [](uint8_t* o) { return BuildP3Command(o); }, "1B 28 52 03 00 00 50 33"},
      {"FF", [](uint8_t* o) { return BuildFormFeed(o); }, "0C"},
      {"LF", [](uint8_t* o) { return BuildLineFeed(o); }, "0A"},
      {"ESC", [](uint8_t* o) { return BuildEsc(o); }, "1B"},
      {"zero padding of 3", [](uint8_t* o) { return BuildZeroPadding(o, 3); }, "00 00 00"},
      {"zero padding of 0", [](uint8_t* o) { return BuildZeroPadding(o, 0); }, ""},
      {"exit packet mode", [](uint8_t* o) { return BuildExitPacketModeSequence(o); },
       "00 00 00 1B 01 40 5A 52 57 20 31 32 38 34 2E 34 0A 40 5A 52 57 20 20 20 20 20 0A"},
  });
}

// The five parameter bytes are the first base's step twice, the second base's step, and the unit
// as a little-endian word. A step is the unit divided by the base: for 360 x 720 the unit is 1440
// (A0 05), so the steps are 4, 4 and 2. For 5760 x 720 the unit is 5760 (80 16), with steps 1, 1
// and 8. In the truncating row 1441 / 1000 gives 1.
TEST(EscapeCommandTest, UnitCommandLongForm) {
  CheckTable({
      // Both bases up to 1440: the unit is 1/1440 inch.
      {"720 x 1440", [](uint8_t* o) { return BuildEscParenULong(o, 720, 1440); }, "1B 28 55 05 00 02 02 01 A0 05"},
      {"1440 x 1440", [](uint8_t* o) { return BuildEscParenULong(o, 1440, 1440); }, "1B 28 55 05 00 01 01 01 A0 05"},
      {"360 x 720", [](uint8_t* o) { return BuildEscParenULong(o, 360, 720); }, "1B 28 55 05 00 04 04 02 A0 05"},
      // One base above 1440: that base is the unit.
      {"2880 x 1440", [](uint8_t* o) { return BuildEscParenULong(o, 2880, 1440); }, "1B 28 55 05 00 01 01 02 40 0B"},
      {"1440 x 2880", [](uint8_t* o) { return BuildEscParenULong(o, 1440, 2880); }, "1B 28 55 05 00 02 02 01 40 0B"},
      {"5760 x 720", [](uint8_t* o) { return BuildEscParenULong(o, 5760, 720); }, "1B 28 55 05 00 01 01 08 80 16"},
      // Steps truncate.
      {"1441 x 1000", [](uint8_t* o) { return BuildEscParenULong(o, 1441, 1000); }, "1B 28 55 05 00 01 01 01 A1 05"},
      // A zero base never divides: its step byte is 0.
      {"0 x 720", [](uint8_t* o) { return BuildEscParenULong(o, 0, 720); }, "1B 28 55 05 00 00 00 02 A0 05"},
      {"720 x 0", [](uint8_t* o) { return BuildEscParenULong(o, 720, 0); }, "1B 28 55 05 00 02 02 00 A0 05"},
  });
}

// Parameters mostly differ from one another and from 00, so a swapped, misplaced or unwritten one
// changes the bytes. MT, MI and MS also check the fixed bytes ahead of their parameters, and TI
// checks that the year is high byte first while the other words are low byte first.
TEST(RemoteCommandTest, FixedTemplates) {
  // The EX 26 rows capture this array by reference, which works because CheckTable calls them
  // before the test returns. With a count of 200 the builder must read just these 8 bytes, giving
  // the same command as a count of 8.
  const uint8_t options[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  CheckTable({
      {"LD", [](uint8_t* o) { return BuildRemoteLd(o); }, "4C 44 00 00"},
      {"CE", [](uint8_t* o) { return BuildRemoteCe(o); }, "43 45 01 00 00"},
      {"JE", [](uint8_t* o) { return BuildRemoteJe(o); }, "4A 45 01 00 00"},
      {"SN short", [](uint8_t* o) { return BuildRemoteSnShort(o); }, "53 4E 01 00 00"},
      {"CS", [](uint8_t* o) { return BuildRemoteCs(o); }, "43 53 02 00 00 00"},
      {"PM", [](uint8_t* o) { return BuildRemotePm(o); }, "50 4D 02 00 00 00"},
      {"CB", [](uint8_t* o) { return BuildRemoteCb(o, 0x11); }, "43 42 02 00 00 11"},
      {"NS", [](uint8_t* o) { return BuildRemoteNs(o, 0x12); }, "4E 53 02 00 00 12"},
      {"PC", [](uint8_t* o) { return BuildRemotePc(o, 0x13); }, "50 43 02 00 00 13"},
      {"IK", [](uint8_t* o) { return BuildRemoteIk(o, 0x14); }, "49 4B 02 00 00 14"},
      {"AC", [](uint8_t* o) { return BuildRemoteAc(o, 0x41); }, "41 43 02 00 00 41"},
      {"PH", [](uint8_t* o) { return BuildRemotePh(o, 0x16); }, "50 48 02 00 00 16"},
      {"IR", [](uint8_t* o) { return BuildRemoteIr(o, 0x03); }, "49 52 02 00 00 03"},
      {"PN", [](uint8_t* o) { return BuildRemotePn(o, 0x01); }, "50 4E 02 00 00 01"},
      {"DP", [](uint8_t* o) { return BuildRemoteDp(o, 0x02); }, "44 50 02 00 00 02"},
      {"MT", [](uint8_t* o) { return BuildRemoteMt(o, 0x21); }, "4D 54 03 00 00 00 21"},
      {"PP", [](uint8_t* o) { return BuildRemotePp(o, 3, 1); }, "50 50 03 00 00 03 01"},
      {"SN", [](uint8_t* o) { return BuildRemoteSn(o, 0x82, 0x01); }, "53 4E 03 00 00 82 01"},
      {"FP", [](uint8_t* o) { return BuildRemoteFp(o, 0xB0, 0xFF); }, "46 50 03 00 00 B0 FF"},
      {"US", [](uint8_t* o) { return BuildRemoteUs(o, 2, 1); }, "55 53 03 00 00 02 01"},
      {"CG", [](uint8_t* o) { return BuildRemoteCg(o, 0x0102); }, "43 47 03 00 00 02 01"},
      {"DR", [](uint8_t* o) { return BuildRemoteDr(o, 0x40, 0x0203); }, "44 52 04 00 00 40 03 02"},
      {"MI", [](uint8_t* o) { return BuildRemoteMi(o, 0x0A, 0x0B); }, "4D 49 04 00 00 01 0A 0B"},
      {"DN", [](uint8_t* o) { return BuildRemoteDn(o, 3, 0); }, "44 4E 05 00 00 03 00 00 00"},
      {"EX 5", [](uint8_t* o) { return BuildRemoteEx5(o, 2); }, "45 58 06 00 00 00 00 00 05 02"},
      {"EX 20", [](uint8_t* o) { return BuildRemoteEx20(o, 1); }, "45 58 06 00 00 00 00 00 14 01"},
      {"EX 23", [](uint8_t* o) { return BuildRemoteEx23(o, 2); }, "45 58 06 00 00 00 00 00 17 02"},
      {"AF 6", [](uint8_t* o) { return BuildRemoteAf6(o, 0x33, 0x0102, 0x0304); }, "41 46 06 00 00 33 02 01 04 03"},
      {"AF 7", [](uint8_t* o) { return BuildRemoteAf7(o, 0x33, 0x44, 0x0102, 0x0304); },
       "41 46 07 00 00 33 44 02 01 04 03"},
      {"MS", [](uint8_t* o) { return BuildRemoteMs(o, 8, 1, 0x1234, 0x5678); },
       "4D 53 08 00 00 00 08 01 34 12 78 56"},
      {"TI 2009-03-05 14:07:09", [](uint8_t* o) { return BuildRemoteTi(o, {2009, 3, 5, 14, 7, 9}); },
       "54 49 08 00 00 07 D9 03 05 0E 07 09"},
      {"CO", [](uint8_t* o) { return BuildRemoteCo(o, 0, 1, 2, -3); }, "43 4F 08 00 00 00 01 02 FD FF FF FF"},
      {"EX 26 with 3 bytes", [&](uint8_t* o) { return BuildRemoteEx26(o, options, 3); },
       "45 58 0D 00 00 00 00 00 1A 01 02 03 00 00 00 00 00"},
      {"EX 26 with 8 bytes", [&](uint8_t* o) { return BuildRemoteEx26(o, options, 8); },
       "45 58 0D 00 00 00 00 00 1A 01 02 03 04 05 06 07 08"},
      {"EX 26 with a count above 8", [&](uint8_t* o) { return BuildRemoteEx26(o, options, 200); },
       "45 58 0D 00 00 00 00 00 1A 01 02 03 04 05 06 07 08"},
  });
}

// The length words show what each command adds to its 3 data bytes: JS counts a 00 on both sides
// (5), JU only the leading one (4), JH the leading 00, one byte and a four-byte value (9), HD and
// SN the leading 00 and one byte (5). JS with no data still sends both 00 bytes and must accept a
// null pointer.
TEST(DataCommandTest, Templates) {
  const uint8_t abc[3] = {'a', 'b', 'c'};
  CheckTable({
      {"JS of 3 bytes", [&](uint8_t* o) { return BuildRemoteJs(o, abc, 3); }, "4A 53 05 00 00 61 62 63 00"},
      {"JS of no bytes", [&](uint8_t* o) { return BuildRemoteJs(o, nullptr, 0); }, "4A 53 02 00 00 00"},
      {"JU of 3 bytes", [&](uint8_t* o) { return BuildRemoteJu(o, abc, 3); }, "4A 55 04 00 00 61 62 63"},
      {"JH of 3 bytes", [&](uint8_t* o) { return BuildRemoteJh(o, 7, 0x01020304, abc, 3); },
       "4A 48 09 00 00 07 04 03 02 01 61 62 63"},
      {"HD of 3 bytes", [&](uint8_t* o) { return BuildRemoteHd(o, 2, abc, 3); }, "48 44 05 00 00 02 61 62 63"},
      {"SN with data", [&](uint8_t* o) { return BuildRemoteSnData(o, 4, abc, 3); }, "53 4E 05 00 00 04 61 62 63"},
  });
}

// Checks the upper limit of JS, where the returned u16 is the tighter bound: 65529 data bytes and
// 6 others make 65535, the largest value it can hold, while the length word only reaches 65531.
TEST(DataCommandTest, LongestDataFitsTheLengthWord) {
  std::vector<uint8_t> data(kMaxJsData, 0x41);
  // Sized to the exact command, since it is far too long for the buffer that Run uses.
  std::vector<uint8_t> out(JsLength(kMaxJsData));
  EXPECT_EQ(BuildRemoteJs(out.data(), data.data(), data.size()), 0xFFFF);
  // Puts the little-endian length word together again; the 2 extra bytes are the 00 before the
  // data and the 00 after it.
  EXPECT_EQ(static_cast<size_t>(out[2] | (out[3] << 8)), kMaxJsData + 2);
  EXPECT_EQ(out.back(), 0x00);
}

// Ties the longest caller texts to the buffer size, so a change to either a command's layout or
// the buffer shows up here. JS adds 6 bytes to its data, so 2 + 248 + 6 gives 256.
TEST(DataCommandTest, LengthsOfTheCallerTextLimits) {
  // A JobKeyDesc text of 248 bytes (after the two 00 bytes) gives the longest
  // JS that fits the command buffer; likewise 249 for JU and 246 for JH.
  EXPECT_EQ(JsLength(2 + 248), kCommandBufferSize);
  // JU has no closing 00 and adds only 5 bytes, which leaves room for one more byte of text: 2 +
  // 249 + 5 is 256 too.
  EXPECT_EQ(JuLength(2 + 249), kCommandBufferSize);
  // JH adds 10 bytes and its text has no two 00 bytes in front, so 246 + 10 reaches the same 256.
  EXPECT_EQ(JhLength(246), kCommandBufferSize);
}

}  // namespace
}  // namespace chromel
