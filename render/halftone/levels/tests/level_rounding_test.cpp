// The roundings of the resampling worked by hand: the grid index's cell
// fractions ((level - node) x 128 + width / 2) / width, and the way a node's
// interpolated level turns back into an ink byte through the inverse table
// (to the nearest byte).
#include <gtest/gtest.h>

#include <memory>

#include "render/halftone/levels/grid_index.h"
#include "render/halftone/levels/ink_table_3d.h"
#include "render/halftone/levels/linear_tables.h"
#include "render/halftone/support/result_codes.h"

namespace dithra {
namespace {

// A one-ink table over the given nodes on every axis.
std::unique_ptr<HtParamRecord> Record(std::initializer_list<uint8_t> nodes, uint8_t* table) {
  auto r = std::make_unique<HtParamRecord>();
  r->gridR = r->gridG = r->gridB = static_cast<int32_t>(nodes.size());
  r->gridW = 1;
  int i = 0;
  for (uint8_t n : nodes) r->nodesR[i] = r->nodesG[i] = r->nodesB[i] = n, ++i;
  r->inkCount = 1;
  r->inkTable = table;
  return r;
}

TEST(GridIndex, FractionsRoundHalfUp) {
  uint8_t table[27] = {};
  const auto r = Record({0, 3, 255}, table);
  GridIndex index{};
  ASSERT_EQ(BuildGridIndex(&index, *r), kOk);
  struct Row {
    uint32_t level, cell, fraction;
  } rows[] = {
      {0, 0, 0},   {1, 0, 43},   // 129 / 3
      {2, 0, 85},                // 257 / 3
      {3, 1, 0},   {4, 1, 1},    // 254 / 252
      {254, 1, 127},             // 32254 / 252
      {255, 1, 128},             // 32382 / 252
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.level);
    EXPECT_EQ(index.cell[row.level], row.cell);
    EXPECT_EQ(index.fraction[row.level], row.fraction);
  }
}

TEST(InterpolateNode3D, TheLevelGoesBackToTheNearestByte) {
  // Two nodes per axis; the base corner holds 10 and the far corner 11. On
  // the diagonal only those two weigh: level = (256 x 10 x (128 - f) +
  // 256 x 11 x f) >> 7 with the linear black curve (forward[v] = 256 v,
  // inverse entries 32 n apart), and the byte is (32 n + 32 r / 256 + 16)
  // >> 5 for level 256 n + r.
  uint8_t table[8] = {10, 0, 0, 0, 0, 0, 0, 11};
  const auto r = Record({0, 255}, table);
  GridIndex index{};
  ASSERT_EQ(BuildGridIndex(&index, *r), kOk);
  LinearTables lin{};
  ASSERT_NE(BuildLinearTables(&lin, 100, 100), 0u);
  struct Row {
    uint32_t level;
    uint32_t fraction;
    uint8_t byte;
  } rows[] = {
      {63, 32, 10},   // level 2624 = 10 + 64/256: 328 -> 10
      {127, 64, 11},  // level 2688 = 10 + 128/256: 336 -> 11 (half up)
      {64, 32, 10},
      {255, 128, 11},
      {0, 0, 10},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.level);
    ASSERT_EQ(index.fraction[row.level], row.fraction);
    uint8_t out = 0;
    InterpolateNode3D(row.level, row.level, row.level, index, lin, &out);
    EXPECT_EQ(out, row.byte);
  }
}

}  // namespace
}  // namespace dithra
