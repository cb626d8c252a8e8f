/*
 * Checks grid geometry, manages the table memory held by the separation and its record, and edits
 * the gray diagonal of a three-axis ink table in place. The diagonal functions take their size and
 * stride from the record, so the shape must be stored and the ink table allocated and filled
 * before they run. Black generation transforms the values already on the diagonal, so it has to
 * follow the step that writes them.
 */
#include "render/halftone/color_tables/color_table_parts.h"

#include "render/halftone/color_tables/black_curve.h"
#include "render/halftone/support/result_codes.h"

namespace dithra {
namespace {

bool AxisOk(uint32_t n) { return n >= 2 && n <= kMaxGridNodes; }

}  // namespace

bool GridShapeOk(const GridShape& shape) {
  return shape.inks >= 1 && shape.inks <= kMaxInks && AxisOk(shape.r) && AxisOk(shape.g) && AxisOk(shape.b) &&
         (shape.w == 1 || AxisOk(shape.w));
}

bool ReadNodePositions(const BlockFields& table, size_t offset, uint32_t count, uint8_t* out) {
  if (count < 2 || !table.Has(offset, count)) return false;
  for (uint32_t i = 0; i < count; ++i) {
    out[i] = table.LoadU8(offset + i);
    // 0, 128, 255 passes; 0, 128, 128 fails at the third entry, with out already partly written.
    if (i > 0 && out[i] <= out[i - 1]) return false;
  }
  return out[0] == 0 && out[count - 1] == 255;
}

void StoreShape(HtParamRecord& r, const GridShape& shape) {
  r.gridR = static_cast<int32_t>(shape.r);
  r.gridG = static_cast<int32_t>(shape.g);
  r.gridB = static_cast<int32_t>(shape.b);
  r.gridW = static_cast<int32_t>(shape.w);
  r.inkCount = shape.inks;
}

uint32_t GrayAxisFlag(const LutSeparation& s) {
  uint32_t flag = s.config.colourType == 0 ? 0u : (s.sep.grayRule == 50 ? 0u : 1u);
  if (s.sep.sepMode == 1) flag = 1;
  return flag;
}

uint32_t AllocateInkTables(LutSeparation& s, const GridShape& shape) {
  HtParamRecord& r = *s.record;
  uint32_t code = HtMemRelease(r.inkTableBlock);
  r.inkTableBlock = nullptr;
  r.inkTable = nullptr;
  // The gray table is released even if the ink release failed, so both pointers are cleared before
  // an error returns.
  uint32_t gray = HtMemRelease(s.grayTableBlock);
  s.grayTableBlock = nullptr;
  s.grayTable = nullptr;
  if (code != kOk) return code;
  if (gray != kOk) return gray;
  void* address = nullptr;
  code = HtMemAllocLocked(shape.tableBytes(), 0, &r.inkTableBlock, &address);
  if (code != kOk) return code;
  r.inkTable = static_cast<uint8_t*>(address);
  code = HtMemAllocLocked(uint64_t{shape.r} * shape.inks, 1, &s.grayTableBlock, &address);
  // On failure the ink table stays in the record, and the next call releases it.
  if (code != kOk) return code;
  s.grayTable = static_cast<uint8_t*>(address);
  return kOk;
}

void WriteBlackDiagonal(HtParamRecord& r, int32_t blackIndex, const uint8_t* blackValues) {
  const uint32_t n = DiagonalLength(r);
  for (uint32_t i = 0; i < n; ++i) {
    // On a 17 x 17 x 17 grid with 4 inks, i = 2 is node (2 x 17 + 2) x 17 + 2 = 614, at byte 2456.
    uint8_t* node = r.inkTable + DiagonalNode(r, i) * r.inkCount;
    for (uint32_t k = 0; k < r.inkCount; ++k) node[k] = 0;
    node[blackIndex] = blackValues[i];
  }
}

uint32_t GenerateBlackOnDiagonal(HtParamRecord& r, int32_t blackIndex) {
  const uint32_t n = DiagonalLength(r);
  for (uint32_t i = 0; i < n; ++i) {
    uint8_t* node = r.inkTable + DiagonalNode(r, i) * r.inkCount;
    if (!GenerateBlack(&node[blackIndex], r.blackStart, r.blackEnd)) return kBadData;
  }
  return kOk;
}

uint32_t ReleaseExtraGray(HtParamRecord& r) {
  uint32_t code = kOk;
  if (r.extraGray) {
    // The values go first, because their block handle is stored inside the table that is released
    // next.
    code = HtMemRelease(r.extraGray->valuesBlock);
    r.extraGray->valuesBlock = nullptr;
    r.extraGray->values = nullptr;
  }
  uint32_t table = HtMemRelease(r.extraGrayBlock);
  r.extraGrayBlock = nullptr;
  r.extraGray = nullptr;
  return code != kOk ? code : table;
}

}  // namespace dithra
