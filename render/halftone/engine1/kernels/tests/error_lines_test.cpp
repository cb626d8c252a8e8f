// Error-line housekeeping between bands.
#include <gtest/gtest.h>

#include "render/halftone/engine1/kernels/band/error_lines.h"
#include "testing/harness/dithra/kernel_harness.h"

namespace dithra {
namespace {

using dithra_test::KernelHarness;

// Drives both error-line resets through one table of line steps and spans, then checks every
// column of every line, margins included, for either a zero or the untouched filler. What is
// cleared depends on the step from the previous line to the current one, on whether the current
// line is the last of a group of sixteen, and on where the span starts and ends.
constexpr uint32_t kWidth = 64;

struct Row {
  const char* name;
  int32_t previousLine, lastLine;
  uint32_t xStart, endX;
  bool wholeBuffer;
  // An empty range, from equal to to, means that no run of columns is cleared.
  int32_t clearFrom, clearTo;  // columns cleared on the band's lines, [from, to)
  std::vector<int32_t> single;  // single columns set to 0
};

const Row kRows[] = {
    {"first band of a page", -4, 0, 0, 10, true, 0, 0, {}},
    {"a gap of three lines", 5, 8, 0, 10, true, 0, 0, {}},
    {"two lines on", 6, 8, 0, 10, false, 0, 0, {}},
    {"sixteenth line: right of endX", 14, 15, 10, 20, false, 20, kWidth, {}},
    {"line 16 after 15: nothing", 15, 16, 10, 20, false, 0, 0, {}},
    {"sixteenth line, endX 0 after a wrapped width: left of xStart", 30, 31, 10, 0, false, 0, 10, {}},
    {"sixteenth line, xStart and endX 0", 30, 31, 0, 0, false, 0, 0, {}},
    {"same line, negative width, sixteenth", 15, 15, 20, 10, false, 10, 20, {}},
    {"same line, negative width", 3, 3, 20, 10, false, 0, 0, {10, 19}},
    {"same line", 3, 3, 10, 20, false, 0, 0, {}},
};

void RunRows(int32_t lines, void (*reset)(HtEngine1Work&)) {
  for (const Row& r : kRows) {
    SCOPED_TRACE(r.name);
    KernelHarness h(kWidth, lines == 16 ? 8 : 4, 1);
    HtEngine1Work& w = h.work();
    std::vector<int32_t>& buffer = h.errorLineBuffer();
    std::fill(buffer.begin(), buffer.end(), 7);
    w.previousLine = r.previousLine;
    w.lastLine = r.lastLine;
    w.band.xStart = r.xStart;
    w.endX = r.endX;
    reset(w);
    if (r.wholeBuffer) {
      EXPECT_EQ(std::count(buffer.begin(), buffer.end(), 0), static_cast<long>(buffer.size()));
      continue;
    }
    for (int32_t k = 0; k < kErrorLineCount; ++k) {
      for (int32_t x = -kErrorLineMargin; x < static_cast<int32_t>(kWidth) + kErrorLineMargin; ++x) {
        // Lines from index "lines" upward must keep the filler, so the four-ink reset may not
        // touch the rest of the buffer here.
        bool cleared = k < lines && ((x >= r.clearFrom && x < r.clearTo) ||
                                     std::find(r.single.begin(), r.single.end(), x) != r.single.end());
        ASSERT_EQ(w.errorLine[k][x], cleared ? 0 : 7) << "line " << k << " column " << x;
      }
    }
  }
}

TEST(ResetErrorLines, EightInksKeepSixteenLines) { RunRows(16, ResetErrorLines8); }
TEST(ResetErrorLines, FourInksKeepEightLines) { RunRows(8, ResetErrorLines4); }

}  // namespace
}  // namespace dithra
