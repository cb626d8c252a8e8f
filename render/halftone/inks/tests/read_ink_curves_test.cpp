/*
 * Tests ReadInkCurves over the headerless table and the block versions it accepts, and over the
 * faults it must refuse. Fixture builders make valid blocks; the refusal tests then change a few
 * bytes, cut the end off, or build from a spec with one wrong field. Blocks go through the Read
 * helper, which hands the reader a copy of exactly the block's size. Split values are computed
 * from entry and dot size, so an expected number shows which stored entry was used. The code
 * returned matters too: kBadInkCurve means the block was not recognised, kBadData that its layout
 * is at fault.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "render/halftone/inks/read_ink_curves.h"
#include "render/halftone/support/result_codes.h"
#include "testing/fixtures/ink_curves/ink_curve_block_builder.h"

namespace dithra {
namespace {

using fixtures::CurveGroupSpec;
using fixtures::CurveSlotSpec;

// A value that tells entry and dot size apart: 10 x entry + dot.
uint32_t Tagged(uint32_t entry, uint32_t dot) { return 10 * entry + dot; }
// The same idea for one-byte values, wrapped at 256: entry 5 gives 5, 45 and 85 for dots 0, 1 and
// 2.
uint32_t TaggedByte(uint32_t entry, uint32_t dot) { return (entry + 40 * dot) & 0xFF; }

// `levels` may be empty, for forms or cases without dot levels; the dot levels are then expected
// to read as 0.
CurveGroupSpec Group(uint32_t dots, std::vector<uint16_t> levels, fixtures::SplitValueFn fn) {
  CurveGroupSpec g;
  g.dotCount = dots;
  g.dotLevels = std::move(levels);
  g.value = std::move(fn);
  return g;
}

// Zero-filled, so a count or code that a test finds set was stored by the read.
std::unique_ptr<InkCurveSet> EmptySet() { return std::make_unique<InkCurveSet>(); }

// Copies the block without spare capacity, so a read past its end leaves the allocation and a
// memory checker can report it.
uint32_t Read(InkCurveSet& set, const std::vector<uint8_t>& block) {
  std::vector<uint8_t> exact(block);
  exact.shrink_to_fit();
  return ReadInkCurves(&set, exact.data(), exact.size());
}

// A valid version 5 block with two groups that differ in maximum, dot count and values. The
// refusal tests take it as a base and break one field at a time.
fixtures::SectionBlockSpec TwoGroupSections(uint8_t levelMode) {
  fixtures::SectionBlockSpec spec;
  spec.levelMode = levelMode;
  spec.descriptors = {{4080, {38, 93, 154}}, {2000, {50, 100}}};
  fixtures::SectionGroupSpec g0;
  g0.descriptor = 0;
  g0.dotCount = 3;
  // The records run backwards, so dot 0 has level 154 and dot 2 has 38. In ascending order,
  // placing by position and placing by record would give the same result.
  g0.levelRecord = {2, 1, 0};
  g0.value = [](uint32_t v, uint32_t d) { return 100 * d + v; };
  fixtures::SectionGroupSpec g1;
  g1.descriptor = 1;
  g1.dotCount = 1;
  g1.levelRecord = {1};
  g1.value = [](uint32_t v, uint32_t) { return 7 * v; };
  spec.groups = {g0, g1};
  // Each slot is code, group and tone index, where 255 stands for no tone table. Slot 1 uses tone
  // 0 and slot 3 uses tone 1; each of these tones names the same group as its slot, as the reader
  // demands.
  spec.slots = {{1, 0, 255}, {2, 0, 0}, {7, 0, 255}, {0, 1, 1}, {3, 0, 255}, {4, 0, 255}, {5, 0, 255}, {11, 0, 255}};
  spec.tones = {{0, [](uint32_t v) { return static_cast<uint16_t>(v * 200); }},
                {1, [](uint32_t v) { return static_cast<uint16_t>(65535 - v); }}};
  return spec;
}

// What a form must give after the read. Level 5 is sampled because it tells the two table sizes
// apart: it is entry 5 of 256 entries, but entry 10 of 512.
struct FormCase {
  std::string name;
  std::vector<uint8_t> block;
  int32_t slotCount;
  int32_t groupCount;
  std::vector<uint32_t> codes;   // slot codes in order
  std::vector<int32_t> groupOf;  // slot groups in order
  int32_t dotCount0;             // group 0
  uint32_t maxValue0;
  uint32_t split0[3];    // group 0, level 5, dots 0..2
  uint32_t levels0[3];   // group 0 dot levels
};

TEST(ReadInkCurves, ReadsEveryForm) {
  // In the rows below, the headerless table has zeros at level 0 because that form is recognised
  // by its leading zero bytes. The maxima follow from the range mode and shift: mode 0 with shift
  // 4 gives 255 * 16 = 4080, mode 1 with shift 2 gives 256 * 4 - 1 = 1023.
  const uint32_t a = kEveryOtherInk;
  std::vector<FormCase> cases = {
      {"headerless", fixtures::HeaderlessInkCurves([](uint32_t level, uint32_t d) { return level == 0 ? 0 : (level + 40 * d) & 0xFF; }),
       1, 1, {a}, {0}, 3, 255, {5, 45, 85}, {0, 0, 0}},
      {"v0 256 entries", fixtures::InkCurvesV0(256, Group(3, {38, 93, 154}, TaggedByte)),
       1, 1, {a}, {0}, 3, 255, {5, 45, 85}, {38, 93, 154}},
      {"v0 512 entries uses the even ones", fixtures::InkCurvesV0(512, Group(3, {1, 2, 3}, TaggedByte)),
       1, 1, {a}, {0}, 3, 255, {10, 50, 90}, {1, 2, 3}},
      {"v2", fixtures::InkCurvesV2(256, Group(3, {}, Tagged), 2, Group(1, {}, TaggedByte), 1),
       2, 2, {0, a}, {0, 1}, 1, 255, {5, 0, 0}, {0, 0, 0}},
      {"v3", fixtures::InkCurvesV3(512, 16, 4, 0, Group(3, {38, 93, 154}, Tagged)),
       1, 1, {a}, {0}, 3, 4080, {100, 101, 102}, {38, 93, 154}},
      {"v3 range mode 1", fixtures::InkCurvesV3(256, 8, 2, 1, Group(2, {9, 8}, TaggedByte)),
       1, 1, {a}, {0}, 2, 1023, {5, 45, 0}, {9, 8, 0}},
      {"v4 shared groups",
       fixtures::InkCurvesV4(512, 16, 4, 0, {{1, 0}, {2, 0}, {7, 0}, {0, 1}, {3, 0}, {4, 2}, {5, 2}, {11, 1}},
                             {Group(3, {38, 93, 154}, Tagged), Group(3, {1, 2, 3}, Tagged), Group(3, {4, 5, 6}, Tagged)}, 3),
       9, 3, {1, 2, 7, 0, 3, 4, 5, 11, a}, {0, 0, 0, 1, 0, 2, 2, 1, 0}, 3, 4080, {10 * 10, 10 * 10 + 1, 10 * 10 + 2},
       {38, 93, 154}},
      // The largest shift whose scale stays inside 32 bits; the shift is one byte.
      {"v4 shift 23",
       [] {
         // The expected maximum is 256 * 2^23 - 1 = 2147483647. One shift more would make the
         // scale 2^32, which no longer fits.
         auto b = fixtures::InkCurvesV4(256, 16, 23, 1, {{1, 0}}, {Group(3, {1, 2, 3}, Tagged)}, 1);
         // Byte 22 holds the shift. A reader that took two bytes would now see 23 + 256 = 279 and
         // refuse the block.
         b[23] = 1;
         return b;
       }(),
       2, 1, {1, a}, {0, 0}, 3, (256u << 23) - 1, {50, 51, 52}, {1, 2, 3}},
      {"v5", fixtures::InkCurvesV5(TwoGroupSections(2)),
       8, 2, {1, 2, 7, 0, 3, 4, 5, 11}, {0, 0, 0, 1, 0, 0, 0, 0}, 3, 4080, {5, 105, 205}, {154, 93, 38}},
  };
  for (const FormCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A new set per form, so values left by the previous form cannot satisfy a check.
    auto set = EmptySet();
    ASSERT_EQ(Read(*set, c.block), kOk);
    EXPECT_EQ(set->slotCount, c.slotCount);
    EXPECT_EQ(set->groupCount, c.groupCount);
    for (size_t s = 0; s < c.codes.size(); ++s) {
      SCOPED_TRACE(s);
      EXPECT_EQ(set->slots[s].code, c.codes[s]);
      EXPECT_EQ(set->slots[s].group, c.groupOf[s]);
    }
    const DotSplitGroup& g = set->groups[0];
    EXPECT_EQ(g.dotCount, c.dotCount0);
    EXPECT_EQ(g.maxValue, c.maxValue0);
    for (int d = 0; d < 3; ++d) {
      // Split columns past the dot count are not compared, since the read does not reset them. Dot
      // levels are compared for all three dots because the read starts by clearing them.
      if (d < g.dotCount) {
        EXPECT_EQ(g.split[5][d], c.split0[d]) << "dot " << d;
      }
      EXPECT_EQ(g.dotLevels[d], c.levels0[d]) << "dot " << d;
    }
  }
}

TEST(ReadInkCurves, VersionTwoKeepsBlackAndColourGroupsApart) {
  auto set = EmptySet();
  // The builder takes the colour group first and the black group second, while the set holds black
  // as group 0 and colour as group 1.
  ASSERT_EQ(Read(*set, fixtures::InkCurvesV2(512, Group(3, {}, Tagged), 2, Group(2, {}, TaggedByte), 1)), kOk);
  const DotSplitGroup& colour = set->groups[1];
  const DotSplitGroup& black = set->groups[0];
  EXPECT_EQ(colour.dotCount, 3);
  EXPECT_EQ(colour.maxValue, 65535u);
  // With 512 entries level 200 is entry 400, so the value is 4002. Two-byte values give the
  // maximum 65535 and one-byte values 255.
  EXPECT_EQ(colour.split[200][2], Tagged(400, 2));
  EXPECT_EQ(black.dotCount, 2);
  EXPECT_EQ(black.maxValue, 255u);
  EXPECT_EQ(black.split[7][1], TaggedByte(14, 1));
}

TEST(ReadInkCurves, ToneTablesStartAsTheIdentityAndSectionsReplaceThem) {
  auto set = EmptySet();
  // Spoils the tables first, to show that the read itself writes the identity.
  for (InkSlot& slot : set->slots) slot.tone[3] = 1;
  ASSERT_EQ(Read(*set, fixtures::InkCurvesV3(256, 8, 0, 0, Group(1, {1}, TaggedByte))), kOk);
  EXPECT_EQ(set->slots[0].tone[3], 3u * 256);
  // Slot 16 is not in use after this read, yet its table is reset like the others.
  EXPECT_EQ(set->slots[16].tone[255], 255u * 256);

  // Reads into the same set again, as a caller that reuses one would.
  ASSERT_EQ(Read(*set, fixtures::InkCurvesV5(TwoGroupSections(2))), kOk);
  EXPECT_EQ(set->slots[0].tone[9], 9u * 256);      // no tone table
  EXPECT_EQ(set->slots[1].tone[9], 1800u);         // tone table 0
  // Slot 3 is black, in group 1: level 9 gives 65535 - 9 = 65526.
  EXPECT_EQ(set->slots[3].tone[9], 65535u - 9u);   // tone table 1
}

// Dot 0 is stored with record 2 and the values 5 at level 5. Modes 1, 2 and 4 keep it first, so
// the levels start with 154 and the values with 5. Mode 0 moves it to index 2, which reverses both
// rows.
TEST(ReadInkCurves, SectionLevelModePlacesDotSizesByPositionOrByRecord) {
  struct Row {
    uint8_t levelMode;
    uint32_t levels[3];
    uint32_t split[3];  // level 5
  } rows[] = {
      {2, {154, 93, 38}, {5, 105, 205}},  // by position: dot d at d
      {1, {154, 93, 38}, {5, 105, 205}},
      {4, {154, 93, 38}, {5, 105, 205}},
      {0, {38, 93, 154}, {205, 105, 5}},  // by level record: records 2, 1, 0
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(static_cast<int>(r.levelMode));
    auto set = EmptySet();
    ASSERT_EQ(Read(*set, fixtures::InkCurvesV5(TwoGroupSections(r.levelMode))), kOk);
    EXPECT_EQ(set->levelMode, r.levelMode);
    for (int d = 0; d < 3; ++d) {
      EXPECT_EQ(set->groups[0].dotLevels[d], r.levels[d]);
      EXPECT_EQ(set->groups[0].split[5][d], r.split[d]);
    }
    // The second group takes its maximum from its own descriptor, not from the first one.
    EXPECT_EQ(set->groups[1].maxValue, 2000u);
  }
}

TEST(ReadInkCurves, SectionsOfUnknownTypesAreSkipped) {
  fixtures::SectionBlockSpec spec = TwoGroupSections(2);
  // Without tone tables every slot must say 255, since any other index would be refused against a
  // tone count of 0.
  for (auto& slot : spec.slots) slot.toneIndex = 255;
  spec.tones.clear();
  // The unknown section counts toward the limit of six in the section list.
  spec.extraUnknownSection = true;
  auto set = EmptySet();
  EXPECT_EQ(Read(*set, fixtures::InkCurvesV5(spec)), kOk);
  EXPECT_EQ(set->slotCount, 8);
}

// Pads `head` with zeros up to `size`.
std::vector<uint8_t> Bytes(std::initializer_list<uint8_t> head, size_t size) {
  std::vector<uint8_t> v(head);
  v.resize(size, 0);
  return v;
}

// Changes the low byte of the little-endian version in an otherwise valid version 3 block, so the
// version alone decides the result. Values above 255 would be cut to one byte.
std::vector<uint8_t> WithVersion(uint32_t version) {
  std::vector<uint8_t> block = fixtures::InkCurvesV3(256, 8, 0, 0, Group(1, {1}, TaggedByte));
  block[8] = static_cast<uint8_t>(version);
  return block;
}

// A headerless table is 256 levels of three one-byte values, 768 bytes. A fourth byte of 0x14 (20)
// is the highest one accepted. Blocks under four bytes cannot be recognised and give kBadInkCurve,
// while a recognised table that is one byte short gives kBadData. In the last row the magic fills
// bytes 4..7 and the version at byte 8 is missing.
TEST(ReadInkCurves, TellsHeaderlessTablesFromOtherBlocks) {
  struct Row {
    std::string name;
    std::vector<uint8_t> block;
    uint32_t code;
  } rows[] = {
      {"00 00 00 14 is headerless", Bytes({0, 0, 0, 0x14}, 768), kOk},
      {"00 00 00 00 is headerless", Bytes({0, 0, 0, 0}, 768), kOk},
      {"00 00 00 15 is not", Bytes({0, 0, 0, 0x15}, 768), kBadInkCurve},
      {"00 00 01 00 is not", Bytes({0, 0, 1, 0}, 768), kBadInkCurve},
      {"a headerless table cut short", Bytes({0, 0, 0, 0x14}, 767), kBadData},
      {"three bytes", Bytes({0, 0, 0}, 3), kBadInkCurve},
      {"empty", {}, kBadInkCurve},
      {"version 1", WithVersion(1), kBadInkCurve},
      {"version 6", WithVersion(6), kBadInkCurve},
      {"version 255", WithVersion(255), kBadInkCurve},
      {"magic without a version", Bytes({12, 0, 0, 0, 0xFB, 0x69, 0xF7, 0xDC}, 8), kBadData},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    auto set = EmptySet();
    EXPECT_EQ(Read(*set, r.block), r.code);
  }
}

// Returns a changed copy and leaves the caller's block as it was. The patched bytes must lie
// inside the block, since nothing here checks it.
std::vector<uint8_t> Patch(std::vector<uint8_t> block, size_t at, std::initializer_list<uint8_t> bytes) {
  for (uint8_t b : bytes) block[at++] = b;
  return block;
}

// `drop` must not exceed the block's size, or the subtraction wraps.
std::vector<uint8_t> Cut(std::vector<uint8_t> block, size_t drop) {
  block.resize(block.size() - drop);
  return block;
}

TEST(ReadInkCurves, RefusesLayoutFaultsAndLeavesNoSlotInUse) {
  const auto v0 = fixtures::InkCurvesV0(256, Group(3, {1, 2, 3}, TaggedByte));
  const auto v2 = fixtures::InkCurvesV2(256, Group(3, {}, Tagged), 2, Group(1, {}, TaggedByte), 1);
  const auto v3 = fixtures::InkCurvesV3(512, 16, 4, 0, Group(3, {38, 93, 154}, Tagged));
  const auto v4 = fixtures::InkCurvesV4(256, 16, 4, 0, {{1, 0}, {2, 1}}, {Group(3, {}, Tagged), Group(1, {}, Tagged)}, 2);
  const auto v5 = fixtures::InkCurvesV5(TwoGroupSections(2));
  // The section list offset, read as the reader does. The section count is at listAt and the first
  // header starts one byte later, so listAt + 4 is the low byte of the first section's entry size.
  const uint32_t listAt = v5[12] | (v5[13] << 8) | (v5[14] << 16) | (v5[15] << 24);
  fixtures::SectionBlockSpec toneOfOtherGroup = TwoGroupSections(2);
  // Slot 3 is in group 1 and uses this tone, so the two groups no longer agree.
  toneOfOtherGroup.tones[1].group = 0;
  fixtures::SectionBlockSpec toneBeyond = TwoGroupSections(2);
  // There are two tone tables, so 2 is the first index out of range. The slot group, level record
  // and descriptor cases below also use the first value past the end.
  toneBeyond.slots[0].toneIndex = 2;
  fixtures::SectionBlockSpec slotGroupBeyond = TwoGroupSections(2);
  slotGroupBeyond.slots[2].group = 2;
  fixtures::SectionBlockSpec recordBeyond = TwoGroupSections(0);
  recordBeyond.groups[1].levelRecord = {2};
  fixtures::SectionBlockSpec descriptorBeyond = TwoGroupSections(2);
  descriptorBeyond.groups[1].descriptor = 2;
  fixtures::SectionBlockSpec tooManyLevels = TwoGroupSections(2);
  tooManyLevels.descriptors[0].dotLevels.resize(8, 1);
  fixtures::SectionBlockSpec eightDots = TwoGroupSections(2);
  // The set has room for 8 dot sizes, but a version 5 group may have at most 7.
  eightDots.groups[0].dotCount = 8;
  fixtures::SectionBlockSpec noDots = TwoGroupSections(2);
  noDots.groups[1].dotCount = 0;
  fixtures::SectionBlockSpec noSlots = TwoGroupSections(2);
  // ReadSlots accepts an empty slot section; the final count check in ReadInkCurves is what
  // refuses it.
  noSlots.slots.clear();
  fixtures::SectionBlockSpec seventeenSlots = TwoGroupSections(2);
  // Version 5 stops at 16 slots, although the set holds 17.
  seventeenSlots.slots.resize(17, {1, 0, 255});

  // Offsets count from the start of the block. The switch byte, for example, is at 70: 32 bytes,
  // then two descriptors of 4 + 18 and 4 + 12 bytes.
  struct Row {
    std::string name;
    std::vector<uint8_t> block;
  } rows[] = {
      {"v0 dot count 0", Patch(v0, 16, {0, 0})},
      {"v0 dot count 9", Patch(v0, 16, {9, 0})},
      {"v0 300 entries", Patch(v0, 18, {0x2C, 0x01})},
      {"v0 dot levels cut off", Cut(v0, 1)},
      {"v2 black group larger than the colour group", Patch(v2, 17, {4})},
      {"v2 three bytes per value", Patch(v2, 20, {3})},
      {"v2 black values cut off", Cut(v2, 1)},
      {"v3 range mode 2", Patch(v3, 24, {2, 0})},
      {"v3 24 bits per value", Patch(v3, 20, {24, 0})},
      {"v3 shift 24", Patch(v3, 22, {24, 0})},
      {"v3 dot count 0", Patch(v3, 16, {0, 0})},
      {"v3 values cut off", Cut(v3, 1000)},
      {"v4 12 bits per value", Patch(v4, 20, {12, 0})},
      {"v4 shift 24", Patch(v4, 22, {24})},
      {"v4 shift 255", Patch(v4, 22, {255})},
      {"v4 16 groups", Patch(v4, 32, {16, 0})},
      {"v4 no groups", Patch(v4, 32, {0, 0})},
      {"v4 17 slot entries", Patch(v4, 34, {17, 0})},
      {"v4 more records than groups", Patch(v4, 32, {1, 0})},
      {"v4 a group without records", Patch(v4, 32, {3, 0})},
      {"v4 record outside the block", Patch(v4, 48 + 8 + 1, {0xF0, 0xFF, 0xFF, 0x7F})},
      {"v4 record dot count 9", Patch(v4, 48 + 16 + 8, {9, 0})},
      {"v4 values cut off", Cut(v4, 1)},
      {"v5 level count not 256", Patch(v5, 16, {0, 2})},
      {"v5 level mode 5", Patch(v5, 18, {5})},
      {"v5 section list outside", Patch(v5, 12, {0xFF, 0xFF, 0xFF, 0})},
      {"v5 three sections", Patch(v5, listAt, {3})},
      {"v5 seven sections", Patch(v5, listAt, {7})},
      {"v5 slot entry size 4", Patch(v5, listAt + 4, {4})},
      {"v5 switch byte not 1", Patch(v5, 32 + 4 + 18 + 4 + 12, {2})},
      {"v5 tone of another group", fixtures::InkCurvesV5(toneOfOtherGroup)},
      {"v5 tone index beyond the tones", fixtures::InkCurvesV5(toneBeyond)},
      {"v5 slot group beyond the groups", fixtures::InkCurvesV5(slotGroupBeyond)},
      {"v5 level record beyond the descriptor", fixtures::InkCurvesV5(recordBeyond)},
      {"v5 descriptor beyond the descriptors", fixtures::InkCurvesV5(descriptorBeyond)},
      {"v5 eight level records", fixtures::InkCurvesV5(tooManyLevels)},
      {"v5 eight dot sizes", fixtures::InkCurvesV5(eightDots)},
      {"v5 a group without dot sizes", fixtures::InkCurvesV5(noDots)},
      {"v5 no slots", fixtures::InkCurvesV5(noSlots)},
      {"v5 seventeen slots", fixtures::InkCurvesV5(seventeenSlots)},
      {"v5 cut off", Cut(v5, 1)},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    auto set = EmptySet();
    ASSERT_EQ(Read(*set, r.block), kBadData);
    // Some rows fail only in the slots, after the reader has already stored a group count of 2, so
    // these zeros show that a failed read clears the counts.
    EXPECT_EQ(set->slotCount, 0);
    EXPECT_EQ(set->groupCount, 0);
  }
}

// Cuts two valid blocks at every seventh length, from empty up to just short of the whole, which
// keeps the number of reads small.
TEST(ReadInkCurves, EveryPrefixOfAValidBlockIsRefusedWithoutReadingPastIt) {
  const auto v4 = fixtures::InkCurvesV4(256, 8, 0, 0, {{1, 0}, {2, 0}}, {Group(3, {5, 6, 7}, TaggedByte)}, 1);
  const auto v5 = fixtures::InkCurvesV5(TwoGroupSections(2));
  for (const auto* full : {&v4, &v5}) {
    for (size_t n = 0; n < full->size(); n += 7) {
      std::vector<uint8_t> prefix(full->begin(), full->begin() + static_cast<std::ptrdiff_t>(n));
      auto set = EmptySet();
      // The code depends on the cut: a prefix too short for the magic may not be recognised at
      // all, a longer one fails on its layout. Hence only kOk is ruled out.
      EXPECT_NE(Read(*set, prefix), kOk) << n;
    }
  }
}

}  // namespace
}  // namespace dithra
