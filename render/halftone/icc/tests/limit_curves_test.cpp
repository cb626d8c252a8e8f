// The black-limit curves: their linear case, their inverse, and the black
// curves they refuse.
#include <gtest/gtest.h>

#include "render/halftone/icc/limit_curves.h"
#include "render/halftone/support/result_codes.h"

namespace dithra {
namespace {

TEST(LimitCurves, EqualEndsAreLinearAndTheInverseMapsBack) {
  LimitCurves c{};
  ASSERT_EQ(BuildLimitCurves(c.limit, c.inverse, 100, 100), kOk);
  for (uint32_t i = 0; i < 256; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(c.limit[i], 256 * i);
    EXPECT_EQ(EvaluateLimitInverse(c.inverse, 256 * i), i);
  }
  EXPECT_EQ(c.inverse[511], 0u);  // no slope past the last entry
  EXPECT_EQ(EvaluateLimitInverse(c.inverse, 65535), 255u);
}

TEST(LimitCurves, AHouseBlackCurveRoundTripsWithinOneStep) {
  // 'cdbg' 336 / 112: the forward curve rises faster than linear; reading a
  // forward value back through the inverse gives the ink again.
  LimitCurves c{};
  ASSERT_EQ(BuildLimitCurves(c.limit, c.inverse, 336, 112), kOk);
  for (uint32_t i = 1; i < 256; ++i) {
    SCOPED_TRACE(i);
    EXPECT_GT(c.limit[i], c.limit[i - 1]);
    const uint32_t back = EvaluateLimitInverse(c.inverse, c.limit[i] > 65535 ? 65535 : c.limit[i]);
    if (c.limit[i] <= 65280) {
      EXPECT_NEAR(static_cast<int>(back), static_cast<int>(i), 1);
    }
  }
  EXPECT_EQ(c.inverse[511], 0u);
}

TEST(LimitCurves, RefusesEndsOfZero) {
  struct Case {
    const char* name;
    uint32_t start, end;
  } cases[] = {{"start 0", 0, 100}, {"end 0", 100, 0}, {"both 0", 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LimitCurves curves{};
    EXPECT_EQ(BuildLimitCurves(curves.limit, curves.inverse, c.start, c.end), kBadData);
  }
}

}  // namespace
}  // namespace dithra
