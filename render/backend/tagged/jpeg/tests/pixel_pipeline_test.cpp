// The pixel pipeline's tables and transform: level maps, divisor tables, the
// fast DCT against the defining formula, quantisation rounding, and the
// process-wide conversion products.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "render/backend/tagged/jpeg/colour_products.h"
#include "render/backend/tagged/jpeg/forward_dct.h"
#include "render/backend/tagged/jpeg/jpeg_tables.h"
#include "render/backend/tagged/jpeg/pixel_tables.h"
#include "render/backend/tagged/jpeg/tests/stream_driver.h"
#include "render/backend/tagged/jpeg/tests/test_images.h"

namespace chromel::jpeg_test {
namespace {

TEST(LevelMap, ByQuality) {
  struct Row {
    int32_t quality;
    int in;
    int out;
  };
  const Row rows[] = {
      {1, 0, 0},     {1, 77, 77},   {1, 255, 255},  {4, 13, 13},    {8, 254, 254},
      {2, 0, 32},    {2, 1, 65},    {2, 127, 128},  {2, 128, 128},  {2, 129, 128},
      {2, 130, 129}, {2, 254, 191}, {2, 255, 223},  {3, 0, 0},      {3, 1, 33},
      {3, 128, 128}, {3, 200, 182}, {3, 254, 222}, {3, 255, 255},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << "quality " << row.quality << " level " << row.in);
    EXPECT_EQ(BuildLevelMap(row.quality)[static_cast<size_t>(row.in)], row.out);
  }
}

TEST(DivisorTable, UndoesTheTransformScaleAndQuantises) {
  const QuantPair pair = QuantPairFor(1, false);
  const DivisorTable luma = BuildDivisorTable(pair.luma, 16, 1);
  // DC: 16 / (1 x 8) = 2, half a step 0.25.
  EXPECT_FLOAT_EQ(luma.recip[0], 2.0f);
  EXPECT_FLOAT_EQ(luma.half[0], 0.25f);
  // Row 0, column 1: 1 / (1 x 1.387039845 x 8).
  EXPECT_FLOAT_EQ(luma.recip[1], static_cast<float>(1.0 / (1.387039845 * 8.0)));
  // Row 7, column 7, Q = 3.
  EXPECT_FLOAT_EQ(luma.recip[63], static_cast<float>(1.0 / (3.0 * 0.275899379 * 0.275899379 * 8.0)));
  for (size_t k = 0; k < 64; ++k) EXPECT_FLOAT_EQ(luma.half[k], 0.5f / luma.recip[k]) << k;
  // The alternative scaling multiplies the AC values by 16 instead.
  const DivisorTable alt = BuildDivisorTable(pair.luma, 1, 16);
  EXPECT_FLOAT_EQ(alt.recip[0], 0.125f);
  EXPECT_FLOAT_EQ(alt.recip[1], static_cast<float>(16.0 / (1.387039845 * 8.0)));
}

// The scaled outputs against the defining sum:
// F(u,v) = 1/4 C(u) C(v) sum f(x,y) cos((2x+1)u pi/16) cos((2y+1)v pi/16),
// output = 8 s(u) s(v) F(u,v) with s(0) = 1, s(k) = sqrt(2) cos(k pi/16).
TEST(ForwardDct, MatchesTheDefinitionUpToItsScale) {
  const double pi = 3.14159265358979323846;
  auto s = [&](int k) { return k == 0 ? 1.0 : std::sqrt(2.0) * std::cos(k * pi / 16); };
  auto c = [](int k) { return k == 0 ? 1.0 / std::sqrt(2.0) : 1.0; };
  Random random(3);
  for (int trial = 0; trial < 20; ++trial) {
    float block[64];
    for (float& v : block) v = static_cast<float>(static_cast<int>(random.Next() % 256) - 128);
    double expected[64];
    for (int v = 0; v < 8; ++v) {
      for (int u = 0; u < 8; ++u) {
        double sum = 0;
        for (int y = 0; y < 8; ++y) {
          for (int x = 0; x < 8; ++x) {
            sum += block[8 * y + x] * std::cos((2 * x + 1) * u * pi / 16) * std::cos((2 * y + 1) * v * pi / 16);
          }
        }
        expected[8 * v + u] = 8 * s(u) * s(v) * 0.25 * c(u) * c(v) * sum;
      }
    }
    ForwardDct(block);
    for (int k = 0; k < 64; ++k) EXPECT_NEAR(block[k], expected[k], 0.02) << "trial " << trial << " k " << k;
  }
}

TEST(Quantise, RoundsHalfAwayFromZeroIntoZigZagOrder) {
  DivisorTable d{};
  d.recip.fill(0.5f);
  d.half.fill(1.0f);
  float block[64] = {};
  block[0] = 3.0f;    // (3 + 1) x 0.5 = 2
  block[1] = 2.9f;    // 1.95 -> 1
  block[8] = -3.0f;   // (-3 - 1) x 0.5 = -2, zig-zag position 2
  block[9] = -2.9f;   // -1.95 -> -1, zig-zag position 4
  block[63] = 0.0f;   // (0 - 1) x 0.5 = -0.5 -> 0
  int32_t out[64];
  Quantise(block, d, out);
  EXPECT_EQ(out[0], 2);
  EXPECT_EQ(out[1], 1);
  EXPECT_EQ(out[2], -2);
  EXPECT_EQ(out[4], -1);
  EXPECT_EQ(out[63], 0);
}

TEST(ColourProducts, HoldEveryByteTimesEachFactor) {
  const ColourProducts& p = SharedColourProducts();
  for (int k : {0, 1, 128, 255}) {
    const float f = static_cast<float>(k);
    const size_t i = static_cast<size_t>(k);
    EXPECT_EQ(p.yr[i], f * 0.299f);
    EXPECT_EQ(p.yg[i], f * 0.587f);
    EXPECT_EQ(p.yb[i], f * 0.114f);
    EXPECT_EQ(p.cbr[i], f * -0.1687f);
    EXPECT_EQ(p.cbg[i], f * -0.3313f);
    EXPECT_EQ(p.cbb[i], f * 0.5f);
    EXPECT_EQ(p.crr[i], f * 0.5f);
    EXPECT_EQ(p.crg[i], f * -0.4187f);
    EXPECT_EQ(p.crb[i], f * -0.0813f);
  }
}

}  // namespace
}  // namespace chromel::jpeg_test
