/*
 * Checks the look-ups that turn colours into ink values by blending neighbouring grid nodes: three
 * axes, four axes, a colour block applied to pixels in place, and a separate gray table. The
 * fixture fills its ink table with seeded random bytes, so a test can read expected values back
 * from it or write a table of its own. Grids without a cell for some byte value must give
 * kBadData. Table order matters: the first axis is outermost, the last varies fastest, and a
 * node's inks lie side by side.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "render/halftone/resample/extra_gray.h"
#include "render/halftone/resample/grid_axes.h"
#include "render/halftone/resample/ink_grid_interpolation.h"
#include "render/halftone/resample/tests/lut_fixture.h"
#include "render/halftone/support/result_codes.h"

namespace dithra {
namespace {

using dithra_test::EvenPositions;
using dithra_test::LutFixture;

// Uneven positions on each axis, so that the cell widths differ.
std::vector<uint8_t> NodesA() { return {0, 20, 64, 100, 180, 255}; }
// Positions 128 and 129 make a cell one step wide, the narrowest that strictly rising byte
// positions allow.
std::vector<uint8_t> NodesB() { return {0, 128, 129, 255}; }
std::vector<uint8_t> NodesC() { return EvenPositions(9); }

TEST(InterpolateInkGrid, GivesEachNodeItsOwnValues) {
  LutFixture f(NodesA(), NodesB(), NodesC(), 5, 1);
  const auto a = NodesA(), b = NodesB(), c = NodesC();
  std::vector<uint8_t> pixels, out;
  // The loops run in table order, third axis innermost, so the outputs line up with the table byte
  // for byte. The leading 0 of a pixel is no colour: the fixture puts the axes at offsets 1 to 3.
  for (uint8_t x : a) {
    for (uint8_t y : b) {
      for (uint8_t z : c) pixels.insert(pixels.end(), {0, x, y, z});
    }
  }
  out.resize(pixels.size() / 4 * 5);
  ASSERT_EQ(InterpolateInkGrid(*f.sep, static_cast<uint32_t>(pixels.size() / 4), pixels.data(), out.data()), kOk);
  EXPECT_EQ(out, f.Table());
}

TEST(InterpolateInkGrid, StaysWithinTheCornersOfItsCell) {
  LutFixture f(NodesA(), NodesB(), NodesC(), 3, 2);
  const auto a = NodesA(), b = NodesB(), c = NodesC();
  std::mt19937 rng(5);
  for (int n = 0; n < 2000; ++n) {
    const uint8_t px[4] = {0, static_cast<uint8_t>(rng()), static_cast<uint8_t>(rng()), static_cast<uint8_t>(rng())};
    uint8_t out[3];
    ASSERT_EQ(InterpolateInkGrid(*f.sep, 1, px, out), kOk);
    // UpperNode gives the index of the cell's upper node, and i - 1 below is the lower one, so the
    // result has to be at least 1 even for a colour value of 0.
    const uint32_t i = UpperNode(a.data(), 6, px[1]), j = UpperNode(b.data(), 4, px[2]), k = UpperNode(c.data(), 9, px[3]);
    for (uint32_t ink = 0; ink < 3; ++ink) {
      int lo = 255, hi = 0;
      for (int corner = 0; corner < 8; ++corner) {
        // Bits 0, 1 and 2 of corner choose the lower or upper node on the first, second and third
        // axis. With i = 2, j = 1, k = 3 and corner 5 this is ((1 + 1) * 4 + 0 + 0) * 9 + 2 + 1 =
        // 75, whose inks start at byte 225.
        const uint32_t node = ((i - 1 + (corner & 1)) * 4 + j - 1 + ((corner >> 1) & 1)) * 9 + k - 1 + (corner >> 2);
        lo = std::min<int>(lo, f.record->inkTable[node * 3 + ink]);
        hi = std::max<int>(hi, f.record->inkTable[node * 3 + ink]);
      }
      ASSERT_GE(out[ink], lo);
      ASSERT_LE(out[ink], hi);
    }
  }
}

TEST(InterpolateInkGrid, APlaneTableGivesThePlane) {
  // Ink 0 = red, ink 1 = green, ink 2 = blue at every node: the look-up of
  // any colour returns it, give or take the truncations. (The fractions of
  // the second and third axes are counted in steps of the first axis's
  // cell, so cells of like widths keep that error small.)
  LutFixture f(EvenPositions(17), EvenPositions(17), EvenPositions(17), 3, 3);
  const auto a = EvenPositions(17), b = EvenPositions(17), c = EvenPositions(17);
  uint8_t* t = f.record->inkTable;
  for (size_t i = 0; i < a.size(); ++i) {
    for (size_t j = 0; j < b.size(); ++j) {
      for (size_t k = 0; k < c.size(); ++k, t += 3) t[0] = a[i], t[1] = b[j], t[2] = c[k];
    }
  }
  for (int v = 0; v < 256; v += 3) {
    const uint8_t px[4] = {0, static_cast<uint8_t>(v), static_cast<uint8_t>(255 - v), static_cast<uint8_t>(v / 3)};
    uint8_t out[3];
    ASSERT_EQ(InterpolateInkGrid(*f.sep, 1, px, out), kOk);
    EXPECT_NEAR(out[0], v, 1);
    EXPECT_NEAR(out[1], 255 - v, 2);
    EXPECT_NEAR(out[2], v / 3, 2);
  }
}

TEST(InterpolateInkGrid, ReadsTheSeparationsPixelLayout) {
  LutFixture f(NodesA(), NodesB(), NodesC(), 2, 4);
  // Three-byte pixels with the first axis in the third byte.
  f.sep->pixelStride = 3, f.sep->offsetR = 2, f.sep->offsetG = 1, f.sep->offsetB = 0;
  const uint8_t px[3] = {255, 255, 255};
  uint8_t out[2];
  ASSERT_EQ(InterpolateInkGrid(*f.sep, 1, px, out), kOk);
  EXPECT_EQ(out[0], f.record->inkTable[f.TableBytes() - 2]);
  // A three-byte pixel has offsets 0 to 2, so offset 3 would reach outside it and must be refused.
  f.sep->offsetR = 3;
  EXPECT_EQ(InterpolateInkGrid(*f.sep, 1, px, out), kBadData);
}

TEST(CheckGridAxes, RefusesGridsWithoutACellForEveryValue) {
  struct Row {
    std::string name;
    void (*spoil)(HtParamRecord&);
  } rows[] = {
      {"one node", [](HtParamRecord& r) { r.gridG = 1; }},
      {"65 nodes", [](HtParamRecord& r) { r.gridR = 65; }},
      {"not ending at 255", [](HtParamRecord& r) { r.nodesB[8] = 254; }},
      {"not starting at 0", [](HtParamRecord& r) { r.nodesR[0] = 1; }},
      {"repeated position", [](HtParamRecord& r) { r.nodesG[2] = 128; }},
      {"no inks", [](HtParamRecord& r) { r.inkCount = 0; }},
      {"17 inks", [](HtParamRecord& r) { r.inkCount = 17; }},
      {"a fourth axis of one position", [](HtParamRecord& r) { r.gridW = 0; }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    LutFixture f(NodesA(), NodesB(), NodesC(), 2, 4);
    row.spoil(*f.record);
    EXPECT_EQ(CheckGridAxes(InkGridAxes(*f.record)), kBadData);
    const uint8_t px[4] = {};
    // Seventeen bytes leave room for the output even in the row that claims 17 inks.
    uint8_t out[17];
    EXPECT_EQ(InterpolateInkGrid(*f.sep, 1, px, out), kBadData);
  }
}

TEST(InterpolateInkGrid4, BlendsTheTwoNodesOfTheFourthAxis) {
  LutFixture f(EvenPositions(2), EvenPositions(2), EvenPositions(2), 2, 5);
  HtParamRecord& r = *f.record;
  // Four-axis table of 2 x 2 x 2 x 3 nodes: value = 10 x node w + ink.
  r.gridW = 3;
  r.nodesW[0] = 0, r.nodesW[1] = 100, r.nodesW[2] = 255;
  std::vector<uint8_t> table(2 * 2 * 2 * 3 * 2);
  // The fourth axis varies fastest, so n % 3 is its node; a node takes two bytes, one per ink.
  for (size_t n = 0; n < table.size() / 2; ++n) {
    table[2 * n] = static_cast<uint8_t>(10 * (n % 3));
    table[2 * n + 1] = static_cast<uint8_t>(10 * (n % 3) + 1);
  }
  // The record borrows the local vector, so its own pointer is kept and put back at the end. The
  // vector is destroyed before the fixture, which must not be left pointing into it.
  uint8_t* own = r.inkTable;
  r.inkTable = table.data();
  struct Row {
    int32_t w;
    uint8_t ink0, ink1;
  } rows[] = {{0, 0, 1}, {100, 10, 11}, {255, 20, 21}, {50, 5, 6}, {177, 14, 15}};
  // Results are truncated. For w = 177 the cell runs from 100 to 255, and 10 + 10 * 77 / 155 =
  // 14.97 gives 14; ink 1 lies one higher at both nodes and gives 15.
  for (const Row& row : rows) {
    SCOPED_TRACE(row.w);
    uint8_t out[2];
    ASSERT_EQ(InterpolateInkGrid4(r, 0, 0, 0, row.w, out), kOk);
    EXPECT_EQ(out[0], row.ink0);
    EXPECT_EQ(out[1], row.ink1);
  }
  uint8_t out[2];
  EXPECT_EQ(InterpolateInkGrid4(r, 0, 0, 0, 256, out), kBadData);
  EXPECT_EQ(InterpolateInkGrid4(r, -1, 0, 0, 0, out), kBadData);
  r.gridW = 1;
  EXPECT_EQ(InterpolateInkGrid4(r, 0, 0, 0, 0, out), kBadData);
  r.inkTable = own;
}

TEST(InterpolateClutBlock, AnIdentityTableKeepsEveryColour) {
  auto s = std::make_unique<LutSeparation>();
  s->pixelStride = 4, s->offsetR = 1, s->offsetG = 2, s->offsetB = 3;
  ClutBlock b{};
  const std::vector<uint8_t> n = {0, 50, 200, 255};
  b.channels = 4;
  b.gridR = b.gridG = b.gridB = 4;
  for (int i = 0; i < 4; ++i) b.nodesR[i] = b.nodesG[i] = b.nodesB[i] = n[i];
  std::vector<uint8_t> table;
  for (uint8_t x : n) {
    for (uint8_t y : n) {
      // The entry at (x, y, z) is that colour itself, and the fourth channel, 99, must not turn up
      // in the pixels.
      for (uint8_t z : n) table.insert(table.end(), {x, y, z, 99});
    }
  }
  b.table = table.data();
  // The look-up overwrites its input, hence the copy below. The 7s lie at offset 0, which no
  // colour uses, and must survive.
  std::vector<uint8_t> pixels = {7, 0, 0, 0, 7, 255, 255, 255, 7, 50, 200, 13, 7, 120, 3, 251};
  const std::vector<uint8_t> before = pixels;
  ASSERT_EQ(InterpolateClutBlock(*s, pixels.data(), 4, b), kOk);
  for (size_t i = 0; i < pixels.size(); ++i) EXPECT_NEAR(pixels[i], before[i], 1) << i;

  b.channels = 2;
  EXPECT_EQ(InterpolateClutBlock(*s, pixels.data(), 4, b), kBadData);
  b.channels = 4;
  b.nodesG[3] = 256;
  EXPECT_EQ(InterpolateClutBlock(*s, pixels.data(), 4, b), kBadData);
  b.nodesG[3] = 255;
  b.table = nullptr;
  EXPECT_EQ(InterpolateClutBlock(*s, pixels.data(), 4, b), kBadData);
}

TEST(InterpolateExtraGray, LinearBetweenThePositionsAroundEachLevel) {
  LutFixture f(EvenPositions(2), EvenPositions(2), EvenPositions(2), 2, 6);
  f.UseGray({0, 100, 255}, 150);  // channel c at position p: p / (c + 1)
  const uint8_t pixels[] = {0, 0, 0, 0, 0, 50, 0, 0, 0, 100, 0, 0, 0, 200, 0, 0, 0, 255, 0, 0};
  uint16_t out[10];
  ASSERT_EQ(InterpolateExtraGray(*f.sep, 5, pixels, out), kOk);
  // Two inks per level, truncated. Level 200 lies between 100 and 255, where ink 1 holds 50 and
  // 127: 50 + 77 * 100 / 155 = 99.7 gives 99.
  const uint16_t expected[10] = {0, 0, 50, 25, 100, 50, 200, 99, 255, 127};
  for (int i = 0; i < 10; ++i) EXPECT_EQ(out[i], expected[i]) << i;
}

TEST(InterpolateExtraGray, RefusesPositionsWithoutAnIntervalForEveryLevel) {
  struct Row {
    std::string name;
    std::vector<uint8_t> positions;
    uint32_t count;
  } rows[] = {
      {"one position", {0}, 1},
      {"repeated positions", {0, 100, 100, 255}, 4},
      {"falling positions", {0, 200, 100, 255}, 4},
      {"not ending at 255", {0, 100, 200}, 3},
      {"not starting at 0", {10, 100, 255}, 3},
      {"257 positions", {0, 255}, 257},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    LutFixture f(EvenPositions(2), EvenPositions(2), EvenPositions(2), 2, 6);
    f.UseGray(r.positions, 150);
    // The count is set apart from the list so that the last row can claim 257 positions, more than
    // a byte has values, while storing two.
    f.gray.count = r.count;
    const uint8_t pixel[4] = {0, 120, 0, 0};
    uint16_t out[2];
    EXPECT_EQ(InterpolateExtraGray(*f.sep, 1, pixel, out), kBadData);
  }
}

}  // namespace
}  // namespace dithra
