// Matrix addressing, plane pointers and the interleave pattern of the band frame.
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "render/halftone/engine1/kernels/band/band_start.h"
#include "render/halftone/kernels/interleave_pattern.h"
#include "render/halftone/kernels/matrix_indices.h"
#include "render/halftone/kernels/plane_pointers.h"

namespace dithra {
namespace {

// Checks the small address calculations a band starts from: the interleave row and its walk, the
// starting matrix index of each plane, and the input and output line pointers. Starting indices
// are compared with a plain stepwise model on small arguments and with hand-worked values at the
// extremes. They are stored one step of four cells early, so a caller has to advance them before
// the first read, and the wrap mask brings them back to the matrix start.
TEST(InterleavePattern, RowsOfTheAdmittedCodesAndNoneElse) {
  struct Row {
    int32_t code;
    std::vector<int32_t> row;
  } rows[] = {
      {0, {2, 2, 2, 2, -1, -1, -1, -1, -1}},   {1, {1, 1, 1, 1, -1, -1, -1, -1, -1}},
      {2, {0, 1, 1, -1, -1, -1, -1, -1, -1}},  {3, {0, 1, 0, 1, -1, -1, -1, -1, -1}},
      {7, {0, 0, 0, 1, -1, -1, -1, -1, -1}},   {15, {0, 0, 0, 0, 0, 0, 0, 1, -1}},
      {4, std::vector<int32_t>(9, -1)},       {14, std::vector<int32_t>(9, -1)},
      {-1, std::vector<int32_t>(9, -1)},      {16, std::vector<int32_t>(9, -1)},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.code);
    int32_t out[kPatternLength];
    GetInterleavePattern(r.code, out);
    EXPECT_EQ(std::vector<int32_t>(out, out + kPatternLength), r.row);
  }
}

// For code 3 the walk reports a move on pairs 1, 3, 5 and so on, counted from 0. Forty pairs go
// five times round the longest row, eight entries for code 15, so the return to the row's start is
// covered too.
TEST(InterleavePattern, WalkMovesTheInputAfterEveryNthPair) {
  struct Row {
    int32_t code;
    int32_t pairsPerPixel;
  } rows[] = {{0, 1}, {1, 1}, {3, 2}, {7, 4}, {15, 8}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.code);
    int32_t row[kPatternLength];
    GetInterleavePattern(r.code, row);
    PatternWalk walk(row, 0);
    for (int32_t pair = 0; pair < 40; ++pair) EXPECT_EQ(walk.Advance(), (pair + 1) % r.pairsPerPixel == 0) << pair;
  }
}

// The start index exactly as the loops describe it, for small arguments.
uint32_t LoopStartIndex(int32_t ox, int32_t oy, int32_t w, int32_t h, int32_t x, int32_t y) {
  // a is the column and b the line. Each step to the right by two matrix widths passes two row
  // pairs, which is four rows, and the two rows taken off b leave a net shift of two rows.
  int32_t a = ox + x, b = y;
  while (a < 0) {
    a += 2 * w;
    b -= 2;
  }
  // q counts the row pairs passed and m is the column within the pair: column 13 on an 8-wide
  // matrix gives q = 1 and m = 5.
  int32_t q = a / w, m = a % w;
  int32_t row = oy + 2 * q + b;
  while (row < 0) row += h;
  // The mask h - 2 drops bit 0, so the start is always the upper row of a pair, and it wraps the
  // row because h is a power of two. A column of a row pair holds two cells, hence 2 x m. The 4
  // taken off is the step the first advance adds back; at row 0, column 0 the result wraps to 2^32
  // - 4.
  return static_cast<uint32_t>((row & (h - 2)) * w + 2 * m - 4);
}

// Each plane gets its own offsets, so a mix-up between planes shows. The column offset rises and
// the row offset falls with the plane, which keeps both inside 16 bits even when the test starts
// them at -32768 and 32767.
MatrixDesc Matrix(int32_t w, int32_t h, int16_t ox, int16_t oy) {
  MatrixDesc m{};
  m.width = w;
  m.height = h;
  for (int32_t s = 0; s < kPlaneCount; ++s) {
    m.offsets[2 * s] = static_cast<int16_t>(ox + s);
    m.offsets[2 * s + 1] = static_cast<int16_t>(oy - s);
  }
  return m;
}

TEST(StartMatrixIndices, MatchesTheStepwiseRuleOnSmallArguments) {
  const int32_t sizes[][2] = {{4, 4}, {8, 2}, {2, 8}, {16, 16}};
  for (const auto& size : sizes) {
    for (int16_t ox = -40; ox <= 40; ox += 7) {
      for (int16_t oy = -20; oy <= 20; oy += 5) {
        MatrixDesc m = Matrix(size[0], size[1], ox, oy);
        for (int32_t x = 0; x < 40; x += 3) {
          for (int32_t y = -30; y < 30; y += 7) {
            uint32_t out[kPlaneCount];
            StartMatrixIndices(out, m, 8, x, y);
            for (int32_t s = 0; s < kPlaneCount; ++s) {
              ASSERT_EQ(out[s], LoopStartIndex(ox + s, oy - s, size[0], size[1], x, y))
                  << size[0] << "x" << size[1] << " ox " << ox << " oy " << oy << " x " << x << " y " << y;
            }
          }
        }
      }
    }
  }
}

