/*
 * Fills the record and the separation from a tagged table's bytes. ReadTaggedTable first reads the
 * directory and the 'clut' shape, because the buffer sizes, the node data offset and the choice of
 * black step come from them. Encoding and node data follow, and then the black and gray steps that
 * use them. Fields are loaded after a bounds check on their section, and the first failing code
 * ends the read. What was written up to then stays, so the record is only complete after kOk.
 */
#include "render/halftone/color_tables/tagged_color_table.h"

#include <cstring>

#include "render/halftone/color_tables/black_curve.h"
#include "render/halftone/color_tables/color_table_parts.h"
#include "render/halftone/color_tables/tagged_directory.h"
#include "render/halftone/support/result_codes.h"

namespace dithra {
namespace {

// Reaches the extra gray table as its encoding when there is no 'encd' section and the table kind
// is 0 or 32.
constexpr uint32_t kNoEncoding = 0xFFFFFFFFu;

// The 'clut' section: shape, ink codes, positions and where the node data starts.
uint32_t ReadClut(LutSeparation& s, const BlockFields& t, size_t at, size_t* data) {
  // The first 11 bytes are fixed for four axes. With three axes there is no fourth node count, so
  // the ink codes begin one byte earlier, at 10.
  HtParamRecord& r = *s.record;
  if (!t.Has(at, 11)) return kBadData;
  const bool threeAxis = t.LoadU8(at + 4) == 3;
  GridShape shape{t.LoadU8(at + 7), t.LoadU8(at + 8), t.LoadU8(at + 9), threeAxis ? 1u : t.LoadU8(at + 10), t.LoadU8(at + 5)};
  if (!GridShapeOk(shape)) return kBadData;
  const uint8_t kind = t.LoadU8(at + 6);
  // Kind 2 is folded into 1 here, which is why ReadEncoding has no case for 2.
  r.tableKind = kind == 2 ? 1 : kind;
  StoreShape(r, shape);
  size_t codes = at + (threeAxis ? 10 : 11);
  if (!t.Has(codes, shape.inks)) return kBadData;
  // Slots past the ink count hold 0xFF and not 0, since 0 is the code that selects black below.
  std::memset(r.inkCodes, 0xFF, sizeof r.inkCodes);
  for (uint32_t i = 0; i < shape.inks; ++i) {
    r.inkCodes[i] = t.LoadU8(codes + i);
    // If several inks have code 0 the last one wins; if none has, the -1 set by ReadTaggedTable
    // stays.
    if (r.inkCodes[i] == 0) s.blackIndex = static_cast<int16_t>(i);
  }
  // Positions follow the codes axis by axis, then the nodes. With three axes, 4 inks and 2 x 3 x 2
  // nodes, the codes are at 10, the positions at 14 and the node data at 21, counted from the
  // section.
  size_t p = codes + shape.inks;
  if (!ReadNodePositions(t, p, shape.r, r.nodesR)) return kBadData;
  p += shape.r;
  if (!ReadNodePositions(t, p, shape.g, r.nodesG)) return kBadData;
  p += shape.g;
  if (!ReadNodePositions(t, p, shape.b, r.nodesB)) return kBadData;
  p += shape.b;
  if (!threeAxis) {
    if (!ReadNodePositions(t, p, shape.w, r.nodesW)) return kBadData;
    p += shape.w;
  }
  // Only the extent is checked here. The copy has to wait until AllocateInkTables has made room,
  // so the offset is handed back.
  if (!t.Has(p, shape.tableBytes())) return kBadData;
  *data = p;
  return kOk;
}

// The small sections: black curve, gamma, matrix and the adjustment values.
uint32_t ReadValueSections(LutSeparation& s, const BlockFields& t, const TaggedDirectory& dir) {
  HtParamRecord& r = *s.record;
  // The ink set picks which black curve applies. If its section is missing, blackStart and
  // blackEnd keep what the record held.
  size_t at = dir.Find(s.config.inkSet != 0 ? "cdbg" : "mdbg");
  if (at != TaggedDirectory::kAbsent) {
    if (!t.Has(at, 8)) return kBadData;
    r.blackStart = t.LoadI16LE(at + 4);
    r.blackEnd = t.LoadI16LE(at + 6);
  }
  // The library's gamma unless the table gives its own, as for the header
  // layout; a 'gama' of 0 or below is refused where the gamma is used.
  s.gamma = 150;
  if ((at = dir.Find("gama")) != TaggedDirectory::kAbsent) {
    if (!t.Has(at, 6)) return kBadData;
    // Widened through int32_t so that the sign survives: a stored -1 becomes 0xFFFFFFFF, not
    // 65535.
    s.gamma = static_cast<uint32_t>(static_cast<int32_t>(t.LoadI16LE(at + 4)));
  }
  const size_t matrix = dir.FindEither("cspc", "csin");
  if (matrix != TaggedDirectory::kAbsent) {
    // The tag's 4 bytes and nine 16-bit values. Without either section spaceMatrix is left as it
    // was, and the adjustment values below behave the same way.
    if (!t.Has(matrix, 4 + 18)) return kBadData;
    for (int i = 0; i < 9; ++i) s.spaceMatrix[i] = t.LoadI16LE(matrix + 4 + 2 * i);
  }
  if ((at = dir.Find("hucn")) != TaggedDirectory::kAbsent) {
    if (!t.Has(at, 7)) return kBadData;
    for (int i = 0; i < 3; ++i) s.hueAdjust[i] = t.LoadI8(at + 4 + i);
  }
  if ((at = dir.Find("chcn")) != TaggedDirectory::kAbsent) {
    if (!t.Has(at, 5)) return kBadData;
    s.chromaAdjust = t.LoadI8(at + 4);
  }
  if ((at = dir.Find("dncn")) != TaggedDirectory::kAbsent) {
    if (!t.Has(at, 8)) return kBadData;
    for (int i = 0; i < 4; ++i) s.densityAdjust[i] = t.LoadI8(at + 4 + i);  // signed in this layout
  }
  return kOk;
}

// Encoding by 'encd', else by the table kind: 0, or 768 for a kind without one.
uint32_t ReadEncoding(HtParamRecord& r, const BlockFields& t, const TaggedDirectory& dir, uint32_t* extraEncoding) {
  size_t at = dir.Find("encd");
  if (at != TaggedDirectory::kAbsent) {
    if (!t.Has(at, 8)) return kBadData;
    // The stored order differs from the array's: bytes 1, 2, 3, 4 give encoding {1, 4, 2} and an
    // extra gray encoding of 3.
    r.encoding[0] = t.LoadU8(at + 4);
    r.encoding[2] = t.LoadU8(at + 5);
    *extraEncoding = t.LoadU8(at + 6);
    r.encoding[1] = t.LoadU8(at + 7);
    return kOk;
  }
  switch (r.tableKind) {
    // These kinds pass without an encoding: r.encoding and the caller's kNoEncoding stay
    // untouched.
    case 0:
    case 32:
      return kOk;
    case 1:
      r.encoding[0] = r.encoding[1] = r.encoding[2] = 1;
      *extraEncoding = 1;
      return kOk;
    case 3:
    case 4:
    case 6:
      // With an ink set other than 0, this 0, 1 pair is what makes ReadBlackValues generate black
      // on the diagonal.
      r.encoding[0] = 0;
      r.encoding[1] = 1;
      r.encoding[2] = 0;
      *extraEncoding = 0;
      return kOk;
    default:
      return kBadData;
  }
}

// After 14 fixed bytes come one byte per channel, the positions, then 16-bit values. For 3
// positions and 2 channels the positions start at 16, the values at 19, and the section ends at
// 31. An ExtraGrayTable from an earlier read is reused and only its values block is replaced.
uint32_t ReadExtraGray(HtParamRecord& r, const BlockFields& t, size_t at, uint32_t encoding) {
  if (!t.Has(at, 14)) return kBadData;
  const uint32_t channels = t.LoadU8(at + 5);
  const uint32_t count = t.LoadU8(at + 7);
  const size_t positions = at + 14 + channels;
  const size_t values = positions + count;
  const uint64_t valueCount = uint64_t{count} * channels;
  if (!t.Has(positions, count) || !t.Has(values, valueCount * 2)) return kBadData;
  if (!r.extraGray) {
    void* address = nullptr;
    uint32_t code = HtMemAllocLocked(sizeof(ExtraGrayTable), 1, &r.extraGrayBlock, &address);
    if (code != kOk) return code;
    r.extraGray = static_cast<ExtraGrayTable*>(address);
  }
  ExtraGrayTable& e = *r.extraGray;
  uint32_t code = HtMemRelease(e.valuesBlock);
  // Cleared before the code is checked, so a failed release leaves no pointer to a block that a
  // later cleanup would release again.
  e.valuesBlock = nullptr;
  e.values = nullptr;
  if (code != kOk) return code;
  e.bits = t.LoadU8(at + 10);
  e.count = count;
  e.channels = channels;
  e.gamma = static_cast<uint32_t>(static_cast<int32_t>(t.LoadI16LE(at + 8)));
  e.encoding = encoding;
  std::memset(e.positions, 0, sizeof e.positions);
  std::memcpy(e.positions, t.At(positions), count);
  void* address = nullptr;
  code = HtMemAllocLocked(valueCount * 2, 0, &e.valuesBlock, &address);
  if (code != kOk) return code;
  e.values = static_cast<uint16_t*>(address);
  for (uint64_t i = 0; i < valueCount; ++i) e.values[i] = t.LoadU16LE(values + 2 * i);
  return kOk;
}

// Overwrites black in the node data where the gray axis is not taken from the table. Four-axis
// tables compute it from the black curve and read nothing from 'mlut', yet the section must be
// present for that step to run. Three-axis tables copy one value per node of the first axis onto
// the diagonal.
uint32_t ReadBlackValues(LutSeparation& s, const BlockFields& t, const TaggedDirectory& dir) {
  HtParamRecord& r = *s.record;
  size_t at = dir.Find("mlut");
  if (at == TaggedDirectory::kAbsent) return s.config.inkSet == 0 ? kBadData : kOk;
  // Passes over tables without a black ink (-1) and those whose black is the first ink (0).
  if (r.grayAxisFlag != 0 || s.blackIndex < 1) return kOk;
  if (r.gridW != 1) {
    return BuildBlackAxis(r.inkTable, GridShape{static_cast<uint32_t>(r.gridR), static_cast<uint32_t>(r.gridG),
                                                static_cast<uint32_t>(r.gridB), static_cast<uint32_t>(r.gridW),
                                                r.inkCount}.tableBytes(),
                          r.blackStart, r.blackEnd, r.gridW, r.inkCount);
  }
  if (!t.Has(at, 8)) return kBadData;
  // Byte 7 is the length of the part before the values: with 2 there, they start at 10.
  const size_t values = at + 8 + t.LoadU8(at + 7);
  if (!t.Has(values, static_cast<uint32_t>(r.gridR))) return kBadData;
  WriteBlackDiagonal(r, s.blackIndex, t.At(values));
  if (r.encoding[0] == 0 && r.encoding[1] == 1 && s.config.inkSet != 0) return GenerateBlackOnDiagonal(r, s.blackIndex);
  return kOk;
}

// Copies the gray axis, one byte per ink for each node of the first axis: 9 nodes of 4 inks take
// 36 bytes. A missing section is refused only for separation kind 2 with the gray axis flag at 1.
uint32_t ReadGrayTable(LutSeparation& s, const BlockFields& t, const TaggedDirectory& dir) {
  HtParamRecord& r = *s.record;
  size_t at = dir.Find("cgry");
  if (at == TaggedDirectory::kAbsent) return s.sep.kind == 2 && r.grayAxisFlag == 1 ? kBadData : kOk;
  if (s.sep.kind != 2 || r.grayAxisFlag != 1 || s.sep.sepMode != 0) return kOk;
  if (!t.Has(at, 8)) return kBadData;
  const size_t data = at + 8 + t.LoadU8(at + 5) + t.LoadU8(at + 7);
  const uint64_t bytes = uint64_t{static_cast<uint32_t>(r.gridR)} * r.inkCount;
  if (!t.Has(data, bytes)) return kBadData;
  std::memcpy(s.grayTable, t.At(data), bytes);
  return kOk;
}

uint32_t ReadTaggedTable(LutSeparation& s, const BlockFields& t) {
  HtParamRecord& r = *s.record;
  // ReadClut sets the index only when it finds black, so one from an earlier table must not
  // survive.
  s.blackIndex = -1;
  uint32_t extraEncoding = kNoEncoding;
  if (!t.Has(0, 16)) return kBadData;
  s.tableVersion = t.LoadU8(15);
  TaggedDirectory dir;
  if (!dir.Read(t)) return kBadData;

  const size_t clut = dir.Find("clut");
  if (clut == TaggedDirectory::kAbsent) return kBadData;  // an empty grid is no table
  size_t data = 0;
  uint32_t code = ReadClut(s, t, clut, &data);
  if (code == kOk) code = ReadValueSections(s, t, dir);
  if (code != kOk) return code;
  // No section of this layout fills these values or the header blob below, so leftovers from an
  // earlier table are dropped.
  for (int32_t& v : r.legacyValues) v = 0;

  code = HtMemRelease(r.headerBlobBlock);
  r.headerBlobBlock = nullptr;
  r.headerBlob = nullptr;
  if (code != kOk) return code;
  // Must be set before the black and gray steps, which both branch on it.
  r.grayAxisFlag = GrayAxisFlag(s);

  const GridShape shape{static_cast<uint32_t>(r.gridR), static_cast<uint32_t>(r.gridG), static_cast<uint32_t>(r.gridB),
                        static_cast<uint32_t>(r.gridW), r.inkCount};
  if ((code = AllocateInkTables(s, shape)) != kOk) return code;
  // Must come before ReadExtraGray, which stores extraEncoding, and ReadBlackValues, which tests
  // r.encoding.
  if ((code = ReadEncoding(r, t, dir, &extraEncoding)) != kOk) return code;
  const size_t egry = dir.Find("egry");
  code = egry != TaggedDirectory::kAbsent ? ReadExtraGray(r, t, egry, extraEncoding) : ReleaseExtraGray(r);
  if (code != kOk) return code;
  // Has to precede ReadBlackValues, which changes nodes in place; copying later would undo its
  // work.
  std::memcpy(r.inkTable, t.At(data), shape.tableBytes());

  if ((code = ReadBlackValues(s, t, dir)) != kOk) return code;
  if ((code = ReadGrayTable(s, t, dir)) != kOk) return code;

  // Without a 'gmcn' section, or for another separation kind, this is the only entry written.
  s.toneCurve[0] = 255;
  size_t at = dir.Find("gmcn");
  if (at != TaggedDirectory::kAbsent && s.sep.kind == 2) {
    if (!t.Has(at + 6, sizeof s.toneCurve)) return kBadData;
    std::memcpy(s.toneCurve, t.At(at + 6), sizeof s.toneCurve);
  }
  return kOk;
}

}  // namespace

// The directory keeps a pointer to the BlockFields temporary, which lives until ReadTaggedTable
// returns.
uint32_t ReadTaggedColorTable(LutSeparation* s, const uint8_t* table, size_t size) {
  if (!s || !s->record || !table) return kBadData;
  return ReadTaggedTable(*s, BlockFields(table, size));
}

}  // namespace dithra
