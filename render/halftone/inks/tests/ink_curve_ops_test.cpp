/*
 * Tests the operations that work on an ink curve set after it has been read. The sets come from
 * fixture blocks passed through ReadInkCurves, so they have the shape a real read leaves, and are
 * then edited in place to reach the case under test. Split and tone values are formulas of their
 * position, which lets a check tell a moved or copied column from an untouched one. Folding and
 * remapping change the set they are given, so a test that calls them twice on one set is checking
 * the second call on the first one's result.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "render/halftone/inks/ink_curve_ops.h"
#include "render/halftone/inks/read_ink_curves.h"
#include "render/halftone/support/result_codes.h"
#include "testing/fixtures/ink_curves/ink_curve_block_builder.h"

namespace dithra {
namespace {

// The set is value-initialised, so whatever the reader does not store stays 0, including the codes
// of unused slots.
std::unique_ptr<InkCurveSet> ReadBlock(const std::vector<uint8_t>& block) {
  auto set = std::make_unique<InkCurveSet>();
  EXPECT_EQ(ReadInkCurves(set.get(), block.data(), block.size()), kOk);
  return set;
}

// The split value names its entry and dot size: entry 7 holds 70, 71 and 72.
fixtures::CurveGroupSpec ThreeDots() {
  fixtures::CurveGroupSpec g;
  g.dotCount = 3;
  g.dotLevels = {38, 93, 154};
  g.value = [](uint32_t e, uint32_t d) { return 10 * e + d; };
  return g;
}

// One slot for every ink, one group of three dot sizes, tone = 3v.
std::unique_ptr<InkCurveSet> SingleAnySlot() {
  auto set = ReadBlock(fixtures::InkCurvesV3(256, 16, 4, 0, ThreeDots()));
  // Replaces the identity, so a copied tone table can be recognised: tone[100] is 300 here and
  // would be 25600 as the identity.
  for (uint32_t v = 0; v < 256; ++v) set->slots[0].tone[v] = 3 * v;
  return set;
}

std::vector<uint32_t> Codes(const InkCurveSet& set) {
  std::vector<uint32_t> codes;
  for (int32_t s = 0; s < set.slotCount; ++s) codes.push_back(set.slots[s].code);
  return codes;
}

// The rows sit on both sides of the limit, 13 and 14. The largest 32-bit value would pass as -1 if
// the code were compared as a signed number.
TEST(CapInkCode, KeepsInkCodesAndCapsEverythingElse) {
  struct Row {
    uint32_t in;
    int32_t out;
  } rows[] = {{0, 0}, {5, 5}, {13, 13}, {14, 254}, {254, 254}, {255, 254}, {0xFFFFFFFFu, 254}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.in);
    EXPECT_EQ(CapInkCode(r.in), r.out);
  }
}

TEST(FoldSmallDotCurves, OneBitOutputKeepsTheLargestDotOnly) {
  auto set = SingleAnySlot();
  ASSERT_EQ(FoldSmallDotCurves(set.get(), 1), 1u);
  const DotSplitGroup& g = set->groups[0];
  EXPECT_EQ(g.dotCount, 1);
  for (uint32_t level : {0u, 7u, 255u}) {
    SCOPED_TRACE(level);
    // The third column has moved to the first place, so level 7 now holds 72, and the two columns
    // behind it are cleared.
    EXPECT_EQ(g.split[level][0], 10 * level + 2);
    EXPECT_EQ(g.split[level][1], 0u);
    EXPECT_EQ(g.split[level][2], 0u);
  }
  EXPECT_EQ(g.dotLevels[0], 154u);
  EXPECT_EQ(g.dotLevels[1], 0u);
  EXPECT_EQ(g.dotLevels[2], 0u);
  // Folding again leaves the single column alone.
  EXPECT_EQ(FoldSmallDotCurves(set.get(), 1), 1u);
  // A second fold that moved the third column again would put the cleared 0 here.
  EXPECT_EQ(set->groups[0].split[7][0], 72u);
}

TEST(FoldSmallDotCurves, TwoBitOutputChangesNothingAndOtherDotCountsFail) {
  auto set = SingleAnySlot();
  EXPECT_EQ(FoldSmallDotCurves(set.get(), 2), 1u);
  EXPECT_EQ(set->groups[0].dotCount, 3);
  EXPECT_EQ(set->groups[0].split[7][1], 71u);

  // Two dot sizes are refused only when the output has one bit.
  set->groups[0].dotCount = 2;
  EXPECT_EQ(FoldSmallDotCurves(set.get(), 1), 0u);
}

TEST(RemapInkCurves, TheAnySlotFansOutOverTheInkSet) {
  auto set = SingleAnySlot();
  ASSERT_EQ(RemapInkCurves(set.get(), 3), 1u);
  // The any-slot becomes code 1 in place and five copies follow it, so the count grows from 1 to
  // 6.
  EXPECT_EQ(Codes(*set), (std::vector<uint32_t>{1, 2, 3, 0, 4, 5}));
  for (int32_t s = 0; s < set->slotCount; ++s) {
    SCOPED_TRACE(s);
    EXPECT_EQ(set->slots[s].group, 0);
    EXPECT_EQ(set->slots[s].tone[100], 300u);
  }
}

// Ink set 11 reports six inks, but its curves are those of the four inks
// of set 1: cyan, magenta and yellow each get the any-slot's curve, black too.
TEST(RemapInkCurves, InkSetElevenTakesTheFourInksOfSetOne) {
  auto set = SingleAnySlot();
  ASSERT_EQ(RemapInkCurves(set.get(), 11), 1u);
  EXPECT_EQ(Codes(*set), (std::vector<uint32_t>{1, 2, 3, 0}));
  for (int32_t code : {1, 2, 3, 0}) {
    SCOPED_TRACE(code);
    const InkSlot* slot = FindInkSlot(set.get(), code);
    ASSERT_NE(slot, nullptr);
    // FindInkSlot also accepts an any-slot, so the code is compared to show that the ink has a
    // slot under its own name.
    EXPECT_EQ(slot->code, static_cast<uint32_t>(code));
    EXPECT_EQ(slot->tone[100], 300u);
  }
}

TEST(RemapInkCurves, NamedSlotsNeedNoRemap) {
  // These are the eight codes of ink set 9. The block's reader adds the any-slot as a ninth, which
  // the first remap leaves alone because no code is missing.
  const std::vector<fixtures::CurveSlotSpec> slots = {{1, 0}, {2, 0}, {7, 0}, {0, 0}, {3, 0}, {4, 0}, {5, 0}, {11, 0}};
  auto set = ReadBlock(fixtures::InkCurvesV4(512, 16, 4, 0, slots, {ThreeDots()}, 1));
  ASSERT_EQ(RemapInkCurves(set.get(), 9), 1u);
  EXPECT_EQ(Codes(*set), (std::vector<uint32_t>{1, 2, 7, 0, 3, 4, 5, 11, kEveryOtherInk}));

  // Ink set 10 names codes the block lacks: the first takes the any-slot,
  // the others are copies of it.
  ASSERT_EQ(RemapInkCurves(set.get(), 10), 1u);
  // Five codes are missing: 12 takes over the any-slot at index 8, and four copies bring the count
  // from 9 to 13.
  EXPECT_EQ(Codes(*set), (std::vector<uint32_t>{1, 2, 7, 0, 3, 4, 5, 11, 12, 8, 9, 10, 13}));
}

TEST(RemapInkCurves, Refusals) {
  struct Row {
    std::string name;
    int32_t inkSet;
    int anySlots;
    int32_t slotCount;
    uint32_t result;
  } rows[] = {
      {"ink set 12", 12, 1, 1, 0},
      {"ink set -1", -1, 1, 1, 0},
      {"two any-slots", 3, 2, 2, 0},
      {"no any-slot", 3, 0, 1, 1},
      {"the copies would pass 17 slots", 9, 1, 11, 0},
      {"the copies just fit", 9, 1, 10, 1},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    auto set = SingleAnySlot();
    set->slotCount = r.slotCount;
    for (int32_t s = 0; s < r.slotCount; ++s) {
      // Codes from 100 up name no ink, so all eight codes of ink set 9 are missing. One takes the
      // any-slot and seven are copies: 10 + 7 = 17 slots fit, 11 + 7 = 18 do not.
      set->slots[s].code = s < r.anySlots ? kEveryOtherInk : static_cast<uint32_t>(100 + s);
      set->slots[s].group = 0;
    }
    EXPECT_EQ(RemapInkCurves(set.get(), r.inkSet), r.result);
    // The count must stay within the array after a refusal as well.
    EXPECT_LE(set->slotCount, kInkSlotCount);
  }
}

TEST(FindInkSlot, SearchesOnlyTheSlotsInUse) {
  // Version 2: slot 0 is black (code 0, group 0), slot 1 serves every other ink.
  fixtures::CurveGroupSpec one = ThreeDots();
  one.dotCount = 1;
  auto set = ReadBlock(fixtures::InkCurvesV2(256, ThreeDots(), 2, one, 2));
  EXPECT_EQ(FindInkSlot(set.get(), 0), &set->slots[0]);
  EXPECT_EQ(FindInkSlot(set.get(), 5), &set->slots[1]);
  EXPECT_EQ(FindInkGroup(set.get(), 0), &set->groups[0]);
  EXPECT_EQ(FindInkGroup(set.get(), 5), &set->groups[1]);

  // A set without black: the unused zero-filled slots (code 0) must not
  // stand in for it.
  auto noBlack = ReadBlock(fixtures::InkCurvesV4(256, 16, 0, 0, {{1, 0}, {2, 0}}, {ThreeDots()}, 1));
  // The any-slot is the third one; while in use it would answer for black and hide what is tested
  // here.
  noBlack->slotCount = 2;  // without the any-slot
  EXPECT_EQ(noBlack->slots[5].code, 0u);
  EXPECT_EQ(FindInkSlot(noBlack.get(), 0), nullptr);
  EXPECT_EQ(FindInkGroup(noBlack.get(), 0), nullptr);
  EXPECT_EQ(FindInkSlot(noBlack.get(), 2), &noBlack->slots[1]);
}

TEST(FindInkGroup, NullForAGroupNotInUse) {
  auto set = SingleAnySlot();
  // The group index is tried on both sides of the valid range, -1 and 1. The slot is still found,
  // so the null comes from the group check.
  set->slots[0].group = -1;
  EXPECT_NE(FindInkSlot(set.get(), 3), nullptr);
  EXPECT_EQ(FindInkGroup(set.get(), 3), nullptr);
  set->slots[0].group = 1;  // groupCount is 1
  EXPECT_EQ(FindInkGroup(set.get(), 3), nullptr);
  EXPECT_EQ(FindInkSlot(nullptr, 3), nullptr);
  EXPECT_EQ(FindInkGroup(nullptr, 3), nullptr);
}

}  // namespace
}  // namespace dithra
