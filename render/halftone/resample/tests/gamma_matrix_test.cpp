/*
 * Tests the gamma tables, the power function behind them, the combined matrix and its use on
 * nodes. The tables are compared with std::pow and also hashed against fixed constants, so that a
 * difference between builds shows even where both are close to right. The matrix tests use small
 * inputs whose results can be worked out by hand.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>

#include "render/halftone/resample/gamma_matrix.h"
#include "render/halftone/resample/portable_pow.h"

namespace dithra {
namespace {

// Takes the eight bytes of v from the lowest up. Each step depends on the hash so far, so swapped
// values change the result as well as wrong ones.
uint64_t Fnv(uint64_t h, uint64_t v) {
  for (int i = 0; i < 8; ++i) h = (h ^ ((v >> (8 * i)) & 0xFF)) * 1099511628211ull;
  return h;
}

// The system pow is the oracle natively; the tables must come out the same
// from the project's own pow for every gamma a table can name.
TEST(BuildGammaTables, MatchThePlatformPowForEveryGamma) {
  uint32_t decode[256], encode[512];
  for (uint32_t g = 1; g <= 1000; ++g) {
    BuildGammaTables(decode, encode, g, g);
    // Kept in single precision as in the tables; a double ratio would give slightly different
    // exponents.
    const float f = static_cast<float>(g) / 100.0f;
    for (uint32_t i = 0; i < 512; ++i) {
      ASSERT_EQ(encode[i], static_cast<uint32_t>(std::pow(i / 511.0, 1.0 / f) * 511 + 0.5)) << g << " " << i;
    }
    for (uint32_t i = 0; i < 256; ++i) {
      // At g = 220, for example, entry 128 is 255 * (128 / 255)^2.2 = 55.98, which rounds to 56.
      ASSERT_EQ(decode[i], static_cast<uint32_t>(std::pow(i / 255.0, static_cast<double>(f)) * 255 + 0.5)) << g << " " << i;
    }
  }
}

// The same constants in the native and the Windows build: the tables, and
// the raw bits of the power function they are made from.
TEST(BuildGammaTables, AreBitIdenticalAcrossBuilds) {
  uint64_t tables = 1469598103934665603ull;
  uint32_t decode[256], encode[512];
  for (uint32_t g = 1; g <= 1000; ++g) {
    // The two gammas cover the same range in opposite directions and are never equal, as 1001 is
    // odd, so mixing them up would change the hash.
    BuildGammaTables(decode, encode, g, 1001 - g);
    for (uint32_t v : decode) tables = Fnv(tables, v);
    for (uint32_t v : encode) tables = Fnv(tables, v);
  }
  uint64_t bits = 1469598103934665603ull;
  for (uint32_t g = 1; g <= 1000; ++g) {
    const double y = 1.0 / (static_cast<float>(g) / 100.0f);
    for (uint32_t i = 0; i < 512; ++i) {
      const double p = PortablePow(i / 511.0, y);
      uint64_t b;
      // Copies the representation; a cast would convert the value and lose the low bits under
      // test.
      std::memcpy(&b, &p, sizeof b);
      bits = Fnv(bits, b);
    }
  }
  EXPECT_EQ(tables, 0xfe0900004c00f0c8ull) << std::hex << tables;
  // Sensitive to the last bit of every power, while the table hash changes only when a rounded
  // entry moves. Any change to the arithmetic or its order in PortablePow can alter this constant.
  EXPECT_EQ(bits, 0x71ee6b65006690baull) << std::hex << bits;
}

TEST(PortablePow, EdgesOfItsDomain) {
  EXPECT_EQ(PortablePow(0.0, 2.2), 0.0);
  // The exponent is tested before the base, so 0^0 gives 1.
  EXPECT_EQ(PortablePow(0.0, 0.0), 1.0);
  EXPECT_EQ(PortablePow(1.0, 7.0), 1.0);
  EXPECT_EQ(PortablePow(0.25, 1.0), 0.25);
  EXPECT_EQ(PortablePow(0.5, INFINITY), 0.0);
  // Exact, not just near: 0.5 splits into m = 1 and e = -1, the series adds nothing, and the
  // result is 1 scaled by 2^-2.
  EXPECT_EQ(PortablePow(0.5, 2.0), 0.25);
  EXPECT_NEAR(PortablePow(0.3, 2.2), std::pow(0.3, 2.2), 1e-15);
  EXPECT_NEAR(PortablePow(1e-300, 0.01), std::pow(1e-300, 0.01), 1e-15);
}

TEST(CombineMatrices, RowsAreBalancedToTheSum4096) {
  auto s = std::make_unique<LutSeparation>();
  for (int i = 0; i < 9; i += 4) s->spaceMatrix[i] = 16384;  // identity: m is the auxiliary matrix
  // The first two rows sum to more than 4096 and the third to less, so the step is tried in both
  // directions.
  const int32_t clut[9] = {4097, 0, 0, 0, 4100, 0, 1000, 1000, 1000};
  std::memcpy(s->clutMatrix, clut, sizeof clut);
  int32_t m[9];
  CombineMatrices(*s, m);
  const int32_t expected[9] = {4097, 0, 0, -1, 4099, -1, 1365, 1365, 1365};  // 1/3 + 0.5 -> 0; 4/3 + 0.5 -> 1; 1096/3 + 0.5 -> 365
  // One whole step is applied to all three entries of a row, so the sums end near 4096 rather than
  // on it: 4097, 4097 and 4095.
  for (int i = 0; i < 9; ++i) EXPECT_EQ(m[i], expected[i]) << i;
}

TEST(CombineMatrices, LargeProductsDoNotWrap) {
  auto s = std::make_unique<LutSeparation>();
  for (int i = 0; i < 9; ++i) s->spaceMatrix[i] = s->clutMatrix[i] = 32767;
  int32_t m[9];
  CombineMatrices(*s, m);
  const int64_t product = (int64_t{3} * 32767 * 32767) >> 14;  // 196596, past 31 bits before the shift
  const int64_t step = static_cast<int64_t>((3 * product - 4096) / 3.0 + 0.5);
  // The step is 195231, which leaves 196596 - 195231 = 1365, a third of 4096 rounded down.
  EXPECT_EQ(m[4], product - step);
}

TEST(ApplyGammaMatrix, UnitGammasAndAUnitMatrixKeepEveryColour) {
  uint32_t decode[256], encode[512];
  BuildGammaTables(decode, encode, 100, 100);
  // 4096 stands for a factor of 1 in the combined matrix.
  const int32_t m[9] = {4096, 0, 0, 0, 4096, 0, 0, 0, 4096};
  uint8_t nodes[256 * 4];
  // The three components differ for most v, so swapped channels would show, and the 9 checks that
  // byte 0 is left alone.
  for (int v = 0; v < 256; ++v) nodes[4 * v] = 9, nodes[4 * v + 1] = v, nodes[4 * v + 2] = 255 - v, nodes[4 * v + 3] = v / 2;
  ApplyGammaMatrix(nodes, decode, encode, m, 256);
  for (int v = 0; v < 256; ++v) {
    SCOPED_TRACE(v);
    EXPECT_EQ(nodes[4 * v], 9);
    // One level of tolerance allows for rounding on the way through a 256-entry and a 512-entry
    // table.
    EXPECT_NEAR(nodes[4 * v + 1], v, 1);
    EXPECT_NEAR(nodes[4 * v + 2], 255 - v, 1);
    EXPECT_NEAR(nodes[4 * v + 3], v / 2, 1);
  }
}

TEST(ApplyGammaMatrix, MixesAndClampsToTheEncodeTable) {
  uint32_t decode[256], encode[512];
  BuildGammaTables(decode, encode, 100, 100);
  // Red takes green; green twice itself (clamped); blue is pushed below 0.
  const int32_t m[9] = {0, 4096, 0, 0, 8192, 0, 0, 0, -4096};
  // Green becomes 2 * 200 = 400 and is held at 255; blue becomes -30 and is held at 0, where an
  // unclamped index would leave the encode table.
  uint8_t node[4] = {0, 10, 200, 30};
  ApplyGammaMatrix(node, decode, encode, m, 1);
  EXPECT_EQ(node[1], 200);
  EXPECT_EQ(node[2], 255);
  EXPECT_EQ(node[3], 0);
}

}  // namespace
}  // namespace dithra
