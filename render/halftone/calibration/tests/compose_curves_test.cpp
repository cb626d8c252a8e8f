// Curves laid over the tone tables, and the caller's curve table item.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "common/platform/global_memory.h"
#include "render/halftone/calibration/compose_curves.h"
#include "testing/fixtures/calibration/calibration_builder.h"

namespace dithra {
namespace {

// Slot 0 ink 1 rising 0, 1, 4, 9 ...; slot 1 ink 3 falling; slot 2 ink 4.
std::unique_ptr<InkCurveSet> Tones() {
  auto set = std::make_unique<InkCurveSet>();
  set->slotCount = 3;
  set->slots[0].code = 1;
  set->slots[1].code = 3;
  set->slots[2].code = 4;
  // A square, a falling line and a rising line, so a wrong level, a wrong sign or a swapped slot
  // each gives a different number. The values at 255 are 65025, 14280 and 65280, all within 16
  // bits.
  for (uint32_t v = 0; v < 256; ++v) {
    set->slots[0].tone[v] = v * v;
    set->slots[1].tone[v] = 65280 - v * 200;
    set->slots[2].tone[v] = v * 256;
  }
  return set;
}

// The item only points into the vector, so the vector must be a named local that outlives the
// item.
common::FileItemData Item(const std::vector<uint8_t>& bytes) { return {bytes.size(), bytes.data()}; }

// Positions with 4 fraction bits; three worked by hand:
//   ink 1 at 40 (level 2, fraction 8/16): 4 + ((9 - 4) x 128 >> 8) = 6
//   ink 3 at 40: 64880 + ((64680 - 64880) x 128 >> 8) = 64780
//   ink 3 at 41 (fraction 9/16): 64880 + (-200 x 144 >> 8) = 64880 - 113 = 64767
//     (-28800 >> 8 is -113, the shift rounding toward minus infinity)
//   4095 (level 255, the last): the last tone value
TEST(ApplyCalibrationItem, ComposesTheCurvesWithFourFractionBits) {
  auto set = Tones();
  std::vector<uint16_t> rising(256, 40), falling(256, 41);
  // 4095 is level 255 with fraction 15. There is no level 256 to run toward, so the fraction has
  // no effect.
  rising[1] = 4095;
  falling[1] = 40;
  falling[2] = 32;  // level 2 exactly
  const std::vector<uint8_t> bytes =
      fixtures::CurveTableItem({{1, rising}, {3, falling}, {9, std::vector<uint16_t>(256, 0)}});
  const common::FileItemData item = Item(bytes);
  ASSERT_EQ(ApplyCalibrationItem(*set, &item), 0u);
  EXPECT_EQ(set->slots[0].tone[0], 6u);
  EXPECT_EQ(set->slots[0].tone[1], 255u * 255u);
  EXPECT_EQ(set->slots[1].tone[0], 64767u);
  EXPECT_EQ(set->slots[1].tone[1], 64780u);
  EXPECT_EQ(set->slots[1].tone[2], 64880u);
  EXPECT_EQ(set->slots[2].tone[100], 100u * 256);  // no curve for ink 4; ink 9 has no slot
}

TEST(ComposeInkCurves, EightFractionBitsAndTheShiftBound) {
  auto set = Tones();
  uint32_t codes[1] = {4};
  uint32_t curves[1][256];
  // Positions run backwards with 8 fraction bits: ink value 0 gets 65280, exactly index 255, and
  // ink value 1 gets 65152, index 254 with fraction 128.
  for (uint32_t v = 0; v < 256; ++v) curves[0][v] = (255 - v) * 256 + (v == 0 ? 0 : 128);
  ASSERT_EQ(ComposeInkCurves(*set, CurveList{1, 8, codes, curves}), 0u);
  EXPECT_EQ(set->slots[2].tone[0], 65280u);          // index 255: the last value
  EXPECT_EQ(set->slots[2].tone[1], 254u * 256 + 128);  // halfway between 254 and 255
  EXPECT_EQ(ComposeInkCurves(*set, CurveList{1, 9, codes, curves}), 512u);
}

TEST(ApplyCalibrationItem, RefusesAWrongItemAndLeavesTheTones) {
  // The positions are all 0, so applying this curve would turn each tone of ink 1 into tone[0],
  // which is 0. A tone[10] still at 100 shows that the refused item did not reach the tones.
  const std::vector<uint8_t> good = fixtures::CurveTableItem({{1, std::vector<uint16_t>(256, 0)}});
  // Overwrites one 32-bit field, low byte first, in a copy of the good item.
  auto at = [&](size_t offset, uint32_t v) {
    std::vector<uint8_t> b = good;
    for (int i = 0; i < 4; ++i) b[offset + i] = static_cast<uint8_t>(v >> (8 * i));
    return b;
  };
  // One curve makes 128 + 512 = 640 bytes. A stated 639 is one short, 641 is one more than came,
  // and a curve offset of 129 would end at 641.
  struct Row {
    const char* name;
    std::vector<uint8_t> bytes;
    uint32_t result;
  } rows[] = {
      {"field at 8 not 400", at(8, 401), 1},
      {"field at 16 not 256", at(16, 255), 2},
      {"13 curves", at(24, 13), 2},
      {"stated size below 128 + 512 x count", at(0, 639), 1},
      {"stated size beyond the bytes that came", at(0, 641), 1},
      {"field at 20 not 12", at(20, 11), 2},
      {"a curve offset past the stated size", at(32, 129), 2},
      {"shorter than its header", std::vector<uint8_t>(good.begin(), good.begin() + 20), 2},
      {"empty", {}, 1},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    auto set = Tones();
    std::vector<uint8_t> exact(r.bytes.begin(), r.bytes.end());
    // An empty vector may return a null or a non-null pointer, so the null is spelled out.
    const common::FileItemData item{exact.size(), exact.empty() ? nullptr : exact.data()};
    EXPECT_EQ(ApplyCalibrationItem(*set, &item), r.result);
    EXPECT_EQ(set->slots[0].tone[10], 100u);
  }
  auto set = Tones();
  EXPECT_EQ(ApplyCalibrationItem(*set, nullptr), 1u);
}

TEST(ApplyCalibrationItem, AMemoryFailureIsThree) {
  const std::vector<uint8_t> bytes = fixtures::CurveTableItem({{1, std::vector<uint16_t>(256, 0)}});
  const common::FileItemData item = Item(bytes);
  // Pass 0 fails the allocation, pass 1 the lock. After a failed lock a block already exists, and
  // the live count of 0 checks that it is given back. The memory is declared before the override
  // so that it outlives it.
  for (int lock = 0; lock <= 1; ++lock) {
    common::FailPointMemory memory;
    (lock ? memory.failLock : memory.failAllocation) = 1;
    common::SeamSlot<common::GlobalMemory>::Override use(common::MemorySeam(), memory);
    auto set = Tones();
    EXPECT_EQ(ApplyCalibrationItem(*set, &item), 3u);
    EXPECT_EQ(set->slots[0].tone[10], 100u);
    EXPECT_EQ(memory.live, 0);
  }
}

}  // namespace
}  // namespace dithra
