/*
 * Pins the correction kernels to exact byte values, since a change in rounding or in a threshold
 * shows up as a difference of one or two. The table test covers the arithmetic on single pixels;
 * the others cover the pixel stride, separate buffers and refused arguments. No state passes
 * between the tests.
 */
#include "render/backend/filters/correction_kernel.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace chromel {
namespace {

using Pixel = std::array<uint8_t, 3>;

struct Case {
  const char* name;
  CorrectionKernel kernel;
  Pixel in;
  Pixel out;
};

// Each row worked by hand: d = 2a - b - c decides the blend, the mean m the
// spread factor (-12 from 64, -768/m from 16, -48 below).
TEST(CorrectionKernel, PixelTable) {
  // For (60, 20, 10) with kernel 1, d is 90 and the blend gives (60, 18, 12). The mean is 30 and
  // the factor -25, so the result is (58, 19, 13). The rows with d at 1, 256 and 257 sit on the
  // edges of the blend condition.
  const Case rows[] = {
      {"warm, bright (kernel 1)", CorrectionKernel::kOne, {200, 100, 100}, {197, 96, 109}},
      {"warm, bright (kernel 2)", CorrectionKernel::kTwo, {200, 100, 100}, {197, 98, 104}},
      {"grey: no blend, no spread", CorrectionKernel::kOne, {100, 100, 100}, {100, 100, 100}},
      {"cool: spread only", CorrectionKernel::kOne, {50, 100, 150}, {52, 100, 148}},
      {"mean 30: factor -768/30 (kernel 1)", CorrectionKernel::kOne, {60, 20, 10}, {58, 19, 13}},
      {"mean 29: factor -768/29 (kernel 2)", CorrectionKernel::kTwo, {60, 20, 10}, {57, 19, 12}},
      {"dark: factor -48", CorrectionKernel::kOne, {10, 5, 0}, {9, 4, 0}},
      {"d = 1 still blends", CorrectionKernel::kOne, {1, 1, 0}, {1, 0, 0}},
      {"d = 256 blends fully", CorrectionKernel::kOne, {255, 127, 127}, {252, 123, 139}},
      {"d = 257 does not blend", CorrectionKernel::kOne, {255, 126, 127}, {251, 128, 128}},
      {"black stays", CorrectionKernel::kTwo, {0, 0, 0}, {0, 0, 0}},
      {"white stays", CorrectionKernel::kTwo, {255, 255, 255}, {255, 255, 255}},
  };
  for (const Case& row : rows) {
    SCOPED_TRACE(row.name);
    // The kernel runs in place on this copy, so the row keeps its input.
    Pixel p = row.in;
    ASSERT_EQ(RunCorrectionKernel(row.kernel, PixelLayout::kThreeBytes, p.data(), p.data(), 1), kKernelDone);
    EXPECT_EQ(p, row.out);
  }
}

TEST(CorrectionKernel, FourByteStepLeavesTheFourthByte) {
  // The grey second pixel must come out unchanged; with a stride of 3 it would be read from the 77
  // onwards and fail.
  std::vector<uint8_t> line = {200, 100, 100, 77, 100, 100, 100, 55};
  ASSERT_EQ(RunCorrectionKernel(CorrectionKernel::kOne, PixelLayout::kFourBytes, line.data(), line.data(), 2),
            kKernelDone);
  EXPECT_EQ(line, (std::vector<uint8_t>{197, 96, 109, 77, 100, 100, 100, 55}));
}

TEST(CorrectionKernel, SeparateDestinationKeepsTheSource) {
  const std::vector<uint8_t> source = {200, 100, 100, 77};
  // The 4 must survive: the fourth byte is not copied from the source either.
  std::vector<uint8_t> destination = {1, 2, 3, 4};
  ASSERT_EQ(RunCorrectionKernel(CorrectionKernel::kOne, PixelLayout::kFourBytes, source.data(),
                                destination.data(), 1),
            kKernelDone);
  EXPECT_EQ(source, (std::vector<uint8_t>{200, 100, 100, 77}));
  EXPECT_EQ(destination, (std::vector<uint8_t>{197, 96, 109, 4}));
}

TEST(CorrectionKernel, RefusalsTouchNothing) {
  // One line serves all three refused calls, as destination, as source and as both, so the final
  // comparison covers each of them.
  std::vector<uint8_t> line = {200, 100, 100};
  EXPECT_EQ(RunCorrectionKernel(CorrectionKernel::kOne, PixelLayout::kThreeBytes, nullptr, line.data(), 1),
            kKernelNoSource);
  EXPECT_EQ(RunCorrectionKernel(CorrectionKernel::kOne, PixelLayout::kThreeBytes, line.data(), nullptr, 1),
            kKernelNoDestination);
  EXPECT_EQ(RunCorrectionKernel(CorrectionKernel::kOne, PixelLayout::kThreeBytes, line.data(), line.data(), 0),
            kKernelNoPixels);
  EXPECT_EQ(line, (std::vector<uint8_t>{200, 100, 100}));
}

}  // namespace
}  // namespace chromel
