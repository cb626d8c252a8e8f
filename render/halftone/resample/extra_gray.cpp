/*
 * Looks up gray levels in a small table by linear interpolation, and rebuilds that table's values
 * after a grey adjustment. RebuildExtraGray turns the table's positions into gray pixels, adjusts
 * them, and reads the old values at the adjusted levels. The positions themselves stay as they
 * are. New values are built in a separate block and replace the old ones once every earlier step
 * has succeeded.
 */
#include "render/halftone/resample/extra_gray.h"

#include "render/halftone/resample/ink_grid_interpolation.h"
#include "render/halftone/support/result_codes.h"

namespace dithra {

uint32_t CheckExtraGray(const ExtraGrayTable& t) {
  if (!t.values || t.count < 2 || t.count > kMaxExtraGrayPositions || t.channels < 1 || t.channels > kMaxInks) {
    return kBadData;
  }
  // With 0 and 255 as the ends, every byte value falls inside the table.
  if (t.positions[0] != 0 || t.positions[t.count - 1] != 255) return kBadData;
  for (uint32_t i = 1; i < t.count; ++i) {
    // Equal neighbours would make the interval width w zero, and the interpolation divides by it.
    if (t.positions[i] <= t.positions[i - 1]) return kBadData;
  }
  return kOk;
}

uint32_t InterpolateExtraGrayWith(const ExtraGrayTable& t, const PixelLayout& layout, uint32_t count,
                                  const uint8_t* pixels, uint16_t* out) {
  if (CheckExtraGray(t) != kOk) return kBadData;
  const uint32_t ch = t.channels;
  for (uint64_t n = 0; n < count; ++n) {
    const uint32_t v = pixels[n * layout.stride + layout.r];
    const uint32_t i = UpperNode(t.positions, t.count, v);
    const double w = t.positions[i] - t.positions[i - 1];
    const double below = t.positions[i] - static_cast<double>(v);
    const double above = static_cast<double>(v) - t.positions[i - 1];
    for (uint32_t c = 0; c < ch; ++c) {
      // Each row is weighted by the distance to the other one. Level 125 between positions 100 and
      // 200, with values 1000 and 2000, gives 1000 * 75 / 100 + 2000 * 25 / 100 = 1250.
      const double value = t.values[(i - 1) * ch + c] * below / w + t.values[i * ch + c] * above / w;
      out[n * ch + c] = static_cast<uint16_t>(value);
    }
  }
  return kOk;
}

uint32_t InterpolateExtraGray(const LutSeparation& s, uint16_t count, const uint8_t* pixels, uint16_t* out) {
  PixelLayout layout{};
  if (!s.record || !s.record->extraGray || !SeparationLayout(s, &layout)) return kBadData;
  return InterpolateExtraGrayWith(*s.record->extraGray, layout, count, pixels, out);
}

bool LayoutOfCode(uint32_t layoutCode, PixelLayout* layout) {
  switch (layoutCode) {
    case 1: *layout = {3, 0, 1, 2}; return true;
    case 2: *layout = {3, 2, 1, 0}; return true;
    case 3: *layout = {4, 1, 2, 3}; return true;
    case 7: *layout = {4, 0, 1, 2}; return true;
    default: return false;
  }
}

uint32_t RebuildExtraGray(LutSeparation& s, const SepParams& adjusted, ColorAdjust* state, uint32_t layoutCode,
                          uint32_t gamma) {
  if (s.sep.kind == 4 || adjusted.sepValues[4] != 0 || adjusted.sepValues[5] != 0 || adjusted.sepValues[6] != 0) {
    return 1024;
  }
  if (!s.record || !s.record->extraGray) return kBadData;
  ExtraGrayTable& table = *s.record->extraGray;
  // The signed cast also refuses a gamma above the int32_t range.
  if (CheckExtraGray(table) != kOk || static_cast<int32_t>(gamma) <= 0) return kBadData;
  PixelLayout layout{};
  if (!LayoutOfCode(layoutCode, &layout)) return 515;

  // Both sizes from their real products: at most 256 levels of 16 channels.
  const uint32_t count = table.count;
  const uint64_t valueCount = uint64_t{count} * table.channels;
  MemBlock pixelBlock = nullptr, valuesBlock = nullptr;
  void* pixelAddress = nullptr;
  void* valuesAddress = nullptr;
  uint32_t code = HtMemAllocLocked(uint64_t{count} * layout.stride, 1, &pixelBlock, &pixelAddress);
  if (code != kOk) return code;
  code = HtMemAllocLocked(valueCount * sizeof(uint16_t), 1, &valuesBlock, &valuesAddress);
  if (code != kOk) {
    // From here on each early return must release what was allocated, as the table does not own
    // either block yet.
    HtMemRelease(pixelBlock);
    return code;
  }
  auto* pixels = static_cast<uint8_t*>(pixelAddress);
  auto* values = static_cast<uint16_t*>(valuesAddress);
  for (uint32_t p = 0; p < count; ++p) {
    uint8_t* px = pixels + uint64_t{p} * layout.stride;
    px[layout.r] = px[layout.g] = px[layout.b] = table.positions[p];
  }

  code = BuildGreyAdjust(&adjusted, 0, layoutCode, state, gamma);
  // The first and last pixels are left out, so levels 0 and 255 keep their values: positions 0,
  // 64, 128, 255 have just 64 and 128 adjusted. CheckExtraGray guarantees two positions, so count
  // - 2 cannot wrap.
  if (code == kOk) code = ApplyGreyAdjust(state, count - 2, pixels + layout.stride, pixels + layout.stride);
  if (code == kOk) code = InterpolateExtraGrayWith(table, layout, count, pixels, values);
  if (code != kOk) {
    HtMemRelease(valuesBlock);
    HtMemRelease(pixelBlock);
    return code;
  }

  // The lookup above still read the old values, so they can be released no earlier. The table
  // takes over the new block even if this release fails, and the first failing code is the one
  // returned.
  code = HtMemRelease(table.valuesBlock);
  table.values = values;
  table.valuesBlock = valuesBlock;
  const uint32_t pixelCode = HtMemRelease(pixelBlock);
  return code != kOk ? code : pixelCode;
}

}  // namespace dithra
