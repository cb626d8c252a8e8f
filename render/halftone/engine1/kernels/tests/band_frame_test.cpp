// The common first steps of a band, in their order, with their early ends.
#include <gtest/gtest.h>

#include "render/halftone/engine1/kernels/band/band_start.h"
#include "render/halftone/engine1/kernels/band/error_lines.h"
#include "render/halftone/kernels/band_frame.h"
#include "render/halftone/kernels/matrix_indices.h"
#include "render/halftone/kernels/plane_pointers.h"
#include "render/halftone/support/result_codes.h"
#include "testing/harness/dithra/kernel_harness.h"

namespace dithra {
namespace {

using dithra_test::KernelHarness;

// Runs the shared opening of a band on a harness and holds the frame it fills against the same
// helpers called directly. A flat grey source supplies the pixels, and a counter stands in for the
// blend routine, so the tests see whether a blend was asked for. The early ends fix the order of
// steps: the noise word is drawn before any of them, and the error lines are cleared only once the
// line and the start column have both passed.
std::array<uint8_t, 4> Grey(int32_t, int32_t) { return {128, 128, 128, 0}; }

int gBlendCalls = 0;
void CountBlend(HtEngine1Work&) { ++gBlendCalls; }

TEST(BandFrame, StepsOfAPlainBand) {
  KernelHarness h(64, 8, 1);
  HtEngine1Work& w = h.work();
  w.matrix.offsets[2] = 3;  // plane 1 starts three columns on
  h.SetBand(10, 21, 1, 0, 2, Grey);
  // Non-zero filler, so that the zeros counted at the end can only come from the reset.
  std::fill(h.errorLineBuffer().begin(), h.errorLineBuffer().end(), 9);
  gBlendCalls = 0;
  BandFrame f{};
  ASSERT_EQ(BeginBandFrame(w, ResetErrorLines8, CountBlend, &f), kOk);
  EXPECT_EQ(f.leadInNoise, 0x22u);  // the first word after seeding, 0x234A0147
  // The state must stand at the second word after seeding; another draw inside the frame's set-up
  // would show here as a later word.
  EXPECT_EQ(NextRandom(&w.randomState), 0x8799B659u);  // one word drawn
  EXPECT_EQ(f.bandSet, 1);
  EXPECT_EQ(gBlendCalls, 0);
  uint32_t indices[kPlaneCount];
  // With the offset set above, plane 1 is addressed from column 10 + 3 = 13.
  StartMatrixIndices(indices, w.matrix, 8, 10, 0);
  for (int32_t s = 0; s < 8; ++s) EXPECT_EQ(f.matrixIndex[s], indices[s]) << s;
  EXPECT_EQ(f.wrapMask, 15u);
  uint8_t* planes[16];
  BuildPlanePointers(planes, w.band.outLines, w.band.planeStride, 1, 8);
  for (int32_t i = 0; i < 16; ++i) EXPECT_EQ(f.planes[i], planes[i]) << i;
  EXPECT_EQ(f.input[0], w.band.inLines[0]);
  EXPECT_EQ(f.input[1], w.band.inLines[0]);
  EXPECT_EQ(f.pattern[0], 2);
  EXPECT_EQ(f.window.zone[2].start, 10);
  EXPECT_EQ(f.window.zone[2].end, 32);  // 21 columns rounded up to pairs
  // The first band of a page starts from zero error.
  EXPECT_EQ(std::count(h.errorLineBuffer().begin(), h.errorLineBuffer().end(), 0),
            static_cast<long>(h.errorLineBuffer().size()));
}

TEST(BandFrame, EarlyEnds) {
  struct Row {
    const char* name;
    int32_t y;
    uint32_t xStart, width;
    std::vector<int32_t> bounds;  // B1..B5
    uint32_t code;
    int blends;
    bool errorLinesReset;
  } rows[] = {
      {"past the last bound: 512, nothing written", 50, 0, 8, {10, 20, 30, 40, 50}, kBadArgument, 0, false},
      {"in a blend range: set 2 rewritten", 12, 0, 8, {10, 20, 30, 40, 50}, kOk, 1, true},
      {"start past the line: 768 before the error lines", 0, 70, 2, {0, 0, 0x7FFFFFFE, 0x7FFFFFFE, 0x7FFFFFFE},
       kBadData, 0, false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    KernelHarness h(64, 4, 2);
    HtEngine1Work& w = h.work();
    for (int32_t i = 0; i < 5; ++i) w.zoneBounds[1 + i] = r.bounds[i];
    h.SetBand(r.xStart, r.width, 2, r.y, 0, Grey);
    std::fill(h.errorLineBuffer().begin(), h.errorLineBuffer().end(), 9);
    gBlendCalls = 0;
    BandFrame f{};
    EXPECT_EQ(BeginBandFrame(w, ResetErrorLines4, CountBlend, &f), r.code);
    EXPECT_EQ(f.leadInNoise, 0x22u);  // drawn in every case
    EXPECT_EQ(gBlendCalls, r.blends);
    // One entry stands for the buffer: it keeps the filler 9 unless the reset ran.
    EXPECT_EQ(h.errorLineBuffer()[0] == 0, r.errorLinesReset);
    if (r.code == kOk) {
      EXPECT_EQ(f.bandSet, 2);
    }
  }
}

}  // namespace
}  // namespace dithra
