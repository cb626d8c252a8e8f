// The dot-level tables from the ink curves: per ink, the dot amounts of its
// level set read through its level curve, scaled to one dot = 4080, into
// set 1 of the ink's table (running sums for two-bit dots).
#include "render/halftone/engine1/load_steps.h"
#include "render/halftone/inks/ink_curve_ops.h"
#include "render/halftone/support/ink_tables.h"
#include "render/halftone/support/result_codes.h"

namespace dithra {
namespace {

// The level table of an ink code; -1 for codes no table serves.
int32_t LevelTableOf(uint32_t code) {
  switch (code) {
    case 0:
    case 1:
    case 2:
    case 3:
      return static_cast<int32_t>(code);
    case 4:
    case 8:
      return 4;
    case 5:
    case 9:
      return 5;
    case 6:
    case 7:
    case 10:
      return 6;
    case 11:
    case 13:
      return 7;
    default:
      return -1;
  }
}

uint32_t BuildOneTable(HtEngine1& e, uint32_t code) {
  HtEngine1Work& w = *e.work;
  const int32_t t = LevelTableOf(code);
  if (t < 0) return kBadData;
  InkCurveSet& curves = e.record1.inkCurves;
  const InkSlot* slot = FindInkSlot(&curves, static_cast<int32_t>(code));
  const DotSplitGroup* group = FindInkGroup(&curves, static_cast<int32_t>(code));
  if (!slot || !group || group->maxValue == 0) return kBadData;
  const int32_t count = group->dotCount;
  if (count < 1 || count > kDotSizeCount) return kBadData;

  uint32_t (&rows)[256][8] = w.levelRows[t];
  for (int32_t r = 0; r < 256; ++r) {
    for (int32_t k = 0; k < 8; ++k) rows[r][k] = k < count ? group->split[r][k] : 0;
  }
  // Each level reads the level set (not rows already rewritten) through
  // the curve, between two rows by the curve's fraction.
  for (int32_t level = 0; level < 256; ++level) {
    const uint32_t c = slot->tone[level];
    const uint32_t row = c >> 8 < 255 ? c >> 8 : 255;
    const int32_t f = static_cast<int32_t>(c & 255);
    for (int32_t k = 0; k < 3; ++k) {
      const int32_t a = k < count ? static_cast<int32_t>(group->split[row][k]) : 0;
      int32_t v = a;
      if (f != 0 && row < 255) {
        const int32_t b = k < count ? static_cast<int32_t>(group->split[row + 1][k]) : 0;
        v = a + (((b - a) * f + 127) >> 8);
      }
      uint64_t value = static_cast<uint32_t>(v);
      if (group->maxValue != kOneDot) value = (value * kOneDot + group->maxValue / 2) / group->maxValue;
      rows[level][k] = static_cast<uint32_t>(value);
    }
  }

  // The kernels take a pixel's amount as at most one dot (a 2 x 2 block's
  // as at most 16320): running sums past one dot are capped there.
  for (int32_t level = 0; level < 256; ++level) {
    uint32_t a = rows[level][0], b = rows[level][1], c = rows[level][2];
    DotLevelEntry entry = e.config.outBits == 1 ? DotLevelEntry{{a, a, a}} : DotLevelEntry{{a + b + c, b + c, c}};
    for (uint32_t& v : entry.value) v = v < kOneDot ? v : kOneDot;
    w.dotLevels[t].set[1][2 * level] = entry;
    w.dotLevels[t].set[1][2 * level + 1] = entry;
  }
  return kOk;
}

}  // namespace

uint32_t BuildDotLevelTables(HtEngine1& e) {
  if (e.config.outBits != 1 && e.config.outBits != 2) return kBadArgument;
  uint32_t codes[12] = {};
  const int32_t count = FillInkCodes(codes, 12, static_cast<int32_t>(e.config.inkSet));
  if (count < 1 || count > kPlaneCount) return kBadArgument;
  for (int32_t i = 0; i < count; ++i) {
    uint32_t code = BuildOneTable(e, codes[i]);
    if (code != kOk) return code;
  }
  return kOk;
}

}  // namespace dithra
