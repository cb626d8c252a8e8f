/*
 * Holds piecewise-linear curves over the levels 0 to 255 and expands one into a 256-entry table,
 * scaled by a power of two. Each curve is a pair of arrays, levels and values, joined by List; the
 * interpolation checks the list before it writes.
 */
#include "render/halftone/levels/breakpoints.h"

#include <iterator>

namespace dithra {
namespace {

// Values need not rise: neighbouring levels such as 12 and 13 (254, then 170) make a sharp step.
constexpr int32_t kClass0X[] = {0, 1, 3, 6, 12, 13, 24, 35, 52, 53, 102, 125, 144, 160, 170, 190, 210, 255};
constexpr int32_t kClass0Y[] = {89, 89, 148, 170, 254, 170, 238, 260, 260, 280, 330, 390, 410, 460, 510, 560, 550, 642};

constexpr int32_t kClass1Bits1X[] = {0, 1, 2, 5, 8, 9, 14, 23, 40, 41, 48, 49, 102, 180, 255};
constexpr int32_t kClass1Bits1Y[] = {70, 80, 100, 183, 242, 150, 170, 190, 220, 280, 280, 290, 340, 550, 640};

// Differs from the list above only in lacking level 9, which therefore interpolates to 230 instead
// of 150.
constexpr int32_t kClass1Bits2X[] = {0, 1, 2, 5, 8, 14, 23, 40, 41, 48, 49, 102, 180, 255};
constexpr int32_t kClass1Bits2Y[] = {70, 80, 100, 183, 242, 170, 190, 220, 280, 280, 290, 340, 550, 640};

constexpr int32_t kClass2X[] = {0,  5,  8,  9,  16, 17, 24,  28,  29,  38,  48,  49, 55,
                                70, 85, 100, 120, 135, 150, 165, 180, 200, 220, 230, 255};
constexpr int32_t kClass2Y[] = {48,  127, 171, 204, 302, 208, 236, 241, 243, 271, 277, 294, 287,
                                294, 327, 341, 382, 402, 430, 482, 546, 549, 586, 605, 645};

constexpr int32_t kClass3X[] = {0, 5, 6, 10, 11, 16, 17, 24, 25, 29, 35, 45, 50, 55, 70, 85, 102, 125, 145, 160, 180, 200, 255};
constexpr int32_t kClass3Y[] = {120, 195, 255, 292, 169, 201, 213, 237, 241, 250, 269, 295,
                                293, 286, 297, 324, 342, 390, 415, 463, 547, 550, 650};

template <size_t N, size_t M>
constexpr BreakpointList List(const int32_t (&x)[N], const int32_t (&y)[M]) {
  static_assert(N == M, "one value per level");
  return BreakpointList{static_cast<int32_t>(N), x, y};
}

// Strictly rising levels rule out a zero divisor below, and the ends 0 and 255 keep the segment
// index inside the list.
bool WellFormed(const BreakpointList& list) {
  if (list.count < 2 || !list.x || !list.y || list.x[0] != 0 || list.x[list.count - 1] != 255) return false;
  for (int32_t k = 1; k < list.count; ++k) {
    if (list.x[k] <= list.x[k - 1]) return false;
  }
  return true;
}

}  // namespace

const BreakpointList kBreakpointsClass0 = List(kClass0X, kClass0Y);
const BreakpointList kBreakpointsClass1Bits1 = List(kClass1Bits1X, kClass1Bits1Y);
const BreakpointList kBreakpointsClass1Bits2 = List(kClass1Bits2X, kClass1Bits2Y);
const BreakpointList kBreakpointsClass2 = List(kClass2X, kClass2Y);
const BreakpointList kBreakpointsClass3 = List(kClass3X, kClass3Y);

int32_t InterpolateBreakpoints(int32_t out[256], const BreakpointList& list, int32_t shift) {
  // A refused list or shift leaves out untouched.
  if (!WellFormed(list) || shift < 0 || shift > 16) return -1;
  const double scale = static_cast<double>(1 << shift);
  int32_t k = 0;
  int32_t last = 0;
  for (int32_t i = 0; i < 256; ++i) {
    // One step is enough, since i grows by 1 and levels differ by at least 1. A breakpoint itself
    // still belongs to the segment it ends.
    if (i > list.x[k + 1]) ++k;
    const double y0 = list.y[k] * scale;
    const double y1 = list.y[k + 1] * scale;
    // The 0.5 makes the truncating cast round to nearest: class 0 at level 5, shift 0, gives 22 *
    // 2 / 3 + 148.5 = 163.17, stored as 163.
    const double value = (y1 - y0) * (i - list.x[k]) / (list.x[k + 1] - list.x[k]) + y0 + 0.5;
    last = static_cast<int32_t>(value);
    out[i] = last;
  }
  // This is the entry for level 255, the list's last value times the scale.
  return last;
}

}  // namespace dithra
