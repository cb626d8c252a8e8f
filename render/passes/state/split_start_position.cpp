/*
 * Splits a horizontal position into a coarse start and a fine rest, with 64-bit integers
 * throughout. Unless the position is kept as it is, it is scaled by the ratio of the two
 * resolutions before the split, and the rest is scaled back after it. Both results are stored only
 * after the last check, so a refused call changes nothing.
 */
#include "render/passes/state/split_start_position.h"

#include <algorithm>
#include <limits>

#include "render/passes/state/fv_state.h"

namespace weftrun {
namespace {

// x converted between the position unit c and resY in the direction given.
bool Convert(int64_t value, int64_t c, int64_t resY, bool toUnit, int64_t& out) {
  // The larger value is divided by the smaller, so the ratio is at least 1; a fraction in it is
  // dropped.
  if (c >= resY) {
    int64_t ratio = c / resY;
    out = toUnit ? value * ratio : value / ratio;
  } else {
    int64_t ratio = resY / c;
    out = toUnit ? value / ratio : value * ratio;
  }
  return out >= 0 && out <= std::numeric_limits<int32_t>::max();
}

}  // namespace

int32_t SplitStartPosition(FvState& state, int32_t x, int32_t passes, bool keep, bool align) {
  FvParams& p = state.params;
  if (p.bitsPerDot <= 0 || x < 0) return 0;
  int64_t c = keep ? p.resX : PositionUnit(p);
  int64_t resY = p.resY;
  if (c <= 0 || resY <= 0) return 0;
  int64_t position = x;
  if (!keep && !Convert(x, c, resY, true, position)) return 0;
  int64_t startX = 0;
  int64_t fineX = position;
  if (align) {
    if (passes <= 0) return 0;
    int64_t step = static_cast<int64_t>(p.bitsPerDot) * passes * 8;
    // With 2 bits and 1 pass the step is 16: position 100 gives 96 and a rest of 4, which becomes
    // 8 bits below.
    startX = position / step * step;
    int64_t rest = position % step;
    fineX = rest;
    if (!keep && rest != 0 && !Convert(rest, c, resY, false, fineX)) return 0;
  }
  fineX *= p.bitsPerDot;
  if (fineX > std::numeric_limits<int32_t>::max()) return 0;
  p.startX = static_cast<int32_t>(startX);
  p.fineX = static_cast<int32_t>(fineX);
  return 1;
}

}  // namespace weftrun
