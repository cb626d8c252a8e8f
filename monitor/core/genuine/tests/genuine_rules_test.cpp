// The maintenance boxes' flags, the detail buffer and the genuine byte's
// decision, by tables.
#include <gtest/gtest.h>

#include <cstring>

#include "monitor/core/genuine/genuine_rules.h"

namespace pellark {
namespace {

// The rows cover bits from the low byte, the high byte and both, then a mask that hides a bit (5
// with mask 3 leaves 1), bits above the three boxes (0xF8), and a mask wider than 7, which is cut
// down to it.
TEST(GenuineRules, MainteFlagsFromWordAndMask) {
  struct Row {
    uint32_t word, mask;
    int32_t flags[3];
  } rows[] = {
      {0x0100, 7, {1, 0, 0}}, {0x0005, 3, {1, 0, 0}}, {0x0007, 7, {1, 1, 1}}, {0x0402, 7, {0, 1, 1}},
      {0x0000, 7, {0, 0, 0}}, {0x00F8, 7, {0, 0, 0}}, {0x0007, 0, {0, 0, 0}}, {0xFFFFFFFFu, 0xFF, {1, 1, 1}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.word);
    // Starting at 9 makes a flag that was neither cleared nor set show up.
    int32_t flags[3] = {9, 9, 9};
    CheckMainteGenuineErr(r.word, r.mask, flags, sizeof(flags));
    EXPECT_EQ(flags[0], r.flags[0]);
    EXPECT_EQ(flags[1], r.flags[1]);
    EXPECT_EQ(flags[2], r.flags[2]);
  }
}

// Sizes that are no multiple of four matter here: 7 bytes hold one whole flag, and bytes 4 to 6
// are cleared but get no flag.
TEST(GenuineRules, MainteFlagsOnlyWhatFits) {
  struct Row {
    size_t bytes;
    int written;
  } rows[] = {{0, 0}, {3, 0}, {4, 1}, {7, 1}, {8, 2}, {12, 3}, {20, 3}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.bytes);
    // Six flags, 24 bytes, leave room to watch for writes past the largest size tried, 20.
    int32_t flags[6];
    std::memset(flags, 0x5A, sizeof(flags));
    CheckMainteGenuineErr(0x0007, 7, flags, r.bytes);
    const auto* bytes = reinterpret_cast<const uint8_t*>(flags);
    for (size_t i = 0; i < sizeof(flags); ++i) {
      if (i < static_cast<size_t>(r.written) * 4) {
        // Word 7 sets each flag that fits to 1, stored low byte first as 1, 0, 0, 0.
        EXPECT_EQ(bytes[i], i % 4 == 0 ? 1 : 0) << i;
      } else if (i < r.bytes) {
        EXPECT_EQ(bytes[i], 0) << i;  // cleared
      } else {
        EXPECT_EQ(bytes[i], 0x5A) << i;  // beyond the given size
      }
    }
  }
  // Without a flag array the size is ignored and only the folded bits come back: 0x0100 gives 1.
  EXPECT_EQ(CheckMainteGenuineErr(0x0100, 7, nullptr, 12), 1u);
}

TEST(GenuineRules, DetailBufferPointsAtItsOwnEntries) {
  GenuineSlot slots[kRecordSlots];
  for (int k = 0; k < kRecordSlots; ++k) {
    // The high byte 0x12 must be dropped, which is why m1 is expected to equal k alone.
    slots[k].inkCode = static_cast<uint16_t>(0x1200 + k);
    slots[k].colourByte = static_cast<uint8_t>(k * 3);
    slots[k].logoError = k == 4;
  }
  GenuineDetail detail;
  // The fill pattern tells bytes the function leaves alone from those it sets to zero.
  std::memset(&detail, 0xCC, sizeof(detail));
  FillGenuineDetail(detail, slots);
  EXPECT_EQ(detail.count, 9u);
  EXPECT_EQ(detail.entries, &detail.entry[0]);
  // The distance in bytes pins the entries to the published offset, which the pointer comparison
  // above cannot do.
  EXPECT_EQ(reinterpret_cast<const uint8_t*>(detail.entries) - reinterpret_cast<const uint8_t*>(&detail),
            static_cast<ptrdiff_t>(kGenuineDetailEntriesOffset));
  for (int k = 0; k < kRecordSlots; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(detail.entry[k].m1, k);
    EXPECT_EQ(detail.entry[k].m2, k * 3);
    EXPECT_EQ(detail.entry[k].unused2[0], 0xCC);
    EXPECT_EQ(detail.entry[k].LogoError, k == 4 ? 1u : 0u);
  }
}

// Several rows carry contradicting inputs to fix the order of the tests: a missing second run wins
// over a set error flag, and a maintenance word of 0x0100 counts for nothing when there is no
// reply or it was not parsed.
TEST(GenuineRules, GenuineByteOfTheStatusRead) {
  struct Row {
    const char* name;
    GenuineRuns runs;
    GenuineAnswer expected;
  } rows[] = {
      {"second run failed", {-63, 0, 100, true, 0}, kGenuineUndetermined},
      {"no second run", {-1, 1, 100, true, 0x0100}, kGenuineUndetermined},
      {"a cartridge failed", {0, 1, 100, true, 0}, kGenuineNotGenuine},
      {"all genuine, boxes fine", {0, 0, 100, true, 0x0000}, kGenuineAll},
      {"all genuine, box 1 not", {0, 0, 100, true, 0x0100}, kGenuineNotGenuine},
      {"all genuine, box 3 not", {0, 0, 100, true, 0x0004}, kGenuineNotGenuine},
      {"all genuine, bits beyond the boxes", {0, 0, 100, true, 0x00F8}, kGenuineAll},
      {"all genuine, no box word", {0, 0, 100, true, kNoGenuineWord}, kGenuineAll},
      {"all genuine, no reply", {0, 0, 0, false, 0x0100}, kGenuineAll},
      {"all genuine, reply not parsed", {0, 0, 40, false, 0x0100}, kGenuineAll},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    EXPECT_EQ(DecideGenuineByte(r.runs), r.expected);
  }
}

}  // namespace
}  // namespace pellark