TEST(StartMatrixIndices, NegativeColumnMovesTheStartRowUp) {
  // ox + x = -3 on a 4-wide matrix: one step of 8 columns right (column 5 =
  // column 1 of the next row pair), two rows up.
  MatrixDesc m = Matrix(4, 8, -3, 0);
  // Only one plane is asked for below, so only out[0] is read.
  uint32_t out[kPlaneCount];
  StartMatrixIndices(out, m, 1, 0, 4);
  // row = 0 + 2 x 1 + (4 - 2) = 4: rows 4/5, column 1.
  EXPECT_EQ(out[0], 4u * 4 + 2 * 1 - 4);
  // A negative row wraps by h.
  StartMatrixIndices(out, m, 1, 0, -6);
  // The row is 2 - 8 = -6, which wraps to 2 on 8 rows, and the index is 2 x 4 + 2 - 4 = 6.
  EXPECT_EQ(out[0], static_cast<uint32_t>(((2 - 8 + 8) & 6) * 4 + 2 - 4));
}

TEST(StartMatrixIndices, FarOffLinesAndColumnsNeedNoLoop) {
  MatrixDesc m = Matrix(256, 256, -32768, 32767);
  uint32_t out[kPlaneCount];
  // Stepping up from this line by h = 256 would take about 2^23 rounds, and the row arithmetic
  // must also cope with the lowest 32-bit value.
  StartMatrixIndices(out, m, 8, 0, INT32_MIN);
  for (int32_t s = 0; s < kPlaneCount; ++s) {
    // Every index names a cell group of the matrix (after the first step of 4).
    EXPECT_EQ((out[s] + 4) % 2, 0u);
    // Adding the 4 back in unsigned arithmetic also turns a wrapped start of -4 into cell 0; 65536
    // is the 256 x 256 cells of the matrix.
    EXPECT_LT(out[s] + 4, 65536u);
  }
  // Against the rule with the row reduced by hand: y = INT32_MIN is -2^31,
  // a multiple of 256, so it does not change the row modulo h.
  StartMatrixIndices(out, m, 1, 100, INT32_MIN);
  uint32_t same[kPlaneCount];
  StartMatrixIndices(same, m, 1, 100, 0);
  EXPECT_EQ(out[0], same[0]);
}

TEST(StartMatrixIndices, ABandInTheLastColumnsOfARowPairContinuesInTheNext) {
  MatrixDesc m = Matrix(8, 4, 0, 0);
  uint32_t idx[kPlaneCount];
  // The stored start is 2 x 6 - 4 = 8, so the first advance lands on 12.
  StartMatrixIndices(idx, m, 1, 6, 0);  // the last pair of row pair 0
  const uint32_t mask = MatrixWrapMask(m);
  AdvanceMatrixIndices(idx, 1, mask);
  EXPECT_EQ(idx[0], 2u * 6);  // cells (6, 0) (6, 1) (7, 0) (7, 1)
  AdvanceMatrixIndices(idx, 1, mask);
  EXPECT_EQ(idx[0], 16u);  // row pair 1, column 0
  // From 16 the four advances pass 20, 24 and 28 and reach 32, the cell count of the 8 x 4 matrix,
  // which the mask turns into 0.
  AdvanceMatrixIndices(idx, 1, mask);
  AdvanceMatrixIndices(idx, 1, mask);
  AdvanceMatrixIndices(idx, 1, mask);
  AdvanceMatrixIndices(idx, 1, mask);
  EXPECT_EQ(idx[0], 0u);  // wrapped to the start
}

TEST(PlanePointers, EveryPlaneAndLineFromTheStride) {
  uint8_t line0[64], line1[64];
  // The lines start in the middle of their arrays so that a negative stride stays inside: plane 7
  // at stride -4 lies 28 bytes before the start, at array index 4.
  uint8_t* lines[2] = {line0 + 32, line1 + 32};
  struct Row {
    const char* name;
    uint32_t stride;
    uint32_t lineCount;
    int32_t inkCount;
  } rows[] = {
      {"4 inks, 2 lines", 4, 2, 4},  {"8 inks, 1 line", 3, 1, 8},        {"6 inks", 2, 2, 6},
      {"7 inks", 2, 2, 7},           {"negative stride", 0xFFFFFFFCu, 2, 8}, {"5 inks: none", 4, 2, 5},
      {"0 inks: none", 4, 2, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    uint8_t* out[2 * kPlaneCount];
    BuildPlanePointers(out, lines, r.stride, r.lineCount, r.inkCount);
    const bool served = r.inkCount == 4 || r.inkCount >= 6;
    for (int32_t k = 0; k < kPlaneCount; ++k) {
      const bool used = served && k < r.inkCount;
      // The product wraps in 32 bits and is then read as signed: 7 x 0xFFFFFFFC is 0xFFFFFFE4,
      // which is -28.
      const int32_t offset = static_cast<int32_t>(static_cast<uint32_t>(k) * r.stride);
      EXPECT_EQ(out[2 * k], used ? lines[0] + offset : nullptr) << k;
      EXPECT_EQ(out[2 * k + 1], used ? (r.lineCount == 2 ? lines[1] : lines[0]) + offset : nullptr) << k;
    }
  }
}

TEST(PlanePointers, OneLineReadsInputLineZeroTwice) {
  HtEngine1Work* w = new HtEngine1Work();
  uint8_t a[4], b[4];
  uint8_t* in[2] = {a, b};
  w->band.inLines = in;
  uint8_t* out[2];
  w->band.lineCount = 1;
  SelectInputLines(out, *w);
  EXPECT_EQ(out[0], a);
  EXPECT_EQ(out[1], a);
  // The same work block with two lines must now give the second input line its own pointer.
  w->band.lineCount = 2;
  SelectInputLines(out, *w);
  EXPECT_EQ(out[1], b);
  delete w;
}

}  // namespace
}  // namespace dithra
