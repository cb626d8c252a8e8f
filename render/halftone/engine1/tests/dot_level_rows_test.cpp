// The dot-level rows read through an ink's level curve: every level reads
// the level set as the ink curves hold it, so a curve that maps levels below
// themselves (a calibration that lightens) is applied once, and the
// fraction between two rows rounds by ((b - a) x f + 127) >> 8.
#include <gtest/gtest.h>

#include "render/halftone/engine1/tests/engine_world.h"

namespace dithra {
namespace {

using dithra_test::EngineWorld;

// The world's level set: value d of row l is 4 l (d + 1).
uint32_t SetValue(uint32_t row, uint32_t d) { return row * (d + 1) * 4; }

TEST(DotLevelRows, ALighteningCurveIsAppliedOnce) {
  EngineWorld world(4, 2);
  // Level L reads row L / 2, halfway to the next row for odd L.
  InkSlot& slot = world.record().inkCurves.slots[0];
  for (uint32_t level = 0; level < 256; ++level) slot.tone[level] = level * 128;
  world.Load();
  for (uint32_t level : {1u, 2u, 3u, 4u, 9u, 100u, 255u}) {
    SCOPED_TRACE(level);
    const uint32_t* row = world.work().levelRows[1][level];
    const uint32_t r = level / 2;
    for (uint32_t d = 0; d < 3; ++d) {
      const uint32_t a = SetValue(r, d), b = SetValue(r + 1, d);
      const uint32_t want = level % 2 ? a + (((b - a) * 128 + 127) >> 8) : a;
      // Read from rows already rewritten, level 4 would take row 2's new
      // values (those of set row 1) in place of set row 2's.
      EXPECT_EQ(row[d], want) << d;
    }
  }
}

TEST(DotLevelRows, FractionsRoundUpFromHalfAndShiftArithmetically) {
  EngineWorld world(4, 2);
  InkCurveSet& c = world.record().inkCurves;
  c.slots[0].tone[10] = 20 * 256 + 240;  // rows 20 (80) and 21 (84), f = 240
  c.slots[0].tone[11] = 30 * 256 + 240;  // rows 30 (120) and 31, lowered to 116
  c.groups[0].split[31][0] = 116;
  world.Load();
  // 80 + (4 x 240 + 127) >> 8 = 80 + 1087 >> 8 = 84 (83 without the 127).
  EXPECT_EQ(world.work().levelRows[1][10][0], 84u);
  // 120 + (-4 x 240 + 127) >> 8 = 120 + (-833 >> 8) = 120 - 4 (a division
  // would give - 3).
  EXPECT_EQ(world.work().levelRows[1][11][0], 116u);
}

}  // namespace
}  // namespace dithra
