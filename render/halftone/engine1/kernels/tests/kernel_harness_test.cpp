// The kernel harness lays its tables out as the engine does.
#include "testing/harness/dithra/kernel_harness.h"

#include <gtest/gtest.h>

#include "render/halftone/kernels/plane_pointers.h"

namespace dithra {
namespace {

using dithra_test::Inks;
using dithra_test::KernelHarness;

// An eight-ink node fills two words, so node i of the first axis begins at word 2 * i * 64 * 64.
// The last check reads the second word of node 63, where the callback was given 255 and not 63.
TEST(KernelHarness, EightInkEntriesSwapInksFourAndFive) {
  KernelHarness h(32, 8, 2);
  h.SetInkTable([](int l0, int, int) { return Inks{1, 2, 3, 4, 5, 6, 7, static_cast<uint8_t>(l0)}; });
  const uint32_t* t = h.work().inkTables[0];
  EXPECT_EQ(t[0], 0x01020304u);
  EXPECT_EQ(t[1], 0x06050700u);
  EXPECT_EQ(t[2 * (63 * 64 * 64) + 1], 0x060507FFu);
}

TEST(KernelHarness, MatrixInRowPairsWithTwoWrapCells) {
  KernelHarness h(32, 4, 1);
  h.SetMatrix(4, 4, [](int32_t x, int32_t y) { return static_cast<int16_t>(10 * y + x); });
  const MatrixDesc& m = h.work().matrix;
  // Rows 0 and 1 interleave column by column, then rows 2 and 3. The closing 0, 10 repeats the
  // first column of the first row pair.
  const int16_t want[] = {0, 10, 1, 11, 2, 12, 3, 13, 20, 30, 21, 31, 22, 32, 23, 33, 0, 10};
  for (size_t i = 0; i < sizeof want / sizeof want[0]; ++i) EXPECT_EQ(m.cells[i], want[i]) << i;
}

TEST(KernelHarness, ErrorLinesHaveTheirMarginsAndPlanesTheirGuards) {
  KernelHarness h(33, 4, 1);
  HtEngine1Work& w = h.work();
  // E = 96 entries for maxWidth 33: 30 of margin before column 0.
  EXPECT_EQ(w.errorLine[1] - w.errorLine[0], 96);
  EXPECT_EQ(w.errorLine[0] - w.errorLineBase, 30);
  EXPECT_EQ(w.errorLineBytes, 16u * 96 * 4);
  h.SetBand(3, 10, 2, 0, 3, [](int32_t, int32_t) { return std::array<uint8_t, 4>{}; });
  uint8_t* planes[16];
  BuildPlanePointers(planes, w.band.outLines, w.band.planeStride, w.band.lineCount, w.inkCount);
  EXPECT_TRUE(h.GuardsIntact());
  planes[7][h.Plane(3, 1).size()] = 0;  // the first guard byte of plane 3, line 1
  EXPECT_FALSE(h.GuardsIntact());
}

}  // namespace
}  // namespace dithra
