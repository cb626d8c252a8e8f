/*
 * Decodes a colour table with fields at fixed offsets, then node positions, the ink table and
 * trailing data, into the separation and its record. The order matters: the grid sizes place each
 * following section, the kind and ink count fix the black ink, and the gray-axis flag decides
 * which trailing data is used. Each section is bounds-checked before it is copied. A failure
 * returns at once and keeps what was already stored, so the results are complete only when 0 is
 * returned.
 */
#include "render/halftone/color_tables/header_color_table.h"

#include <cstring>

#include "render/halftone/color_tables/black_curve.h"
#include "render/halftone/color_tables/color_table_parts.h"
#include "render/halftone/support/result_codes.h"

namespace dithra {
namespace {

constexpr size_t kVersionOffset = 15;
// This and the next constant say where the blob's own offset and length are stored, not where the
// blob lies.
constexpr size_t kBlobOffset = 16;
constexpr size_t kBlobLength = 20;
constexpr size_t kKindOffset = 24;
constexpr size_t kGridOffset = 72;
constexpr size_t kFixedHeader = 77;  // through the four-axis ink count

// Kinds whose gray diagonal gets its black from the table when the gray
// axis is not taken from the gray table.
bool KindGetsBlackDiagonal(uint32_t kind) { return kind == 1 || (kind >= 3 && kind <= 10); }

uint32_t CopyBlob(HtParamRecord& r, const BlockFields& t) {
  uint32_t code = HtMemRelease(r.headerBlobBlock);
  r.headerBlobBlock = nullptr;
  r.headerBlob = nullptr;
  if (code != kOk) return code;
  const uint32_t offset = t.LoadU32LE(kBlobOffset);
  const uint32_t length = t.LoadU32LE(kBlobLength);
  // A length of 0 is valid and leaves the record without a blob, whatever the offset says.
  if (length == 0) return kOk;
  if (!t.Has(offset, length)) return kBadData;
  void* address = nullptr;
  code = HtMemAllocLocked(length, 0, &r.headerBlobBlock, &address);
  if (code != kOk) return code;
  r.headerBlob = static_cast<uint8_t*>(address);
  std::memcpy(r.headerBlob, t.At(offset), length);
  return kOk;
}

void ReadAdjustments(LutSeparation& s, HtParamRecord& r, const BlockFields& t) {
  const uint8_t kind = t.LoadU8(kKindOffset);
  // Kind 2 is folded into 1, so later tests on tableKind never meet 2.
  r.tableKind = kind == 2 ? 1 : kind;
  for (int i = 0; i < 4; ++i) s.densityAdjust[i] = t.LoadU8(32 + i);  // unsigned in this layout
  for (int i = 0; i < 3; ++i) s.hueAdjust[i] = t.LoadI8(36 + i);
  s.chromaAdjust = t.LoadI8(39);
  for (int i = 0; i < 3; ++i) s.legacyAdjust[i] = t.LoadI8(42 + i);
  r.blackStart = t.LoadI16BE(48);
  r.blackEnd = t.LoadI16BE(50);
  for (int i = 0; i < 4; ++i) r.legacyValues[i] = t.LoadI16BE(64 + 2 * i);
}

uint32_t ReadHeaderTable(LutSeparation& s, const BlockFields& t) {
  HtParamRecord& r = *s.record;
  for (uint32_t& e : r.encoding) e = 0xFFFFFFFFu;
  s.gamma = 150;
  // This one check covers the fixed-offset reads below, including those in CopyBlob and
  // ReadAdjustments; the highest offset they use is 76.
  if (!t.Has(0, kFixedHeader)) return kBadData;
  const uint8_t version = t.LoadU8(kVersionOffset);
  s.tableVersion = version;

  uint32_t code = CopyBlob(r, t);
  if (code != kOk) return code;
  ReadAdjustments(s, r, t);

  const bool fourAxis = version == kFourAxisVersion;
  // A fourth axis moves the ink count from byte 75 to 76 and the first node position from 76 to
  // 77.
  GridShape shape{t.LoadU8(kGridOffset), t.LoadU8(kGridOffset + 1), t.LoadU8(kGridOffset + 2), fourAxis ? t.LoadU8(75) : 1u,
                  fourAxis ? t.LoadU8(76) : t.LoadU8(75)};
  if (!GridShapeOk(shape)) return kBadData;
  StoreShape(r, shape);
  // Black is the sixth ink of kind 4, else the last; it must be one of the inks.
  const uint32_t blackIndex = r.tableKind == 4 ? 5 : shape.inks - 1;
  if (blackIndex >= shape.inks) return kBadData;
  s.blackIndex = static_cast<int16_t>(blackIndex);

  size_t at = fourAxis ? 77 : 76;
  if (!ReadNodePositions(t, at, shape.r, r.nodesR)) return kBadData;
  at += shape.r;
  if (!ReadNodePositions(t, at, shape.g, r.nodesG)) return kBadData;
  at += shape.g;
  if (!ReadNodePositions(t, at, shape.b, r.nodesB)) return kBadData;
  at += shape.b;
  if (fourAxis) {
    if (!ReadNodePositions(t, at, shape.w, r.nodesW)) return kBadData;
    at += shape.w;
  }
  r.grayAxisFlag = GrayAxisFlag(s);

  if (!t.Has(at, shape.tableBytes())) return kBadData;
  code = AllocateInkTables(s, shape);
  if (code != kOk) return code;
  std::memcpy(r.inkTable, t.At(at), shape.tableBytes());
  at += shape.tableBytes();
  // The trailing sections are located here but checked only when used, so a table may end before
  // the ones its job does not need. With three axes of 17 nodes and 4 inks, the ink table starts
  // at 127, the black values at 19779, the gray table at 19796 and the tone curve at 19864.
  const size_t blackValues = at;
  const size_t grayTable = blackValues + shape.r;
  const size_t toneCurve = grayTable + uint64_t{shape.r} * shape.inks;

  if (r.grayAxisFlag == 0 && KindGetsBlackDiagonal(r.tableKind)) {
    if (fourAxis) {
      code = BuildBlackAxis(r.inkTable, shape.tableBytes(), r.blackStart, r.blackEnd, static_cast<int32_t>(shape.w),
                            shape.inks);
      if (code != kOk) return code;
    } else {
      if (!t.Has(blackValues, shape.r)) return kBadData;
      WriteBlackDiagonal(r, s.blackIndex, t.At(blackValues));
      if (r.tableKind != 1 && s.config.inkSet != 0) {
        code = GenerateBlackOnDiagonal(r, s.blackIndex);
        if (code != kOk) return code;
      }
    }
  }
  // Separation mode 1 also forces the flag to 1, so the mode needs its own test to keep the
  // table's gray data out in that case.
  if (s.sep.kind == 2 && r.grayAxisFlag == 1 && (version == '2' || version == '3') && s.sep.sepMode == 0) {
    if (!t.Has(grayTable, uint64_t{shape.r} * shape.inks)) return kBadData;
    std::memcpy(s.grayTable, t.At(grayTable), uint64_t{shape.r} * shape.inks);
  }
  if (s.sep.kind == 2 && version == '3') {
    if (!t.Has(toneCurve, sizeof s.toneCurve)) return kBadData;
    std::memcpy(s.toneCurve, t.At(toneCurve), sizeof s.toneCurve);
  }
  // Nothing in this reader fills an extra-gray table, so one left by an earlier read is dropped
  // here, after the other steps have succeeded.
  return ReleaseExtraGray(r);
}

}  // namespace

uint32_t ReadHeaderColorTable(LutSeparation* s, const uint8_t* table, size_t size) {
  if (!s || !s->record || !table) return kBadData;
  return ReadHeaderTable(*s, BlockFields(table, size));
}

}  // namespace dithra
