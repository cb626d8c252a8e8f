// One-bit threshold-matrix bands: dot counts against the matrix, density
// along a ramp, the caller's leading bits, the bytes after the band, and the
// band shapes at the edges (odd widths, whole words, one line, interleaving).
#include <gtest/gtest.h>

#include <bitset>

#include "render/halftone/engine1/kernels/drivers/band_drivers.h"
#include "render/halftone/engine1/kernels/one_bit/one_bit_line.h"
#include "render/halftone/kernels/ink_grid.h"
#include "render/halftone/support/result_codes.h"
#include "testing/harness/dithra/grey_pixel.h"
#include "testing/harness/dithra/kernel_harness.h"

namespace dithra {
namespace {

using dithra_test::Inks;
using dithra_test::kCanary;
using dithra_test::KernelHarness;
using dithra_test::Grey;
using Pixel = std::array<uint8_t, 4>;

// An 8 x 8 matrix whose 64 cells are 32, 96, ..., 4064 in a scattered order.
constexpr int32_t kTile = 8;
int16_t Cell(int32_t x, int32_t y) { return static_cast<int16_t>(((y * kTile + x) * 37 % 64) * 64 + 32); }
int32_t CellsBelow(int32_t level) {
  int32_t n = 0;
  for (int32_t y = 0; y < kTile; ++y) {
    for (int32_t x = 0; x < kTile; ++x) n += level > Cell(x, y);
  }
  return n;
}

// Plane s's ink byte of an ink set as the harness packs it.
uint8_t PlaneInk(const Inks& inks, int32_t inkCount, int32_t s) {
  uint32_t e[2] = {0, 0};
  dithra_test::PackInks(inks, inkCount, e);
  if (inkCount == 4) return static_cast<uint8_t>(e[0] >> (8 * (3 - s)));
  return static_cast<uint8_t>(e[kEightInkSlots[s].word] >> kEightInkSlots[s].shift);
}

int32_t CountDots(const std::vector<uint8_t>& bytes) {
  int32_t n = 0;
  for (uint8_t b : bytes) n += static_cast<int32_t>(std::bitset<8>(b).count());
  return n;
}

BandDriver MatrixDriver(int32_t inkCount) { return inkCount == 4 ? Ht1Band1BitMode0Ink4 : Ht1Band1BitMode0Ink8; }

class OneBitMatrix : public testing::TestWithParam<int32_t> {};

TEST_P(OneBitMatrix, FlatPatchOverWholeTilesDotsTheCellsBelowItsLevel) {
  const int32_t inks = GetParam();
  const Inks values{0, 40, 100, 128, 180, 230, 255, 7};
  KernelHarness h(64, inks, 1);
  h.SetMatrix(kTile, kTile, Cell);
  h.SetInkTable([&](int, int, int) { return values; });
  // 16 columns by 8 lines: every cell twice (each matrix width to the right moves two rows down).
  std::vector<int32_t> dots(inks, 0);
  for (int32_t y = 0; y < kTile; y += 2) {
    h.SetBand(0, 2 * kTile, 2, y, 0, [](int32_t, int32_t) { return Grey(90); });
    ASSERT_EQ(MatrixDriver(inks)(h.work()), kOk);
    for (int32_t s = 0; s < inks; ++s) dots[s] += CountDots(h.Plane(s, 0)) + CountDots(h.Plane(s, 1));
    EXPECT_TRUE(h.GuardsIntact());
  }
  for (int32_t s = 0; s < inks; ++s) {
    SCOPED_TRACE(testing::Message() << "plane " << s);
    EXPECT_EQ(dots[s], 2 * CellsBelow(16 * PlaneInk(values, inks, s)));
  }
}

TEST_P(OneBitMatrix, DensityNeverFallsAsTheInkRises) {
  const int32_t inks = GetParam();
  KernelHarness h(64, inks, 1);
  h.SetMatrix(kTile, kTile, Cell);
  h.SetInkTable(KernelHarness::GreyInks);
  std::vector<int32_t> last(inks, -1);
  // Grey steps of 17 keep the noisy node pick of one step below the next step's.
  for (int32_t g = 255; g >= 0; g -= 17) {
    SCOPED_TRACE(testing::Message() << "grey " << g);
    std::vector<int32_t> dots(inks, 0);
    for (int32_t y = 0; y < kTile; y += 2) {
      h.SetBand(0, 2 * kTile, 2, y, 0, [g](int32_t, int32_t) { return Grey(g); });
      ASSERT_EQ(MatrixDriver(inks)(h.work()), kOk);
      for (int32_t s = 0; s < inks; ++s) dots[s] += CountDots(h.Plane(s, 0)) + CountDots(h.Plane(s, 1));
    }
    for (int32_t s = 0; s < inks; ++s) {
      EXPECT_GE(dots[s], last[s]) << "plane " << s;
      last[s] = dots[s];
    }
  }
  for (int32_t s = 0; s < inks; ++s) EXPECT_EQ(last[s], 2 * 64) << "plane " << s;  // ink 255 dots every cell
}

TEST_P(OneBitMatrix, LeadingBitsBeforeTheBitOffsetAreTheCallers) {
  const int32_t inks = GetParam();
  for (uint32_t k = 1; k <= 7; ++k) {
    for (int32_t grey : {0, 255}) {
      SCOPED_TRACE(testing::Message() << "bitOffset " << k << ", grey " << grey);
      KernelHarness h(64, inks, 1);
      h.SetMatrix(kTile, kTile, Cell);
      h.SetInkTable(KernelHarness::GreyInks);
      h.SetBand(4, 21, 2, 0, k, [grey](int32_t, int32_t) { return Grey(grey); });
      ASSERT_EQ(MatrixDriver(inks)(h.work()), kOk);
      const uint8_t keep = static_cast<uint8_t>(0xFF00u >> k);
      const uint8_t band = static_cast<uint8_t>(~keep);
      for (int32_t s = 0; s < inks; ++s) {
        for (int32_t l = 0; l < 2; ++l) {
          const std::vector<uint8_t> p = h.Plane(s, l);
          EXPECT_EQ(p[0] & keep, kCanary & keep) << "plane " << s << " line " << l;
          EXPECT_EQ(p[0] & band, grey == 0 ? band : 0) << "plane " << s << " line " << l;
        }
      }
      EXPECT_TRUE(h.GuardsIntact());
    }
  }
}

TEST_P(OneBitMatrix, BandEdges) {
  const int32_t inks = GetParam();
  struct Row {
    const char* name;
    uint32_t bitOffset, width;
    std::vector<uint8_t> line;  // every plane line of a band in full ink
  } rows[] = {
      {"odd width: the last pair's partner bit follows the last pixel", 0, 5, {0xFC}},
      {"odd width after a lead-in", 1, 4, {(0xA5 & 0x80) | 0x7C}},
      {"width + bitOffset 32: whole words only", 0, 32, {0xFF, 0xFF, 0xFF, 0xFF}},
      {"bitOffset 4 + width 28", 4, 28, {(0xA5 & 0xF0) | 0x0F, 0xFF, 0xFF, 0xFF}},
      {"bitOffset 3 + width 61", 3, 61, std::vector<uint8_t>{(0xA5 & 0xE0) | 0x1F, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
      {"width 1", 6, 1, {(0xA5 & 0xFC) | 0x03}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    KernelHarness h(64, inks, 1);
    h.SetMatrix(kTile, kTile, Cell);
    h.SetInkTable(KernelHarness::GreyInks);
    h.SetBand(2, r.width, 2, 0, r.bitOffset, [](int32_t, int32_t) { return Grey(0); });
    ASSERT_EQ(MatrixDriver(inks)(h.work()), kOk);
    for (int32_t s = 0; s < inks; ++s) {
      EXPECT_EQ(h.Plane(s, 0), r.line) << "plane " << s;
      EXPECT_EQ(h.Plane(s, 1), r.line) << "plane " << s;
    }
    EXPECT_TRUE(h.GuardsIntact());
  }
}

// A picture with detail and flat runs, varying by line and column.
Pixel Picture(int32_t line, int32_t column) {
  const int32_t v = (column * 7 + line * 13) % 256;
  return {static_cast<uint8_t>(v), static_cast<uint8_t>(255 - v), static_cast<uint8_t>(column * 3),
          static_cast<uint8_t>(column % 5 == 0 ? 3 : 0)};
}

TEST_P(OneBitMatrix, TwoIdenticalPagesGiveIdenticalBytes) {
  const int32_t inks = GetParam();
  std::vector<std::vector<uint8_t>> pages[2];
  for (auto& page : pages) {
    KernelHarness h(100, inks, 1);
    h.SetInkTable([](int l0, int l1, int l2) {
      return Inks{static_cast<uint8_t>(l0), static_cast<uint8_t>(l1), static_cast<uint8_t>(l2),
                  static_cast<uint8_t>(l0 ^ l1), static_cast<uint8_t>(l1 ^ l2), static_cast<uint8_t>(255 - l0),
                  static_cast<uint8_t>(255 - l2), static_cast<uint8_t>((l0 + l2) / 2)};
    });
    for (int32_t y = 0; y < 8; y += 2) {
      h.SetBand(3, 90, 2, y, 3, Picture);
      ASSERT_EQ(MatrixDriver(inks)(h.work()), kOk);
      for (int32_t s = 0; s < inks; ++s) {
        page.push_back(h.Plane(s, 0));
        page.push_back(h.Plane(s, 1));
      }
    }
  }
  EXPECT_EQ(pages[0], pages[1]);
}

TEST_P(OneBitMatrix, OneLineBandKeepsLineZerosBytes) {
  const int32_t inks = GetParam();
  std::vector<uint8_t> two[kPlaneCount], one[kPlaneCount];
  for (uint32_t lines : {2u, 1u}) {
    KernelHarness h(100, inks, 1);
    h.SetInkTable([](int l0, int l1, int) {
      Inks i;
      i.fill(static_cast<uint8_t>((l0 + 2 * l1) / 3));
      return i;
    });
    // The same input on both lines: the two-line band's line 0 is the one-line band.
    h.SetBand(3, 90, lines, 6, 5, [](int32_t, int32_t column) { return Picture(0, column); });
    ASSERT_EQ(MatrixDriver(inks)(h.work()), kOk);
    for (int32_t s = 0; s < inks; ++s) (lines == 2 ? two : one)[s] = h.Plane(s, 0);
    if (lines == 1) {
      // Line 1's output buffer is never touched.
      for (int32_t s = 0; s < inks; ++s) EXPECT_EQ(h.Plane(s, 1), std::vector<uint8_t>(h.Plane(s, 1).size(), kCanary));
    }
    EXPECT_TRUE(h.GuardsIntact());
  }
  for (int32_t s = 0; s < inks; ++s) EXPECT_EQ(one[s], two[s]) << "plane " << s;
}

TEST_P(OneBitMatrix, InterleaveThreeWithBitOffsetFourStartsAtPatternIndexTwo) {
  const int32_t inks = GetParam();
  KernelHarness h(64, inks, 1);
  h.SetMatrix(kTile, kTile, Cell);
  h.SetInkTable(KernelHarness::GreyInks);
  h.work().interleaveCode = 3;
  // Input pixel i of the band: black when i is even. Each input pixel serves
  // two pairs; starting at index 1 would split the first two pairs.
  h.SetBand(8, 28, 2, 0, 4, [](int32_t, int32_t column) { return Grey((column - 8) % 2 == 0 ? 0 : 255); });
  ASSERT_EQ(MatrixDriver(inks)(h.work()), kOk);
  const std::vector<uint8_t> want{(0xA5 & 0xF0) | 0x0F, 0x0F, 0x0F, 0x0F};
  for (int32_t s = 0; s < inks; ++s) {
    EXPECT_EQ(h.Plane(s, 0), want) << "plane " << s;
    EXPECT_EQ(h.Plane(s, 1), want) << "plane " << s;
  }
}

TEST_P(OneBitMatrix, FlatZeroGetsNoDotEvenAgainstANegativeCellButADetailZeroIsLookedUp) {
  const int32_t inks = GetParam();
  KernelHarness h(64, inks, 1);
  h.SetMatrix(4, 4, [](int32_t, int32_t) { return static_cast<int16_t>(-1); });
  HtEngine1Work& w = h.work();
  // Level 0 of ink byte 0 lies above every cell of -1.
  h.SetBand(0, 8, 2, 0, 0, [](int32_t, int32_t) { return Grey(0); });
  OneBitTables tables;
  BuildOneBitTables(&tables);
  LineWindow window = {};
  window.zone[2] = {0, 8, 8, 1};
  w.window.zone[2] = window.zone[2];
  w.levelArrays[0][0] = 0;           // flat 0: no dots
  w.levelArrays[0][1] = 0x00000000;  // detail, all bytes 0: four dots
  w.levelArrays[0][2] = 0x00FF0000;  // detail: p1 byte 255
  w.levelArrays[0][3] = 1;           // flat 1: four dots
  w.detailBitmap[0] = 0x6;
  uint8_t* out = h.OutputLine(0);
  OneBitLineArgs a{};
  a.work = &w;
  a.window = &window;
  a.table = &w.dotLevels[kPlaneLevelTable[0]];
  a.bandSet = 1;
  a.matrixIndex = static_cast<uint32_t>(-4);
  a.levels = w.levelArrays[0];
  a.detail = w.detailBitmap;
  a.out[0] = a.out[1] = out;
  a.tables = &tables;
  Ht1Line1BitMatrix(a);
  EXPECT_EQ(out[0], 0x3F);
  EXPECT_EQ(out[1], kCanary);
}

INSTANTIATE_TEST_SUITE_P(Inks, OneBitMatrix, testing::Values(4, 8),
                         [](const testing::TestParamInfo<int32_t>& i) { return std::to_string(i.param); });

}  // namespace
}  // namespace dithra
