// The remote-mode block of the job start, step by step, against byte strings
// worked out by hand from the command tables.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/platform/clock.h"
#include "common/platform/global_memory.h"
#include "testing/harness/caller/every_step_job.h"
#include "testing/harness/chromel/remote_mode_hex.h"
#include "testing/harness/stream/hex.h"
#include "render/backend/raster/tests/writer_harness.h"

namespace chromel {
namespace {

using testing::RemoteBlock;
using testing::Repeat;
using testing::ToHex;
using testing::WriterHarness;

// Commands in these strings are two letters, a 16-bit length with the low byte first, and as many
// bytes as the length says: here P, M, a length of 2 and two zero bytes.
constexpr const char* kPm = "50 4D 02 00 00 00";
// What mode word 1 bit 15 adds at the end when nothing else is set: IK 0,
// PH 1 (no value 10003), PP (2, 1) for media 0.
constexpr const char* kBit15Tail = "49 4B 02 00 00 00 50 48 02 00 00 01 50 50 03 00 00 02 01";

// Tests fill desc and mode before they call this, because the writer copies both when it is
// constructed.
std::string JobStart(WriterHarness& h) {
  h.Writer().JobStartCommands();
  return h.Hex();
}

TEST(JobStartCommandsTest, EmptyBlockHasOnlyPm) {
  WriterHarness h;
  EXPECT_EQ(JobStart(h), RemoteBlock(kPm));
  WriterHarness bit15;
  // Bit 15 does more than add the tail: the PM command is gone, so rows with this bit expect
  // kBit15Tail in the place of kPm.
  bit15.mode.modeWord1 = 1u << 15;
  EXPECT_EQ(JobStart(bit15), RemoteBlock(kBit15Tail));
}

// A key in which the three texts are absent: -2 marks a missing first or second text, and the
// negative parameter holds back the third. A row then switches on just what it is about.
JobKeyDesc Key() {
  JobKeyDesc k{};
  k.version = 4;
  k.text1Length = -2;
  k.text2Length = -2;
  k.text3Param1 = -1;
  return k;
}

TEST(JobStartCommandsTest, KeyTexts) {
  // Static because the edit functions are lambdas converted to function pointers. Such lambdas
  // cannot capture, but they can name objects of static storage.
  static const uint8_t ab[] = {'A', 'B'};
  static const uint8_t xy[] = {'x', 'y'};
  static const uint8_t id[] = {'I', 'D'};
  static const uint8_t eleven[] = {'0', '1', '2', '3', '4', '5', '6', '7', '8', '9', 'X'};
  struct Row {
    const char* name;
    bool withKey;
    uint16_t modeWord1;
    int32_t modeWord3;
    uint32_t flags2;
    void (*edit)(JobKeyDesc&);
    // The bytes between the start and the end of the remote block; RemoteBlock adds those two.
    std::string inside;
  } rows[] = {
      {"no key: JS 00 00", false, 0, 1 << 2, 0, nullptr, std::string("4A 53 04 00 00 00 00 00 ") + kPm},
      {"no key, bit 15: JS and JU", false, 1u << 15, 1 << 2, 0, nullptr, std::string("4A 53 04 00 00 00 00 00 4A 55 03 00 00 00 00 ") + kBit15Tail},
      {"refused by flags2 bit 23", false, 0, 1 << 2, 1u << 23, nullptr, kPm},
      {"second text absent", true, 0, 1 << 2, 0, nullptr, kPm},
      {"second text empty", true, 0, 1 << 2, 0, [](JobKeyDesc& k) { k.text2Length = 0; },
       std::string("4A 53 04 00 00 00 00 00 ") + kPm},
      {"second text AB", true, 0, 1 << 2, 0,
       [](JobKeyDesc& k) {
         // JS carries three leading zero bytes, the text and a closing zero: 3 + 2 + 1 gives the
         // length of 6.
         k.text2 = ab;
         k.text2Length = 2;
       },
       std::string("4A 53 06 00 00 00 00 41 42 00 ") + kPm},
      {"a negative length other than -2 is absent", true, 0, 1 << 2, 0,
       [](JobKeyDesc& k) {
         k.text2 = ab;
         k.text2Length = -5;
       },
       kPm},
      {"a length without bytes is absent", true, 0, 1 << 2, 0, [](JobKeyDesc& k) { k.text2Length = 5; }, kPm},
      {"first text as JU", true, 1u << 15, 1 << 2, 0,
       [](JobKeyDesc& k) {
         // JU has the three leading bytes but no closing zero, so the same two-byte text gives a
         // length of 5.
         k.text1 = ab;
         k.text1Length = 2;
       },
       std::string("4A 55 05 00 00 00 00 41 42 ") + kBit15Tail},
      {"third text as JH", true, 0, (1 << 2) | (1 << 13), 0,
       [](JobKeyDesc& k) {
         k.text3 = xy;
         k.text3Length = 2;
         // Only the low byte of the first parameter is sent, so 0x105 goes out as 05. The second
         // parameter takes four bytes, low byte first: 04 03 02 01.
         k.text3Param1 = 0x105;
         k.text3Param2 = 0x01020304;
       },
       std::string("4A 48 08 00 00 05 04 03 02 01 78 79 ") + kPm},
      {"third text needs a parameter of 0 or more", true, 0, (1 << 2) | (1 << 13), 0,
       [](JobKeyDesc& k) {
         // text3Param1 is left at the -1 that Key sets, which is enough to hold back JH although
         // the text itself is present.
         k.text3 = xy;
         k.text3Length = 2;
       },
       kPm},
      {"identification texts", true, 0, (1 << 2) | (1 << 18), 0,
       [](JobKeyDesc& k) {
         // The fields have a fixed width and are filled up with spaces: 40 bytes for the first
         // text and 10 for the other two. The lengths add two bytes for the leading zero and the
         // number of the text, so 42 is 2A and 12 is 0C.
         k.ident1 = id;
         k.ident1Length = 2;
         k.ident2 = id;
         k.ident2Length = 2;
         k.ident3 = id;
         k.ident3Length = 2;
       },
       std::string("48 44 2A 00 00 01 49 44") + Repeat("20", 38) + " 48 44 0C 00 00 02 49 44" + Repeat("20", 8) +
           " 48 44 0C 00 00 04 49 44" + Repeat("20", 8) + " " + kPm},
      {"identification texts longer than their fields", true, 0, (1 << 2) | (1 << 18), 0,
       [](JobKeyDesc& k) {
         // Eleven bytes do not fit the fields of 10. The commands are then left out altogether;
         // the text is not cut.
         k.ident2 = eleven;
         k.ident2Length = 11;
         k.ident3 = eleven;
         k.ident3Length = 11;
       },
       kPm},
      {"third identification text without mode word 3 bit 2", true, 0, 1 << 18, 0,
       [](JobKeyDesc& k) {
         // The row sets bit 18 alone, which is enough for the third text.
         k.ident3 = id;
         k.ident3Length = 2;
       },
       std::string("48 44 0C 00 00 04 49 44") + Repeat("20", 8) + " " + kPm},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    // A new harness and key for each row, so no edit carries over to the next one.
    WriterHarness h;
    JobKeyDesc key = Key();
    if (r.edit) r.edit(key);
    // desc keeps a pointer to the local key, so the commands have to be written before this
    // iteration ends.
    h.desc.keyDesc = r.withKey ? &key : nullptr;
    // Added to the flags the harness starts with, not put in their place.
    h.desc.flags2 |= r.flags2;
    h.mode.modeWord1 = r.modeWord1;
    h.mode.modeWord3 = r.modeWord3;
    EXPECT_EQ(JobStart(h), RemoteBlock(r.inside));
  }
}

// Texts longer than the command buffer allows are sent whole, built in a
// block of their own; up to the limit the bytes are those of the buffer.
TEST(JobStartCommandsTest, LongKeyTexts) {
  // The first two rows stand on both sides of the buffer limit: a JS text of 248 bytes makes a
  // command of 4 + 3 + 248 + 1 = 256 bytes, and one byte more no longer fits.
  struct Row {
    const char* name;
    size_t length;
  } rows[] = {{"248 bytes: a full command buffer", 248}, {"249 bytes", 249}, {"5000 bytes", 5000}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    std::vector<uint8_t> text(r.length, 'T');
    WriterHarness h;
    JobKeyDesc key = Key();
    key.text2 = text.data();
    key.text2Length = static_cast<int32_t>(text.size());
    h.desc.keyDesc = &key;
    h.mode.modeWord3 = 1 << 2;
    // The length sent is n + 2, which is the text plus three leading bytes and the closing zero.
    // For 248 it is 252, sent as FC 00; for 5000 it is 5004, sent as 8C 13, so the high byte is
    // tested as well.
    size_t n = r.length + 2;
    std::string js = "4A 53 " + ToHex({static_cast<uint8_t>(n + 2), static_cast<uint8_t>((n + 2) >> 8)}) +
                     " 00 00 00" + Repeat("54", r.length) + " 00 " + kPm;
    std::string written = JobStart(h);
    // Compared inside EXPECT_TRUE so that a failure prints the two lengths and not thousands of
    // hex digits.
    EXPECT_TRUE(written == RemoteBlock(js)) << "lengths " << written.size() << " and " << RemoteBlock(js).size();
  }
}

TEST(JobStartCommandsTest, TextBlockThatCannotBeAllocatedSkipsTheCommand) {
  static const uint8_t ab[] = {'A', 'B'};
  WriterHarness h;
  JobKeyDesc key = Key();
  key.text1 = ab;
  key.text1Length = 2;
  key.text2 = ab;
  key.text2Length = 2;
  h.desc.keyDesc = &key;
  h.mode.modeWord1 = 1u << 15;
  h.mode.modeWord3 = 1 << 2;
  // Fetched before the failing memory is installed, so the allocation counted as the first belongs
  // to the job start and not to the setup of the writer.
  RasterCommandWriter& w = h.Writer();
  common::FailPointMemory memory;
  common::SeamSlot<common::GlobalMemory>::Override use(common::MemorySeam(), memory);
  memory.failAllocation = 1;  // the JS text block
  w.JobStartCommands();
  // JS would come before JU. Only the command whose block failed is missing; the commands after it
  // are written as usual.
  EXPECT_EQ(h.Hex(), RemoteBlock(std::string("4A 55 05 00 00 00 00 41 42 ") + kBit15Tail));
  // The failed allocation leaves nothing behind, and the blocks that were obtained have been
  // released.
  EXPECT_EQ(memory.live, 0);
}

TEST(JobStartCommandsTest, TimeFromTheClock) {
  common::FixedClock clock = caller::EveryStepJob::Clock();  // 2009-03-05 14:07:09
  // The replacement lasts until the end of this scope, so it has to be made before JobStart, where
  // the time is read.
  common::SeamSlot<common::Clock>::Override use(common::ClockSeam(), clock);
  WriterHarness h;
  h.mode.modeWord1 = 1u << 2;
  // The year is sent with the high byte first, unlike the command length: 07 D9 is 7 x 256 + 217 =
  // 2009. Month, day, hour, minute and second follow as one byte each, 14 being 0E.
  EXPECT_EQ(JobStart(h), RemoteBlock(std::string(kPm) + " 54 49 08 00 00 07 D9 03 05 0E 07 09"));
}

TEST(JobStartCommandsTest, SnListAdjustments) {
  // For type 0x82 the byte sent is value + Value1 + 71, held between 1 and 141. 100 - 200 + 71 is
  // -29 and becomes 1; 100 + 100 + 71 is 271 and becomes 141, or 8D. Without Value1 neither the 71
  // nor the limits come into play, and 100 is sent as 64.
  struct Row {
    const char* name;
    // Type 5 with value 200 and Value4 at 500 shows both limits: Value4 counts as 100, 199 x 100 /
    // 50 = 398 is held at 100, and (100 + 2) / 2 = 51 is 33 in hex.
    int16_t type, value;
    void (*edit)(WriterHarness&);
    uint32_t flags2;
    // Where an option lies outside its range, the table value is sent and not the nearest limit:
    // Value7 at 5 leaves 9 for type 1, and Value10 at 4 leaves 9 for type 0x89.
    const char* sn;
  } rows[] = {
      {"type 0x82 with Value1 -200 is held at 1", 0x82, 100,
       [](WriterHarness& h) { h.Option(1, static_cast<uint16_t>(-200)); }, 0, "53 4E 03 00 00 82 01"},
      {"type 0x82 held at 141", 0x82, 100, [](WriterHarness& h) { h.Option(1, 100); }, 0,
       "53 4E 03 00 00 82 8D"},
      {"type 0x82 without Value1", 0x82, 100, nullptr, 0, "53 4E 03 00 00 82 64"},
      {"type 1 takes Value7 up to 4", 1, 9, [](WriterHarness& h) { h.Option(7, 4); }, 0,
       "53 4E 03 00 00 01 04"},
      {"type 1 keeps its value above 4", 1, 9, [](WriterHarness& h) { h.Option(7, 5); }, 0,
       "53 4E 03 00 00 01 09"},
      // (min(9 x 60 / 50, 100) + 2) / 2 = 6
      {"type 5 scaled by Value4", 5, 10, [](WriterHarness& h) { h.Option(4, 60); }, 0,
       "53 4E 03 00 00 05 06"},
      {"type 5 with Value4 limited to 100", 5, 200, [](WriterHarness& h) { h.Option(4, 500); }, 0,
       "53 4E 03 00 00 05 33"},
      {"type 0x84 without an adjustment is 0", 0x84, 7, nullptr, 1u << 5, "53 4E 03 00 00 84 00"},
      {"type 0x85 takes Value8 up to 3", 0x85, 9, [](WriterHarness& h) { h.Option(8, 3); }, 0,
       "53 4E 03 00 00 85 03"},
      {"type 0x89 takes Value10 below 4", 0x89, 9, [](WriterHarness& h) { h.Option(10, 4); }, 0,
       "53 4E 03 00 00 89 09"},
      {"other types as they are", 0x80, 0x33, nullptr, 0, "53 4E 03 00 00 80 33"},
      // The adjustments work on the value byte: a table value above 255 (or
      // a negative one) counts by its low byte.
      {"other types send the value byte", 0x80, 0x133, nullptr, 0, "53 4E 03 00 00 80 33"},
      // 300 is byte 44: (min(43 x 100 / 50, 100) + 2) / 2 = 44
      {"type 5 scales the value byte", 5, 300, [](WriterHarness& h) { h.Option(4, 100); }, 0,
       "53 4E 03 00 00 05 2C"},
      // 356 is byte 100: 100 - 100 + 71 = 71
      {"type 0x82 adds to the value byte", 0x82, 356, [](WriterHarness& h) { h.Option(1, static_cast<uint16_t>(-100)); },
       0, "53 4E 03 00 00 82 47"},
      // -1 is byte 255: 255 - 200 + 71 = 126
      {"type 0x82 of value -1 adds to 255", 0x82, -1,
       [](WriterHarness& h) { h.Option(1, static_cast<uint16_t>(-200)); }, 0, "53 4E 03 00 00 82 7E"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    WriterHarness h;
    h.mode.modeWord1 = 1u << 0;
    // One entry is enough: the rest of the list keeps the harness defaults, and no further SN
    // command is expected.
    h.mode.sn[0] = {r.type, r.value};
    if (r.edit) r.edit(h);
    // Only the 0x84 row uses this. Its bit asks for an adjustment while no adjustDesc is set, and
    // 0 is sent in place of the table value 7.
    h.desc.flags2 |= r.flags2;
    EXPECT_EQ(JobStart(h), RemoteBlock(std::string(kPm) + " " + r.sn));
  }
}

TEST(JobStartCommandsTest, AdjustmentModesOfSnAndCo) {
  struct Row {
    const char* name;
    // The SN byte equals the mode for 1 and 2 and is 0 for 3 and 4. Mode 4 sends no CO at all; the
    // other modes send two, one for each value.
    int16_t mode;
    const char* inside;
  } rows[] = {
      // unit 720 (g = 1), scaleY10 20: values 5 and 7 become 10 and 14.
      {"mode 1", 1, "53 4E 03 00 00 84 01 43 4F 08 00 00 00 01 01 0A 00 00 00 43 4F 08 00 00 00 00 01 0E 00 00 00"},
      {"mode 2", 2, "53 4E 03 00 00 84 02 43 4F 08 00 00 00 00 01 0A 00 00 00 43 4F 08 00 00 00 00 01 0E 00 00 00"},
      {"mode 3", 3, "53 4E 03 00 00 84 00 43 4F 08 00 00 00 01 01 0A 00 00 00 43 4F 08 00 00 00 02 01 0E 00 00 00"},
      {"mode 4", 4, "53 4E 03 00 00 84 00"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    // 5 and 7 are the two values the CO commands carry after scaling, as 32-bit numbers with the
    // low byte first: 0A 00 00 00 and 0E 00 00 00.
    JobAdjustDesc adjust{1, r.mode, 5, 7};
    WriterHarness h;
    h.desc.adjustDesc = &adjust;
    h.desc.flags2 |= (1u << 0) | (1u << 5);
    h.mode.modeWord1 = 1u << 0;
    // The 9 does not appear in any expected string, because for type 0x84 the adjustment mode
    // decides the byte.
    h.mode.sn[0] = {0x84, 9};
    EXPECT_EQ(JobStart(h), RemoteBlock(std::string(kPm) + " " + r.inside));
  }
}

TEST(JobStartCommandsTest, ParameterBlocksAndSettings) {
  WriterHarness h;
  h.mode.modeWord1 = 1u << 0;
  h.mode.modeWord2 = 1u << 14;
  h.mode.modeWord3 = 1 << 3;
  h.mode.blockMode = 8;
  // A count of 2 sends the first two alternate blocks, each in an SN of its own and in order.
  // mainBlock is not used here.
  h.mode.blockCount = 2;
  // The SN length adds a zero byte and the block mode to the block: 4 + 2 = 6.
  h.mode.blockLength = 4;
  for (int i = 0; i < 4; ++i) {
    h.mode.alternateBlocks[0][i] = static_cast<uint8_t>(0x10 + i);
    h.mode.alternateBlocks[1][i] = static_cast<uint8_t>(0x20 + i);
  }
  h.mode.value24000 = 0xF0;
  h.mode.value24003 = 0x20;  // the sum keeps 8 bits: 0x10
  // The 16-bit values go out low byte first, so 0x0102 appears as 02 01.
  h.mode.value24001 = 0x0102;
  h.mode.value24002 = 0x0304;
  EXPECT_EQ(JobStart(h), RemoteBlock(std::string(kPm) +
                               " 53 4E 06 00 00 08 10 11 12 13"
                               " 53 4E 06 00 00 08 20 21 22 23"
                               " 41 46 06 00 00 10 02 01 04 03"));
}

TEST(JobStartCommandsTest, BlockModeSettingsOfModeWord3) {
  WriterHarness h;
  h.mode.modeWord1 = 1u << 0;
  // Bit 12 brings in the block settings, bit 16 the PP command with the media pair, bit 6 the AF
  // command of length 7, and bit 7 the last US command.
  h.mode.modeWord3 = (1 << 12) | (1 << 16) | (1 << 6) | (1 << 7);
  h.mode.mediaPairId = 3;
  h.mode.mediaPairVariant = 1;
  h.mode.value10002 = 0x0A;
  h.mode.value20000 = 0x0B;
  h.mode.blockMode = 5;
  h.mode.blockLength = 2;
  h.mode.mainBlock[0] = 0xAA;
  h.mode.mainBlock[1] = 0xBB;
  // AF sends two sums before its 16-bit values: 24100 + 24104 is 1 + 2 = 3, and 24101 + 24105 is 3
  // + 4 = 7. Different addends make a mix-up of the pairs visible.
  h.mode.value24100 = 1;
  h.mode.value24104 = 2;
  h.mode.value24101 = 3;
  h.mode.value24105 = 4;
  h.mode.value24102 = 0x0506;
  h.mode.value24103 = 0x0708;
  // Becomes the second byte of US (1, 3); without the option that byte is 0, as a later test
  // shows.
  h.Option(7, 3);
  h.desc.flags2 |= 1u << 4;
  EXPECT_EQ(JobStart(h), RemoteBlock(std::string(kPm) +
                               " 50 50 03 00 00 03 01"              // PP (12240, 12241)
                               " 53 4E 01 00 00"                    // SN short
                               " 53 4E 04 00 00 05 AA BB"           // the main block
                               " 41 46 07 00 00 03 07 06 05 08 07"  // AF (7)
                               " 4D 49 04 00 00 01 0A 0B"           // MI
                               " 55 53 03 00 00 00 01"              // US (0, 1): flags2 bit 4
                               " 55 53 03 00 00 01 03"              // US (1, Value7)
                               " 55 53 03 00 00 02 01"));           // US (2, mode word 3 bit 7)
}

TEST(JobStartCommandsTest, SettingsWithoutBlocks) {
  WriterHarness h;
  h.mode.modeWord1 = 1u << 0;
  // Bit 10 asks for DP, bit 11 for the SN commands 6, 7 and 9, and bit 12 for FP. Each of them
  // then depends on the description set below.
  h.mode.modeWord2 = (1u << 11) | (1u << 10) | (1u << 12);
  h.desc.outputResX = 1440;
  h.desc.flags2 |= (1u << 12) | (1u << 13) | (1u << 16);
  EXPECT_EQ(JobStart(h), RemoteBlock(std::string(kPm) +
                               " 44 50 02 00 00 01"    // DP 1: flags2 bit 12
                               " 53 4E 03 00 00 06 01"  // SN (6, above 720)
                               " 53 4E 03 00 00 07 02"  // SN (7, bits 12 and 13)
                               " 53 4E 03 00 00 09 01"  // SN (9, flags2 bit 16)
                               " 46 50 03 00 00 B0 FF"));  // FP: area flags without value 12210
}

TEST(JobStartCommandsTest, SingleCommands) {
  static const uint8_t raw[] = {0x52, 0x41, 0x57};
  // Static for the same reason as the key texts: the edit functions take its address without a
  // capture.
  static const RawCommandBlock rawBlock{raw, 3, 0};
  static const RawCommandBlock negativeRaw{raw, -3, 0};
  struct Row {
    const char* name;
    uint16_t modeWord1, modeWord2;
    int32_t modeWord3;
    // Receives h.desc and h separately although the first is part of the second; rows that touch
    // only one of them leave the other parameter unnamed.
    void (*edit)(JobDesc&, WriterHarness&);
    std::string inside;
  } rows[] = {
      {"MI", 0, 0, 1 << 15,
       [](JobDesc&, WriterHarness& h) {
         // With mode word 3 bit 15 MI comes before PM, whereas the block settings send it after
         // PM. The order in the expected string is part of the test.
         h.mode.value10002 = 1;
         h.mode.value20000 = 2;
       },
       std::string("4D 49 04 00 00 01 01 02 ") + kPm},
      {"DP 2 from flags2 bit 22", 0, 1u << 10, 0, [](JobDesc& d, WriterHarness&) { d.flags2 |= 1u << 22; },
       std::string(kPm) + " 44 50 02 00 00 02"},
      {"DP 0 with mode word 3 bit 11", 0, 1u << 10, 1 << 11, nullptr, std::string(kPm) + " 44 50 02 00 00 00"},
      {"DP 0 with mode word 3 bit 12", 0, 1u << 10, 1 << 12, nullptr, std::string(kPm) + " 44 50 02 00 00 00"},
      {"no DP otherwise", 0, 1u << 10, 0, nullptr, kPm},
      {"DN with the copies", 0, 1u << 15, 0, [](JobDesc& d, WriterHarness&) { d.copies = 3; },
       std::string(kPm) + " 44 4E 05 00 00 03 00 00 00"},
      {"PN, CB, IR", 1u << 3, (1u << 6) | (1u << 3), 0, nullptr,
       std::string(kPm) + " 50 4E 02 00 00 01 43 42 02 00 00 00 49 52 02 00 00 03"},
      {"US list", 0, 0, 0,
       [](JobDesc&, WriterHarness& h) {
         // The two entries are sent in list order, and no mode word bit is needed for them.
         h.mode.us[0] = {4, 5};
         h.mode.us[1] = {6, 7};
       },
       std::string(kPm) + " 55 53 03 00 00 04 05 55 53 03 00 00 06 07"},
      {"NS", 1u << 4, 0, 0, [](JobDesc& d, WriterHarness&) { d.mediaCode = 2; },
       std::string(kPm) + " 4E 53 02 00 00 01"},
      {"EX 5 and FP", (1u << 5) | (1u << 14), 0, 0,
       [](JobDesc& d, WriterHarness& h) {
         // Bit 26 makes the last byte of EX 5 a 2; the continuous row further down gets 1. The FP
         // value keeps its high byte first: 0x1234 is sent as 12 34.
         d.flags2 |= 1u << 26;
         h.mode.value12210and12211 = 0x1234;
       },
       std::string(kPm) + " 45 58 06 00 00 00 00 00 05 02 46 50 03 00 00 12 34"},
      {"EX 26", 0, 0, 0,
       [](JobDesc&, WriterHarness& h) {
         // The field has eight bytes whatever the count is, with zeros after the two that are set:
         // 5 + 8 = 13 is the length 0D.
         h.mode.optionByteCount = 2;
         h.mode.optionBytes[0] = 7;
         h.mode.optionBytes[1] = 8;
       },
       std::string(kPm) + " 45 58 0D 00 00 00 00 00 1A 07 08 00 00 00 00 00 00"},
      {"EX 26 count above 8 sends none", 0, 0, 0, [](JobDesc&, WriterHarness& h) { h.mode.optionByteCount = 9; },
       kPm},
      {"DR list", 0, 1u << 8, 0,
       [](JobDesc&, WriterHarness& h) {
         // The three entries take different paths. Type 0 with Value2 at 2 sends 205 (CD), 200
         // above its table value; type 1 with Value6 at 10 sends 5 + 10 = 15 (0F); type 64 sends
         // its 5 unchanged.
         h.mode.dr[0] = {0, 5};
         h.mode.dr[1] = {1, 5};
         h.mode.dr[2] = {64, 5};
         h.Option(2, 2);
         h.Option(6, 10);
       },
       std::string(kPm) + " 44 52 04 00 00 00 CD 00 44 52 04 00 00 01 0F 00 44 52 04 00 00 40 05 00"},
      {"IK, EX 20, AC, PH, PP", (1u << 15) | (1u << 5), 1u << 9, 0,
       [](JobDesc& d, WriterHarness& h) {
         // The row also sets mode word 1 bit 15, so PM is missing and EX 5 opens the block.
         d.flags2 |= (1u << 6) | (1u << 0) | (1u << 11);
         h.mode.value10003 = 4;
         d.mediaType = 258;
       },
       "45 58 06 00 00 00 00 00 05 01"  // EX 5: continuous
       " 49 4B 02 00 00 01"             // IK: mode word 2 bit 9
       " 45 58 06 00 00 00 00 00 14 01"
       " 41 43 02 00 00 02 41 43 02 00 00 41"
       " 50 48 02 00 00 04"
       " 50 50 03 00 00 01 FF"},
      {"PH from Value3, IK from value 12102", 1u << 15, 0, 0,
       [](JobDesc&, WriterHarness& h) {
         // The two values are narrowed in different ways: Value3 is limited to 255, so 300 becomes
         // FF and not its low byte 2C, while 0x107 in value 12102 is cut to 07.
         h.Option(3, 300);
         h.mode.value12102 = 0x107;
       },
       "49 4B 02 00 00 07 50 48 02 00 00 FF 50 50 03 00 00 02 01"},
      {"PC and MT", 1u << 8, 0, 0, [](JobDesc&, WriterHarness& h) { h.mode.value10004 = 9; },
       std::string(kPm) + " 50 43 02 00 00 00 4D 54 03 00 00 00 09 50 50 03 00 00 02 01"
                            " 4D 53 08 00 00 00 FF FF 20 03 E8 03"},
      {"PC from flags2 bit 3", 0, 0, 1 << 5, [](JobDesc& d, WriterHarness&) { d.flags2 |= 1u << 3; },
       std::string(kPm) + " 50 43 02 00 00 01 50 50 03 00 00 02 01"},
      {"EX 23", 0, 0, 1 << 4, [](JobDesc& d, WriterHarness&) { d.option160 = 2; },
       std::string(kPm) + " 45 58 06 00 00 00 00 00 17 02"},
      {"MS halved at 720", 1u << 9, 0, 0,
       [](JobDesc& d, WriterHarness&) {
         // Half of the harness paper of 800 x 1000, which other rows show as 20 03 E8 03: 400 is
         // 90 01 and 500 is F4 01.
         d.imageResX = 720;
         d.paperSize = 293;
       },
       std::string(kPm) + " 4D 53 08 00 00 00 08 01 90 01 F4 01"},
      {"MS doubled at 180", 1u << 9, 0, 0,
       [](JobDesc& d, WriterHarness&) {
         // Twice the same paper: 1600 is 40 06 and 2000 is D0 07. Size 999 is not in the paper
         // table, so the code is FF FF.
         d.imageResX = 180;
         d.paperSize = 999;
       },
       std::string(kPm) + " 4D 53 08 00 00 00 FF FF 40 06 D0 07"},
      // The paper size is cut to the command's 16-bit words before it is
      // halved: 0x12345 is 0x2345, half 0x11A2; -2 is 0xFFFE, half 0x7FFF.
      {"MS halves the 16-bit words", 1u << 9, 0, 0,
       [](JobDesc& d, WriterHarness&) {
         d.imageResX = 720;
         d.paperSize = 999;
         d.paperWidth = 0x12345;
         d.paperLength = -2;
       },
       std::string(kPm) + " 4D 53 08 00 00 00 FF FF A2 11 FF 7F"},
      {"MS doubles within the 16-bit words", 1u << 9, 0, 0,
       [](JobDesc& d, WriterHarness&) {
         // Doubling wraps at 16 bits: 0x18001 is cut to 0x8001 and doubled to 0x10002, of which
         // 0x0002 remains. 0x7FFF becomes 0xFFFE and just fits.
         d.imageResX = 180;
         d.paperSize = 999;
         d.paperWidth = 0x18001;
         d.paperLength = 0x7FFF;
       },
       std::string(kPm) + " 4D 53 08 00 00 00 FF FF 02 00 FE FF"},
      {"CS", 0, 0, 0,
       [](JobDesc& d, WriterHarness&) {
         // The CS byte is 0 although copies is 2. The DN row is the one that sends the copies, as
         // a 32-bit number.
         d.flags2 |= 1u << 2;
         d.copies = 2;
       },
       std::string(kPm) + " 43 53 02 00 00 00"},
      {"raw commands", 0, 0, 0, [](JobDesc& d, WriterHarness&) { d.rawCommands = &rawBlock; },
       std::string(kPm) + " 52 41 57"},
      {"raw commands of negative length", 0, 0, 0,
       [](JobDesc& d, WriterHarness&) { d.rawCommands = &negativeRaw; }, kPm},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    WriterHarness h;
    h.mode.modeWord1 = r.modeWord1;
    h.mode.modeWord2 = r.modeWord2;
    h.mode.modeWord3 = r.modeWord3;
    // Runs after the mode words are set, so an edit may still change them.
    if (r.edit) r.edit(h.desc, h);
    EXPECT_EQ(JobStart(h), RemoteBlock(r.inside));
  }
}

// Mode word 3 bit 11 without bit 12: the short SN and the settings, but
// neither the parameter block, its AF command nor the PP of bit 16; and
// none of the SN commands that mode word 2 asks for otherwise.
TEST(JobStartCommandsTest, ModeWord3Bit11WithoutBit12) {
  WriterHarness h;
  h.mode.modeWord1 = 1u << 0;
  h.mode.modeWord2 = (1u << 11) | (1u << 12);
  // Bits 16 and 3 would ask for PP and AF; they are set here to show that bit 11 without bit 12
  // holds both back.
  h.mode.modeWord3 = (1 << 11) | (1 << 16) | (1 << 3);
  h.mode.mediaPairId = 3;
  h.mode.mediaPairVariant = 1;
  h.mode.value10002 = 0x0A;
  h.mode.value20000 = 0x0B;
  h.mode.blockLength = 2;
  // The block and value 24000 get contents that are not zero, so a command sent by mistake would
  // stand out in the output.
  h.mode.mainBlock[0] = 0xAA;
  h.mode.mainBlock[1] = 0xBB;
  h.mode.value24000 = 1;
  // Bit 16 makes the first US value 2, where bit 4 gave 1 in the block settings test. It would
  // also bring SN 9 if mode word 2 bit 11 still counted.
  h.desc.flags2 |= (1u << 16) | (1u << 25);
  EXPECT_EQ(JobStart(h), RemoteBlock(std::string(kPm) +
                               " 53 4E 01 00 00"           // SN short
                               " 4D 49 04 00 00 01 0A 0B"  // MI
                               " 55 53 03 00 00 00 02"     // US (0, 2): flags2 bit 16
                               " 55 53 03 00 00 01 00"     // US (1, 0): no Value7
                               " 55 53 03 00 00 02 01"     // US (2, 1): flags2 bit 25
                               " 46 50 03 00 00 B0 FF"));  // FP of mode word 2 bit 12
}

// With both AF bits of mode word 3, bit 3 (AF 6) wins.
TEST(JobStartCommandsTest, AfSixWinsOverAfSeven) {
  WriterHarness h;
  h.mode.modeWord1 = 1u << 0;
  h.mode.modeWord2 = 1u << 14;
  h.mode.modeWord3 = (1 << 3) | (1 << 6);
  h.mode.blockMode = 3;
  // With a count of -1 the main block is sent once and the alternate blocks are left alone.
  h.mode.blockCount = -1;
  h.mode.blockLength = 1;
  h.mode.mainBlock[0] = 0x5A;
  // The AF sum is 1 + 2 = 3.
  h.mode.value24000 = 1;
  h.mode.value24003 = 2;
  h.mode.value24001 = 0x0304;
  h.mode.value24002 = 0x0506;
  // These feed only the AF command that must lose. Had it been sent, its first sum would be 18 and
  // its length 7, so the two cannot be confused.
  h.mode.value24100 = 9;
  h.mode.value24104 = 9;
  EXPECT_EQ(JobStart(h), RemoteBlock(std::string(kPm) +
                               " 53 4E 03 00 00 03 5A"              // the main block
                               " 41 46 06 00 00 03 04 03 06 05"));  // AF (6)
}

// Every row of the paper table, through the MS command, and sizes outside it.
TEST(JobStartCommandsTest, PaperCodes) {
  // The last row guards the comparison over the full 32 bits: the low word of 0x10008 is 8, which
  // has code 01 00, yet the size counts as unknown. Sizes outside the table give FF FF.
  struct Row {
    int32_t paperSize;
    const char* code;
  } rows[] = {{1, "08 00"},    {5, "0A 00"},    {7, "1C 00"},    {8, "01 00"},    {9, "03 00"},
              {11, "05 00"},   {12, "02 00"},   {13, "04 00"},   {20, "23 00"},   {27, "27 00"},
              {28, "2A 00"},   {31, "2B 00"},   {258, "20 00"},  {260, "0C 00"},  {262, "2D 00"},
              {263, "06 00"},  {264, "07 00"},  {266, "09 00"},  {267, "2F 00"},  {268, "30 00"},
              {269, "33 00"},  {270, "34 00"},  {288, "03 01"},  {292, "04 01"},  {293, "08 01"},
              {0, "FF FF"},    {2, "FF FF"},    {259, "FF FF"},  {294, "FF FF"},  {-1, "FF FF"},
              {0x10008, "FF FF"}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.paperSize);
    WriterHarness h;
    h.mode.modeWord1 = 1u << 9;
    h.desc.paperSize = r.paperSize;
    // The paper measures stay at 800 and 1000 in each row, so only the code differs.
    EXPECT_EQ(JobStart(h), RemoteBlock(std::string(kPm) + " 4D 53 08 00 00 00 " + r.code + " 20 03 E8 03"));
  }
}

TEST(JobStartCommandsTest, MediaPairs) {
  // Media types are compared whole: 264 has 8 as its low byte but gets the default pair 02 01, not
  // the 03 01 of type 8. Type 0 gets the same default.
  struct Row {
    int32_t mediaType;
    const char* pp;
  } rows[] = {{1, "01 01"},   {2, "01 02"},   {7, "01 FF"},   {259, "01 FF"}, {8, "03 01"},
              {261, "03 01"}, {515, "03 01"}, {531, "03 01"}, {264, "02 01"}, {0, "02 01"}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.mediaType);
    WriterHarness h;
    // Bit 9 alone sends PP after PM. With mode word 1 bit 15 the same command closes the tail
    // instead.
    h.mode.modeWord3 = 1 << 9;
    h.desc.mediaType = r.mediaType;
    EXPECT_EQ(JobStart(h), RemoteBlock(std::string(kPm) + " 50 50 03 00 00 " + r.pp));
  }
}

}  // namespace
}  // namespace chromel
