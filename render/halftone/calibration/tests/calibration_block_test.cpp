// The CalibrationBlock reader: both kinds, and every way a block is refused.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "render/halftone/calibration/calibration_block.h"
#include "testing/fixtures/calibration/calibration_builder.h"

namespace dithra {
namespace {

// Consecutive values from start to start + 255, so an expected ratio can be worked out from its
// index alone.
std::vector<uint16_t> Ramp(uint16_t start) {
  std::vector<uint16_t> v(256);
  for (uint16_t i = 0; i < 256; ++i) v[i] = static_cast<uint16_t>(start + i);
  return v;
}

// The reader gets a heap copy of exactly the block's length, which lets a memory checker notice a
// read past the size passed in.
uint32_t Read(const std::vector<uint8_t>& bytes, CalibrationBlockLut& out) {
  std::vector<uint8_t> exact(bytes.begin(), bytes.end());
  return ReadCalibrationBlockLut(out, exact.data(), exact.size());
}

// A stored value n becomes n / 256 + 0.5, indexed by entry, dot size and rank. Ramp(100) holds 128
// at rank 28, which gives 1.0, and Ramp(64) starts at 0.75.
TEST(ReadCalibrationBlockLut, KindZeroGivesARatioPerRank) {
  auto lut = std::make_unique<CalibrationBlockLut>();
  const auto block = fixtures::CalibrationBlock(0, 2, {{3, {Ramp(0), Ramp(100)}}, {7, {Ramp(64), Ramp(128)}}});
  ASSERT_EQ(Read(block, *lut), 0u);
  EXPECT_EQ(lut->entryCount, 2u);
  EXPECT_EQ(lut->dotSizes, 2u);
  EXPECT_EQ(lut->codes[1], 7u);
  EXPECT_DOUBLE_EQ(lut->ratios[0][0][0], 0.5);
  EXPECT_DOUBLE_EQ(lut->ratios[0][1][28], 128 / 256.0 + 0.5);
  EXPECT_DOUBLE_EQ(lut->ratios[1][0][0], 0.75);
  EXPECT_DOUBLE_EQ(lut->ratios[1][1][255], 383 / 256.0 + 0.5);
}

// Each line is stored as level, ratio, level, ratio. The levels are taken as they are, while 96
// and 160 become 0.875 and 1.125.
TEST(ReadCalibrationBlockLut, KindOneGivesTwoPointsOfALine) {
  auto lut = std::make_unique<CalibrationBlockLut>();
  const auto block = fixtures::CalibrationBlock(1, 1, {{2, {{40, 96, 60, 160}}}});
  ASSERT_EQ(Read(block, *lut), 0u);
  EXPECT_EQ(lut->kind, 1u);
  EXPECT_EQ(lut->lines[0][0].levelA, 40u);
  EXPECT_DOUBLE_EQ(lut->lines[0][0].ratioA, 96 / 256.0 + 0.5);
  EXPECT_EQ(lut->lines[0][0].levelB, 60u);
  EXPECT_DOUBLE_EQ(lut->lines[0][0].ratioB, 160 / 256.0 + 0.5);
}

// The result tells the kinds of refusal apart: 3 for a wrong or cut magic, 1 for a bad field or a
// block that ends too early, and 2 for a line whose two levels are equal and so has no slope.
TEST(ReadCalibrationBlockLut, RefusesWhatIsWrong) {
  const auto good = fixtures::CalibrationBlock(1, 1, {{2, {{40, 96, 60, 160}}}});
  // Each call changes one byte in a fresh copy, so a row differs from the valid block in that byte
  // alone.
  auto changed = [&](size_t at, uint8_t v) {
    auto b = good;
    b[at] = v;
    return b;
  };
  std::vector<fixtures::CalibrationEntry> thirteen(13, {1, {{1, 2, 3, 4}}});
  struct Row {
    const char* name;
    std::vector<uint8_t> block;
    uint32_t result;
  } rows[] = {
      {"wrong magic", changed(3, 0), 3},
      {"shorter than the magic", std::vector<uint8_t>(good.begin(), good.begin() + 7), 3},
      {"version 2", changed(8, 2), 1},
      {"field at 14 not 1", changed(14, 2), 1},
      {"field at 16 not 2", changed(16, 1), 1},
      {"kind 2", changed(20, 2), 1},
      {"13 entries", fixtures::CalibrationBlock(1, 1, thirteen), 1},
      {"7 dot sizes", changed(19, 7), 1},
      {"equal levels", fixtures::CalibrationBlock(1, 1, {{2, {{50, 96, 50, 160}}}}), 2},
      {"a line past the end", std::vector<uint8_t>(good.begin(), good.end() - 1), 1},
      {"entries past the end", std::vector<uint8_t>(good.begin(), good.begin() + 34), 1},
      {"kind-0 ratios past the end", [] {
         auto b = fixtures::CalibrationBlock(0, 1, {{2, {Ramp(0)}}});
         // One byte less leaves the last ratio incomplete.
         b.pop_back();
         return b;
       }(), 1},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    // A new output for each row keeps an earlier row's contents from affecting the next.
    auto lut = std::make_unique<CalibrationBlockLut>();
    EXPECT_EQ(Read(r.block, *lut), r.result);
  }
}

}  // namespace
}  // namespace dithra
