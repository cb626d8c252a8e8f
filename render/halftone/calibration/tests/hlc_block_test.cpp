// The HlcBlock reader: a whole block of every record type, what applies to
// this separation, and every way a block is refused.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "render/halftone/calibration/hlc_block.h"
#include "testing/fixtures/calibration/calibration_builder.h"

namespace dithra {
namespace {

using fixtures::HlcRecord;

std::unique_ptr<DensityCalibration> Route(uint32_t inkSet = 9, const char* inkSetText = "CMYK8",
                                          const char* micro = "M1") {
  // The defaults are what the blocks below are matched against: selections by ink set 9 and the
  // text CMYK8, the Micro list by M1.
  auto d = std::make_unique<DensityCalibration>();
  d->inkSet = inkSet;
  std::strcpy(d->inkSetText, inkSetText);
  std::strcpy(d->microText, micro);
  return d;
}

std::vector<fixtures::HlcEntry> EightInks() {
  // Entry i reads slot i, but the codes are out of order, so a code taken for an index shows:
  // entry 6 is ink 7 on slot 6.
  std::vector<fixtures::HlcEntry> e;
  const uint8_t codes[] = {1, 2, 3, 0, 4, 5, 7, 11};
  for (uint8_t i = 0; i < 8; ++i) e.push_back({codes[i], {i}});
  return e;
}

std::vector<HlcRecord> Records(std::vector<HlcRecord> selections, uint8_t microValue = 0x21) {
  // The order counts: the layout comes first because the dot size list is checked against it, and
  // the end record has to be the last. The layout states 9 slots, 2 groups and 3 dot sizes. M0
  // carries a different value from M1, so reading the wrong name of the list would show.
  std::vector<HlcRecord> r = {fixtures::HlcLayout(9, 2, 3), fixtures::HlcVersionBytes(), fixtures::HlcDotSizeList(3)};
  r.insert(r.end(), selections.begin(), selections.end());
  r.push_back(fixtures::HlcMicroValues({{"M0", 0x10}, {"M1", microValue}}));
  r.push_back(fixtures::HlcEnd());
  return r;
}

TEST(ReadHlcBlock, ReadsTheLayoutTheApplyingSelectionAndTheMicroGroup) {
  auto d = Route();
  // The first selection fails on its text and the third on its ink set. Both hold one entry for
  // ink 6, so taking either would give an entry count of 1 instead of 8.
  const std::vector<uint8_t> block =
      fixtures::HlcBlock(Records({fixtures::HlcSelection(9, "OTHER", {{6, {0}}}), fixtures::HlcSelection(9, "CMYK8", EightInks()),
                                  fixtures::HlcSelection(1, "", {{6, {0}}})}));
  ASSERT_EQ(ReadHlcBlock(*d, block.data(), block.size()), 0u);
  EXPECT_EQ(d->rankSlots, 9);
  EXPECT_EQ(d->rankGroups, 2);
  EXPECT_EQ(d->rankDotSizes, 3);
  EXPECT_EQ(d->entryCount, 8);
  EXPECT_EQ(d->slotsPerEntry, 1u);
  EXPECT_EQ(d->entryCodes[6], 7u);
  EXPECT_EQ(d->entrySlots[6][0], 6u);
  EXPECT_EQ(d->entryCodes[8], 255u);  // unset beyond the entries
  // M1's byte 0x21 splits into two halves: the low one is the group, 1, and the high one is the
  // dot size for one-bit output, 2. M0's 0x10 would have given 0 and 1.
  EXPECT_EQ(d->rankGroup, 1);
  EXPECT_EQ(d->oneBitDotSize, 2);
}

TEST(ReadHlcBlock, SelectionRulesAndMicroOff) {
  // The last two numbers are compared only when the result is 0. A slotsPerEntry of 0 stands for a
  // block that was read in full but has no selection for this separation, which is no error.
  struct Row {
    const char* name;
    std::vector<HlcRecord> selections;
    uint8_t micro;
    uint32_t result, slotsPerEntry, firstCode;
  } rows[] = {
      {"no selection for this ink set: nothing applies", {fixtures::HlcSelection(1, "", {{6, {0}}})}, 0x01, 0, 0, 0},
      {"an empty name matches any ink_set text", {fixtures::HlcSelection(9, "", {{6, {0, 1}}})}, 0x01, 0, 2, 6},
      {"a later applying record replaces an earlier one",
       {fixtures::HlcSelection(9, "", {{6, {0}}}), fixtures::HlcSelection(9, "CMYK8", {{5, {1}}})}, 0x01, 0, 1, 5},
      {"Micro marked 255: no calibration", {fixtures::HlcSelection(9, "", {{6, {0}}})}, 255, kNoCalibrationForMicro, 0,
       0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    auto d = Route();
    const std::vector<uint8_t> block = fixtures::HlcBlock(Records(r.selections, r.micro));
    ASSERT_EQ(ReadHlcBlock(*d, block.data(), block.size()), r.result);
    if (r.result != 0) continue;
    EXPECT_EQ(d->slotsPerEntry, r.slotsPerEntry);
    // Without an applying selection there is no first entry whose code could be compared.
    if (r.slotsPerEntry) {
      EXPECT_EQ(d->entryCodes[0], r.firstCode);
    }
  }
}

TEST(ReadHlcBlock, RefusesWhatIsWrong) {
  // This selection has an empty name, so it applies whatever the ink set text is, and a row built
  // on it fails only for the reason in its name.
  const HlcRecord good = fixtures::HlcSelection(9, "", EightInks());
  auto with = [&](std::vector<HlcRecord> r) { return fixtures::HlcBlock(r); };
  const auto layout = fixtures::HlcLayout(9, 2, 3);
  const auto micro = fixtures::HlcMicroValues({{"M1", 0x01}});
  // The edits rely on fixed places: the magic from byte 0, the version at 8, the record count at
  // 10 and the first record's length at 12. The results tell the kinds of refusal apart: 1 for the
  // magic, 4 for the version or a short header, 3 for an early end record and 2 for a record that
  // is wrong or absent. The limits are met exactly: slot 4 of 4 slots, slot 12 of 12, group 2 of
  // 2, and three entries on two slots.
  struct Row {
    const char* name;
    std::vector<uint8_t> block;
    uint32_t result;
  } rows[] = {
      {"wrong magic", [&] { auto b = with(Records({good})); b[0] = 'X'; return b; }(), 1},
      {"version 2", [&] { auto b = with(Records({good})); b[8] = 2; return b; }(), 4},
      {"cut inside the header", [&] { auto b = with(Records({good})); b.resize(9); return b; }(), 4},
      {"a record length below 3", [&] { auto b = with(Records({good})); b[12] = 2; b[13] = 0; return b; }(), 2},
      {"a record longer than the block", [&] { auto b = with(Records({good})); b.resize(b.size() - 1); return b; }(), 2},
      {"record count beyond the records", [&] { auto b = with({layout, micro}); b[10] = 3; return b; }(), 2},
      {"an end record before the last", with({layout, fixtures::HlcEnd(), micro}), 3},
      {"an unknown record type", with({layout, HlcRecord{7, {}}, micro}), 2},
      {"layout record of the wrong length", with({HlcRecord{0, {1, 9, 2, 3, 0}}, micro}), 2},
      {"version bytes wrong", with({layout, HlcRecord{1, {2, 0, 2}}, micro}), 2},
      {"dot size list before the layout", with({fixtures::HlcDotSizeList(3), layout, micro}), 2},
      {"dot size list out of order", with({layout, HlcRecord{2, {0, 2, 1}}, micro}), 2},
      {"slot index at the slot count", with({fixtures::HlcLayout(4, 2, 3), fixtures::HlcSelection(9, "", {{1, {4}}}), micro}), 2},
      {"slot index 12", with({fixtures::HlcLayout(12, 2, 3), fixtures::HlcSelection(9, "", {{1, {12}}}), micro}), 2},
      {"more entries than slots", with({fixtures::HlcLayout(2, 2, 3), fixtures::HlcSelection(9, "", {{1, {0}}, {2, {1}}, {3, {1}}}), micro}), 2},
      {"three slots per entry", with({layout, fixtures::HlcSelection(9, "", {{1, {0, 1, 2}}}), micro}), 2},
      {"a selection name of 15 characters", with({layout, fixtures::HlcSelection(9, "ABCDEFGHIJKLMNO", {{1, {0}}}), micro}), 2},
      {"a selection cut short", with({layout, HlcRecord{3, {9, 0, 2, 1, 1, 0}}, micro}), 2},
      {"the Micro text not listed", with({layout, good, fixtures::HlcMicroValues({{"M2", 0x01}})}), 2},
      {"no Micro record", with({layout, good}), 2},
      {"a Micro list cut short", with({layout, good, HlcRecord{4, {2, 0, 'M', '0', 0, 1}}}), 2},
      {"the Micro's group beyond the groups", with({layout, good, fixtures::HlcMicroValues({{"M1", 0x02}})}), 2},
      {"seven dot sizes", with({fixtures::HlcLayout(9, 2, 7), good, micro}), 2},
      {"seven groups", with({fixtures::HlcLayout(9, 7, 3), good, micro}), 2},
      {"no slots", with({fixtures::HlcLayout(0, 2, 3), micro}), 2},
      {"no layout", with({micro}), 2},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    // A fresh route for each row, so a layout or Micro read in an earlier row cannot stand in for
    // one this row leaves out.
    auto d = Route();
    // An exact-size copy, so a read past the end is caught.
    std::vector<uint8_t> exact(r.block.begin(), r.block.end());
    EXPECT_EQ(ReadHlcBlock(*d, exact.data(), exact.size()), r.result);
  }
}

}  // namespace
}  // namespace dithra
