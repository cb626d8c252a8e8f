/*
 * Runs pixels through the ink table or an auxiliary table and divides the weighted corner sums
 * down to bytes. Each look-up first settles the pixel layout and the grid, has CheckGridAxes
 * accept the grid once, and then calls TetrahedralSums for every pixel. That single check is what
 * keeps the divisor from being zero and the channel count within the fixed sum arrays.
 */
#include "render/halftone/resample/ink_grid_interpolation.h"

#include <initializer_list>

#include "render/halftone/support/result_codes.h"

namespace dithra {

bool SeparationLayout(const LutSeparation& s, PixelLayout* layout) {
  // The signed fields are tested before the casts below, where a negative offset would turn into a
  // huge one.
  if (s.pixelStride < 1 || s.offsetR < 0 || s.offsetG < 0 || s.offsetB < 0 || s.offsetR >= s.pixelStride ||
      s.offsetG >= s.pixelStride || s.offsetB >= s.pixelStride) {
    return false;
  }
  *layout = PixelLayout{static_cast<uint32_t>(s.pixelStride), static_cast<uint32_t>(s.offsetR),
                        static_cast<uint32_t>(s.offsetG), static_cast<uint32_t>(s.offsetB)};
  return true;
}

uint32_t InterpolateGrid(const GridAxes& grid, const PixelLayout& layout, uint32_t count, const uint8_t* pixels,
                         uint8_t* out) {
  if (CheckGridAxes(grid) != kOk || grid.size[3] != 1) return kBadData;
  uint32_t sums[kMaxInks];
  uint32_t d = 0;
  // A 64-bit index keeps n times the stride from wrapping for large counts.
  for (uint64_t n = 0; n < count; ++n) {
    const uint8_t* p = pixels + n * layout.stride;
    TetrahedralSums(grid, p[layout.r], p[layout.g], p[layout.b], 0, grid.channels, sums, &d);
    uint8_t* o = out + n * grid.channels;
    // The weights add up to d, so the quotient is a truncated average and fits a byte: four
    // corners of 200 with d = 51 give 10200 / 51 = 200.
    for (uint32_t ch = 0; ch < grid.channels; ++ch) o[ch] = static_cast<uint8_t>(sums[ch] / d);
  }
  return kOk;
}

uint32_t InterpolateInkGrid(const LutSeparation& s, uint32_t count, const uint8_t* pixels, uint8_t* out) {
  PixelLayout layout{};
  if (!s.record || !SeparationLayout(s, &layout)) return kBadData;
  return InterpolateGrid(InkGridAxes(*s.record), layout, count, pixels, out);
}

uint32_t InterpolateInkGrid4(const HtParamRecord& r, int32_t red, int32_t green, int32_t blue, int32_t w,
                             uint8_t* out) {
  const GridAxes grid = InkGridAxes(r);
  // A grid with one fourth-axis node belongs to InterpolateGrid; here two neighbouring nodes are
  // needed.
  if (CheckGridAxes(grid) != kOk || grid.size[3] < 2) return kBadData;
  for (int32_t v : {red, green, blue, w}) {
    if (v < 0 || v > 255) return kBadData;
  }
  const uint32_t l = UpperNode(grid.nodes[3], grid.size[3], static_cast<uint32_t>(w));
  const uint32_t e = grid.nodes[3][l] - grid.nodes[3][l - 1];
  const uint32_t t = static_cast<uint32_t>(w) - grid.nodes[3][l - 1];
  uint32_t s0[kMaxInks], s1[kMaxInks];
  uint32_t d = 0;
  // Both calls return the same d, because it depends on the first axis alone.
  TetrahedralSums(grid, red, green, blue, l - 1, grid.channels, s0, &d);
  TetrahedralSums(grid, red, green, blue, l, grid.channels, s1, &d);
  for (uint32_t ch = 0; ch < grid.channels; ++ch) {
    // Blends along the fourth axis before the one division, so truncation happens once. With e =
    // 255, t = 51 and averages of 100 and 200, the result is (100 * 204 + 200 * 51) / 255 = 120.
    out[ch] = static_cast<uint8_t>((uint64_t{s0[ch]} * (e - t) + uint64_t{s1[ch]} * t) / (uint64_t{e} * d));
  }
  return kOk;
}

uint32_t InterpolateClutBlockWith(const ClutBlock& b, const PixelLayout& layout, uint8_t* pixels, uint32_t count) {
  // Backs the grid's position pointers, so it has to live as long as the loop below.
  uint8_t positions[3][64];
  GridAxes grid{};
  if (b.channels < 3 || !ClutGridAxes(b, positions, &grid) || CheckGridAxes(grid) != kOk) return kBadData;
  uint32_t sums[3];
  uint32_t d = 0;
  for (uint64_t n = 0; n < count; ++n) {
    uint8_t* p = pixels + n * layout.stride;
    // All three components are read before any is written back, which makes the in-place update
    // sound; other bytes of the pixel stay as they were.
    TetrahedralSums(grid, p[layout.r], p[layout.g], p[layout.b], 0, 3, sums, &d);
    p[layout.r] = static_cast<uint8_t>(sums[0] / d);
    p[layout.g] = static_cast<uint8_t>(sums[1] / d);
    p[layout.b] = static_cast<uint8_t>(sums[2] / d);
  }
  return kOk;
}

uint32_t InterpolateClutBlock(const LutSeparation& s, uint8_t* pixels, uint32_t count, const ClutBlock& b) {
  PixelLayout layout{};
  if (!SeparationLayout(s, &layout)) return kBadData;
  return InterpolateClutBlockWith(b, layout, pixels, count);
}

}  // namespace dithra
