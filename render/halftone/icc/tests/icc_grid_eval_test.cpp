// The profile grid's trilinear evaluation at points worked by hand: the
// exact weighted sum, rounded half up.
#include <gtest/gtest.h>

#include <array>

#include "render/halftone/icc/icc_grid_eval.h"

namespace dithra {
namespace {

TEST(IccTrilinear, RoundsTheExactWeightedSumHalfUp) {
  // Two nodes per axis at 0 and 2; corner (i, j, k) is node 4i + 2j + k.
  struct Row {
    const char* name;
    uint32_t x, y, z;
    uint16_t corner;                // the one corner that is not 0
    std::array<uint16_t, 3> value;  // its three values
    std::array<uint16_t, 3> out;
  } rows[] = {
      // Cell centre: every corner weighs 1 / 8.
      {"centre: 4/8, 3/8, 12/8", 1, 1, 1, 7, {4, 3, 12}, {1, 0, 2}},
      // (1, 0, 0): corners 0 and 4 weigh 1/2 each.
      {"edge: 1/2, 3/2, 65535/2", 1, 0, 0, 4, {1, 3, 65535}, {1, 2, 32768}},
      // (1, 0, 2): corners 1 and 5 weigh 1/2 each.
      {"edge of the far face: 1/2", 1, 0, 2, 1, {1, 0, 0}, {1, 0, 0}},
      // A node itself: its values exactly.
      {"node", 2, 2, 2, 7, {7, 65535, 0}, {7, 65535, 0}},
      // Beyond the last position: taken at the node.
      {"beyond the end", 9, 9, 9, 7, {5, 6, 7}, {5, 6, 7}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    uint16_t table[8 * 3] = {};
    for (int c = 0; c < 3; ++c) table[row.corner * 3 + c] = row.value[c];
    IccState st{};
    st.table = table;
    st.spaceKind = kIccRgb;
    for (int axis = 0; axis < 3; ++axis) {
      st.gridSize[axis] = 2;
      st.nodePositions[axis][0] = 0;
      st.nodePositions[axis][1] = 2;
    }
    ASSERT_EQ(CheckIccGrid(st), 0u);
    uint16_t out[3] = {};
    IccTrilinear(st, row.x, row.y, row.z, out);
    EXPECT_EQ((std::array<uint16_t, 3>{out[0], out[1], out[2]}), row.out);
  }
}

}  // namespace
}  // namespace dithra
