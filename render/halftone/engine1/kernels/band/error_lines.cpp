/*
 * Clears stored error before a band, choosing how much from the previous line, the current line,
 * endX and xStart. The two entry points differ only in how many error lines the partial clears
 * touch.
 */
#include "render/halftone/engine1/kernels/band/error_lines.h"

#include <cstring>

namespace dithra {
namespace {

// An empty or inverted range clears nothing. Columns count from errorLine[k], so negative ones
// reach into the left margin.
void ClearColumns(HtEngine1Work& w, int32_t lines, int64_t from, int64_t to) {
  // Columns stay inside the line and its margins whatever the band holds.
  const int64_t lo = -kErrorLineMargin;
  const int64_t hi = static_cast<int64_t>(w.maxWidth) + kErrorLineMargin;
  if (from < lo) from = lo;
  if (to > hi) to = hi;
  if (from >= to) return;
  for (int32_t k = 0; k < lines; ++k) {
    std::memset(w.errorLine[k] + from, 0, static_cast<size_t>(to - from) * sizeof(int32_t));
  }
}

void SetColumnZero(HtEngine1Work& w, int32_t lines, int64_t column) { ClearColumns(w, lines, column, column + 1); }

void ResetErrorLines(HtEngine1Work& w, int32_t lines) {
  const int64_t p = w.previousLine;
  const int64_t y = w.lastLine;
  const int64_t xStart = w.band.xStart;
  const int64_t endX = w.endX;
  const bool sixteenth = (y & 15) == 15;
  // Only a step of more than two lines clears the whole block: from -4 to 0 it does, since -2 < 0,
  // while from 13 to 15 nothing is cleared.
  if (p + 2 < y) {
    std::memset(w.errorLineBase, 0, w.errorLineBytes);
  } else if (p == y && endX < xStart) {
    if (sixteenth) {
      ClearColumns(w, lines, endX, xStart);
    } else {
      SetColumnZero(w, lines, endX);
      SetColumnZero(w, lines, xStart - 1);
    }
  } else if (y == p + 1 && sixteenth && endX != 0) {
    ClearColumns(w, lines, endX, w.maxWidth);
  } else if (y == p + 1 && sixteenth && xStart != 0) {
    ClearColumns(w, lines, 0, xStart);
  }
}

}  // namespace

void ResetErrorLines4(HtEngine1Work& w) { ResetErrorLines(w, 8); }
void ResetErrorLines8(HtEngine1Work& w) { ResetErrorLines(w, 16); }

}  // namespace dithra
