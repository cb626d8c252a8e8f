/*
 * Decodes a calibration block into fixed arrays, checking the header before the entries. The entry
 * table starts at byte 32; each entry holds a code and, per dot size, a 16-bit offset from the
 * block's start to either 256 ratios or a two-point line. A failure midway leaves `out` partly
 * written, so its contents count only when the result is 0.
 */
#include "render/halftone/calibration/calibration_block.h"

#include <cstring>

#include "render/halftone/support/block_fields.h"

namespace dithra {
namespace {

constexpr uint8_t kBlockMagic[8] = {0xA9, 0x81, 0x55, 0x27, 0x40, 0xAA, 0x35, 0x4A};
constexpr uint64_t kEntriesOffset = 32;

// Stored 128 reads as 1.0, and 0 as 0.5, the lowest ratio possible.
double Ratio(uint32_t stored) { return stored / 256.0 + 0.5; }

}  // namespace

uint32_t ReadCalibrationBlockLut(CalibrationBlockLut& out, const uint8_t* data, size_t size) {
  const BlockFields b(data, size);
  if (!b.Has(0, sizeof kBlockMagic) || std::memcmp(b.At(0), kBlockMagic, sizeof kBlockMagic) != 0) return 3;
  uint32_t version = 0, one = 0, two = 0, entries = 0, dotSizes = 0, kind = 0;
  if (!b.U16(8, version) || !b.U16(14, one) || !b.U16(16, two) || version != 1 || one != 1 || two != 2) return 1;
  if (!b.U8(18, entries) || !b.U8(19, dotSizes) || !b.U8(20, kind) || kind > 1) return 1;
  // These limits keep the loops below inside the fixed arrays of `out`.
  if (entries > kMaxCalibrationEntries || dotSizes > kMaxRankDotSizes) return 1;
  out.entryCount = entries;
  out.dotSizes = dotSizes;
  out.kind = kind;
  // With 6 dot sizes an entry takes 14 bytes, so entry 2 starts at 32 + 28 = 60.
  const uint64_t entryBytes = 2 + 2 * uint64_t{dotSizes};
  for (uint32_t e = 0; e < entries; ++e) {
    const uint64_t at = kEntriesOffset + e * entryBytes;
    if (!b.U16(at, out.codes[e])) return 1;
    for (uint32_t d = 0; d < dotSizes; ++d) {
      uint32_t offset = 0;
      if (!b.U16(at + 2 + 2 * d, offset)) return 1;
      if (kind == 0) {
        // One check covers the whole table of 256 two-byte ratios, as the loop reads without
        // checking.
        if (!b.Has(offset, 512)) return 1;
        for (uint32_t rank = 0; rank < 256; ++rank) {
          out.ratios[e][d][rank] = Ratio(common::LoadU16LE(b.At(offset + 2 * rank)));
        }
      } else {
        uint32_t v[4] = {};
        for (uint32_t i = 0; i < 4; ++i) {
          if (!b.U16(offset + 2 * i, v[i])) return 1;
        }
        // Equal levels would leave the line without a slope.
        if (v[0] == v[2]) return 2;
        out.lines[e][d] = RatioLine{v[0], Ratio(v[1]), v[2], Ratio(v[3])};
      }
    }
  }
  return 0;
}

}  // namespace dithra
