// The start ids after 21000: the long command forms and the block modes,
// with the SN parameter blocks they fill.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>

#include "render/backend/core/job_error.h"
#include "render/backend/settings/print_mode_settings.h"
#include "testing/harness/chromel/profile_resources.h"
#include "testing/fixtures/selection_tables/profiles.h"

namespace chromel {
namespace {

using testing_support::ProfileResources;
using testing_support::StandardJob;

// A 100-byte block of 0xFF with `bytes` set and, when `length` is not 0, the
// 16-bit sum of its first length - 2 bytes at length - 2.
std::vector<uint8_t> Expected(const std::map<int, int>& bytes, int length) {
  // Bytes that are not listed stay 0xFF and still count in the sum, so a stray write below length
  // - 2 also changes the expected checksum.
  std::vector<uint8_t> block(kParameterBlockBytes, 0xFF);
  for (const auto& [position, value] : bytes) block[static_cast<size_t>(position)] = static_cast<uint8_t>(value);
  if (length) {
    unsigned sum = 0;
    for (int i = 0; i < length - 2; ++i) sum += block[static_cast<size_t>(i)];
    // The low byte of the sum comes first, and anything above 16 bits is dropped.
    block[static_cast<size_t>(length - 2)] = static_cast<uint8_t>(sum);
    block[static_cast<size_t>(length - 1)] = static_cast<uint8_t>(sum >> 8);
  }
  return block;
}

// Turns the raw array into a vector, so that EXPECT_EQ compares the contents of all bytes.
std::vector<uint8_t> Bytes(const uint8_t (&block)[kParameterBlockBytes]) {
  return std::vector<uint8_t>(block, block + kParameterBlockBytes);
}

// The state of a block that no start has written to; it shows that a mode left the other blocks
// alone.
const std::vector<uint8_t> kUntouched(kParameterBlockBytes, 0xFF);

// The constructor runs the whole chain of starts, so the test only reads the results. 0x1808 has
// bits 12, 11 and 3 set: bit 12 fills the single block and bit 3 leads to 27000.
TEST(LongFormProfile, BlocksOfModeWord3) {
  ProfileResources profile(fixtures::AddLongFormProfile);
  PrintModeSettings settings(StandardJob(), profile.finder());
  const PrintModeValues& v = settings.values();
  EXPECT_EQ(v.modeWord3, 0x1808);
  EXPECT_EQ(v.value20000, 1);
  EXPECT_EQ(v.value20003, 3);  // from 25000: 25060 did not run
  EXPECT_EQ(v.value20001, 1);
  EXPECT_EQ(v.value20002, 2);
  EXPECT_EQ(v.blockMode, 1);
  EXPECT_EQ(v.blockLength, 24);
  EXPECT_EQ(v.blockOption, 3);
  // The checksum for length 24 sits at bytes 22 and 23. Block mode 1 adds no flag bytes here,
  // because bit 14 of modeWord2 is clear; byte 8 therefore stays 0xFF.
  EXPECT_EQ(Bytes(v.mainBlock), Expected({{0, 0x34}, {1, 0x12}, {10, 0x56}, {5, 0x9A}, {6, 0x18}}, 24));
  EXPECT_EQ(Bytes(v.alternateBlocks[0]), kUntouched);
  EXPECT_EQ(v.value24000, 1);
  EXPECT_EQ(v.value24001, 0x0203);
  EXPECT_EQ(v.value24002, 4);
  EXPECT_EQ(v.value24003, 5);
  EXPECT_EQ(v.value24100, 0);  // 27500 not used
}

// Each row changes one field of the standard job and builds new settings from the same profile.
// The two value columns count only for rows that build.
TEST(LongFormProfile, Cases) {
  ProfileResources profile(fixtures::AddLongFormProfile);
  struct Case {
    const char* name;
    std::function<void(JobDesc&)> change;
    bool builds;
    int32_t value20003;
    int32_t blockOption;
  };
  const Case cases[] = {
      {"1 bit: 25060 gives value 20003", [](JobDesc& d) { d.bitsPerDot = 1; }, true, 63, 3},
      {"flags2 bit 21: block option 0", [](JobDesc& d) { d.flags2 |= 1u << 21; }, true, 3, 0},
      {"flags2 bit 24: block option 1", [](JobDesc& d) { d.flags2 |= 1u << 24; }, true, 3, 1},
      {"medium 2 has no value 10002", [](JobDesc& d) { d.mediaCode = 2; }, false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    JobDesc desc = StandardJob();
    c.change(desc);
    try {
      PrintModeSettings settings(desc, profile.finder());
      // Reached only when the constructor did not throw, so a row that should fail is caught here;
      // the catch branch covers the opposite case.
      EXPECT_TRUE(c.builds);
      EXPECT_EQ(settings.values().value20003, c.value20003);
      EXPECT_EQ(settings.values().blockOption, c.blockOption);
    } catch (const TextException& e) {
      EXPECT_FALSE(c.builds);
      EXPECT_STREQ(e.text(), kLoadResourceException);
    }
  }
}

// Which starts after 25000 run depends on mode word 3: bit 11 alone stops
// after 25000; of the two option starts, 27000 (bit 3) wins over 27500 (bit
// 6) when both bits are set.
TEST(LongFormProfile, StartsByModeWord3) {
  struct Case {
    const char* name;
    // These are the two low bytes of modeWord3. 0x18 and 0x48 give 0x1848, which is bits 12, 11, 6
    // and 3; 0x08 and 0x08 give 0x0808, with bit 12 clear.
    int32_t value11008, value11009;
    int32_t value20001;
    bool blockFilled;
    int32_t value24000, value24100;
  };
  const Case cases[] = {
      {"bit 11 without bit 12 stops after 25000", 0x08, 0x08, -1, false, 0, 0},
      {"bits 3 and 6: 27000", 0x18, 0x48, 1, true, 1, 0},
      {"bit 6 alone: 27500", 0x18, 0x40, 1, true, 0, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The profile is made anew for each case, so the chains changed below do not carry over to the
    // next one.
    ProfileResources profile(fixtures::AddLongFormProfile);
    profile.selection().Chain(20500, {{11000, 0}, {11001, 1}, {11002, 0x10}, {11003, 0x02}, {11004, 0}, {11005, 0},
                                      {11006, 0}, {11007, 0}, {11008, c.value11008}, {11009, c.value11009}});
    // The value 7 makes a run of 27500 visible: value24100 is 0 when that start is not used.
    profile.selection().Chain(27500, {{24100, 7}});
    profile.Install();
    PrintModeSettings settings(StandardJob(), profile.finder());
    const PrintModeValues& v = settings.values();
    EXPECT_EQ(v.value20000, 1);
    EXPECT_EQ(v.value20001, c.value20001);
    // Checks only whether something was written; BlocksOfModeWord3 covers the exact bytes.
    EXPECT_EQ(Bytes(v.mainBlock) != kUntouched, c.blockFilled);
    EXPECT_EQ(v.value24000, c.value24000);
    EXPECT_EQ(v.value24100, c.value24100);
  }
}

// The 21000 list holds the four required ids and a block length but no 12600, which is the item
// that sets the block mode. Handle21000 accepts such a list, so the exception comes from a later
// check on the mode.
TEST(LongFormProfile, BlockModeMinusOneFails) {
  ProfileResources profile(fixtures::AddLongFormProfile);
  profile.selection().Chain(21000, {{12000, 1}, {12001, 2}, {12002, 3}, {12003, 4}, {12601, 24}});
  profile.Install();
  EXPECT_THROW(PrintModeSettings(StandardJob(), profile.finder()), TextException);
}

// One job and the three blocks it should leave. An empty failure text means that the settings must
// build; for the refused rows the expected blocks and counts are not looked at.
struct BlockCase {
  const char* name;
  int32_t key12;
  int32_t mediaType;
  uint32_t flags2;  // besides bit 31
  const char* failure;
  std::vector<uint8_t> main;
  std::vector<uint8_t> alternate0;
  std::vector<uint8_t> alternate1;
  int32_t blockCount;
  int32_t value24000;
};

// Runs the block modes from start to end, with bit 14 of modeWord2 set. In these rows key12 picks
// the block mode or, for 9 and 10, a block length that must be refused.
TEST(BlockModeProfile, Cases) {
  ProfileResources profile(fixtures::AddBlockModeProfile);
  const uint32_t b4 = 1u << 4, b12 = 1u << 12, b13 = 1u << 13, b16 = 1u << 16, b21 = 1u << 21, b22 = 1u << 22,
                 b24 = 1u << 24, b25 = 1u << 25;
  // In mode 0 the second half starts at byte 20, so its flag bytes 6 and 8 land at 26 and 28. The
  // other modes use length 30, which puts the checksum at 28 and 29. In the mode 5 row bit 24
  // makes byte 10 equal 1 and bit 25 makes byte 11 equal 1.
  const std::vector<BlockCase> cases = {
      {"mode 0: both halves, no checksum", 0, 1, 0, "",
       Expected({{0, 0xA0}, {1, 0xA1}, {2, 0x11}, {3, 0x11}, {6, 0}, {8, 0},
                 {20, 0xB0}, {21, 0xB1}, {22, 0x22}, {23, 0x22}, {26, 0}, {28, 0}}, 0),
       kUntouched, kUntouched, -1, 0},
      {"mode 0 with flags2 bits 12, 13 and 4", 0, 1, b12 | b13 | b4, "",
       Expected({{0, 0xA0}, {1, 0xA1}, {2, 0x11}, {3, 0x11}, {6, 2}, {8, 1},
                 {20, 0xB0}, {21, 0xB1}, {22, 0x22}, {23, 0x22}, {26, 2}, {28, 1}}, 0),
       kUntouched, kUntouched, -1, 0},
      {"mode 8: alternate block 0", 8, 1, 0, "", kUntouched,
       Expected({{0, 0xB0}, {1, 0xB1}, {2, 0x22}, {3, 0x22}, {6, 0}, {8, 0}, {10, 5}, {11, 0}}, 30), kUntouched,
       1, 9},
      {"mode 8 for media type 7: two blocks", 8, 7, b12, "", kUntouched,
       Expected({{0, 0xB0}, {1, 0xB1}, {2, 0x22}, {3, 0x22}, {6, 1}, {8, 0}, {10, 5}, {11, 0}}, 30),
       Expected({{0, 0xC0}, {1, 0xC1}, {2, 0x33}, {3, 0x33}, {6, 1}, {8, 0}, {10, 5}, {11, 0}}, 30), 2, 9},
      {"mode 8 with bit 22 and bit 16", 8, 1, b22 | b16, "", kUntouched,
       Expected({{0, 0xB0}, {1, 0xB1}, {2, 0x22}, {3, 0x22}, {6, 3}, {8, 3}, {10, 5}, {11, 0}}, 30), kUntouched,
       1, 9},
      {"mode 8 with bit 21: option 0", 8, 1, b21, "", kUntouched,
       Expected({{0, 0xB0}, {1, 0xB1}, {2, 0x22}, {3, 0x22}, {6, 0}, {8, 0}, {10, 0}, {11, 0}}, 30), kUntouched,
       1, 9},
      {"mode 5: main block with byte 11 from bit 25", 5, 1, b25 | b24, "",
       Expected({{0, 0xB0}, {1, 0xB1}, {2, 0x22}, {3, 0x22}, {6, 0}, {8, 0}, {10, 1}, {11, 1}}, 30), kUntouched,
       kUntouched, -1, 9},
      {"mode 3: bytes 6 and 8", 3, 1, b12 | b4, "",
       Expected({{0, 0xB0}, {1, 0xB1}, {2, 0x22}, {3, 0x22}, {6, 1}, {8, 1}}, 30), kUntouched, kUntouched, -1, 9},
      {"mode 3 ignores bit 22 in byte 6", 3, 1, b22, "",
       Expected({{0, 0xB0}, {1, 0xB1}, {2, 0x22}, {3, 0x22}, {6, 0}, {8, 0}}, 30), kUntouched, kUntouched, -1, 9},
      {"length 120 is refused", 9, 1, 0, kLoadResourceException, {}, {}, {}, 0, 0},
      {"length 1 is refused", 10, 1, 0, kLoadResourceException, {}, {}, {}, 0, 0},
  };
  for (const BlockCase& c : cases) {
    SCOPED_TRACE(c.name);
    JobDesc desc = StandardJob();
    desc.key12 = c.key12;
    desc.mediaType = c.mediaType;
    // The bits are added to those of the standard job, so its own flags stay set.
    desc.flags2 |= c.flags2;
    try {
      PrintModeSettings settings(desc, profile.finder());
      // A row that should be refused but builds fails here, since its failure text is not empty.
      EXPECT_STREQ(c.failure, "");
      const PrintModeValues& v = settings.values();
      EXPECT_EQ(Bytes(v.mainBlock), c.main);
      EXPECT_EQ(Bytes(v.alternateBlocks[0]), c.alternate0);
      EXPECT_EQ(Bytes(v.alternateBlocks[1]), c.alternate1);
      EXPECT_EQ(v.blockCount, c.blockCount);
      EXPECT_EQ(v.value24000, c.value24000);
      EXPECT_EQ(v.value20003, 63);  // 25000 gave none: 25060 ran
      EXPECT_EQ(v.modeWord2, 0x4000);
    } catch (const TextException& e) {
      // This also catches an unexpected exception in a row that should build: its text would have
      // to equal the empty string.
      EXPECT_STREQ(e.text(), c.failure);
    }
  }
}

// Block mode -1 is not an error in this profile, unlike in BlockModeMinusOneFails. The first mode
// word drops from 0x0100 to 0x00FF, so the decrease borrows across the byte boundary, and with bit
// 14 cleared the block starts are no longer needed.
TEST(BlockModeProfile, ModeMinusOneFallsBackToTheSingleBlockMode) {
  ProfileResources profile(fixtures::AddBlockModeProfile);
  JobDesc desc = StandardJob();
  desc.key12 = 1;
  PrintModeSettings settings(desc, profile.finder());
  const PrintModeValues& v = settings.values();
  EXPECT_EQ(v.modeWord1, 0x00FF);  // decreased by one
  EXPECT_EQ(v.modeWord2, 0x0000);  // bit 14 cleared
  EXPECT_EQ(v.value20000, -1);     // no block start ran
  EXPECT_EQ(Bytes(v.mainBlock), kUntouched);
}

// Key 5 is the media type up to 25000 and the pass selector from 25020 on;
// block mode 8 for media type 7 leaves the selector at 2.
TEST(BlockModeProfile, KeyFiveIsThePassSelectorFrom25020On) {
  ProfileResources profile(fixtures::AddBlockModeProfile);
  JobDesc desc = StandardJob();
  desc.key12 = 8;
  desc.mediaType = 7;
  PrintModeSettings settings(desc, profile.finder());
  // The media type is 7 and the selector 2, so the value of key 5 tells which of the two sources
  // BuildKeys used.
  ASSERT_EQ(settings.values().passSelector, 2);
  const struct {
    uint16_t startId;
    uint16_t key5;
  } cases[] = {{21000, 7}, {25000, 7}, {25020, 2}, {25040, 2}, {25060, 2}, {26000, 2}, {27000, 2}, {27500, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.startId);
    // A new record for each start, so a key left by the previous one cannot satisfy the check.
    KeyRecord keys;
    ASSERT_TRUE(settings.BuildKeys(c.startId, keys));
    EXPECT_EQ(keys.Get(5), c.key5);
  }
}

// Both halves need their own run of the block start. The list below gives modeWord2 0x4000, bit
// 14, and modeWord3 0x0008, which has neither bit 11 nor bit 12 and so does not clash with it in
// HandleMode.
TEST(BlockModeProfile, ModeZeroPassesBlockHalfAsKeyZero) {
  ProfileResources profile(fixtures::AddBlockModeProfile);
  JobDesc desc = StandardJob();
  desc.key12 = 0;
  desc.flags1 = 1u << 7;  // blockHalf would default to 2; mode 0 sets 0 and then 1
  profile.selection().Chain(20540, {{11000, 0}, {11001, 1}, {11002, 0x01}, {11003, 0x00}, {11004, 0x40},
                                    {11005, 0}, {11006, 0}, {11007, 0}, {11008, 0}, {11009, 0x08}});
  profile.Install();
  PrintModeSettings settings(desc, profile.finder());
  EXPECT_EQ(settings.values().blockHalf, 1);
  // 0xB0 at byte 20 comes from the list chosen with key 0 equal to 1, placed with the base of the
  // second half.
  EXPECT_EQ(settings.values().mainBlock[20], 0xB0);
}

}  // namespace
}  // namespace chromel
