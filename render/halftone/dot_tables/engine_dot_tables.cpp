// The engine's dot table readers: the values brought to the kernels' scale
// 0..4080, per ink slot, with the derived table of a split ink code 0.
#include <cstring>

#include "render/halftone/dot_tables/dot_table_block.h"
#include "render/halftone/support/block_fields.h"
#include "render/halftone/support/result_codes.h"

namespace dithra {
namespace {

constexpr uint64_t kCellsAt = 32;
constexpr int32_t kMaxExtraBits = 4;
constexpr int32_t kDerivedSlot = 8;

}  // namespace

uint32_t ScaleDotTable(int32_t* table, const DotTableHeader& h) {
  if (h.extraBits < 0 || h.extraBits > kMaxExtraBits) return kBadData;
  // The stored values have 8 + extraBits bits: a row at the block's full
  // scale is one dot, whatever the conversion makes of it (4080 by division,
  // up to 4095 by the shift). A row beyond it, or a negative value, is no
  // dot mix.
  const int64_t m = (int64_t{256} << h.extraBits) - 1;
  for (int32_t r = 0; r < kDotRows; ++r) {
    const int32_t* row = table + 3 * r;
    if (row[0] < 0 || row[1] < 0 || row[2] < 0) return kBadData;
    if (int64_t{row[0]} + row[1] + row[2] > m) return kBadData;
  }
  if (h.rescale != 0) {
    // With at most four extra bits m x 4080 + h stays far inside 32 bits.
    const int64_t half = m / 2;
    for (int32_t i = 0; i < kDotTableValues; ++i) table[i] = static_cast<int32_t>((table[i] * int64_t{kDotTop} + half) / m);
  } else {
    const int32_t factor = int32_t{1} << (kMaxExtraBits - h.extraBits);
    for (int32_t i = 0; i < kDotTableValues; ++i) table[i] = static_cast<int32_t>(int64_t{table[i]} * factor);
  }
  return kOk;
}

uint32_t LoadEngineDotTablesV3(const uint8_t* block, size_t size, int32_t dotWeights[3],
                               int32_t area[2][kDotTableValues]) {
  DotTableHeader h{};
  uint32_t code = ReadDotTableHeader(block, size, &h);
  if (code != kOk) return code;
  if (h.rows != kDotRows || (h.width != 0 && h.width != 8 && h.width != 16)) return kBadData;
  const BlockFields f(block, size);
  if (!f.Has(kCellsAt, 3ull * kDotRows * (h.width == 16 ? 2 : 1))) return kBadData;
  ReadDotTriples(block + kCellsAt, area[0], h.width);
  for (int t = 0; t < 2; ++t) {
    code = ScaleDotTable(area[t], h);
    if (code != kOk) return code;
  }
  return ReadV3DotWeights(block, size, h, dotWeights);
}

uint32_t LoadEngineDotTablesV4(const uint8_t* block, size_t size, int32_t setIndex,
                               int32_t dotWeights[kEngineDotSlots][3], DotLevelSets& sets, int32_t inkSet,
                               uint32_t* code0Split) {
  DotTableHeader h{};
  uint32_t code = OpenDotTablesV4(block, size, inkSet, &h);
  if (code != kOk) return code;
  const BlockFields f(block, size);
  for (int32_t i = 0; i < h.entryCount; ++i) {
    DotInkEntry e{};
    ReadDotInkEntry(block, size, i, &e);
    const int32_t slot = InkSlotMap(e.code);
    int32_t* table = sets[slot][setIndex];
    ReadDotTableInk(block, e, h, table);
    code = ScaleDotTable(table, h);
    if (code != kOk) return code;
    for (int k = 0; k < 3; ++k) dotWeights[slot][k] = f.LoadI16LE(e.offset + 32ull + 4 * k) / 10;
    if (e.code == 0 && !e.present[0]) {
      *code0Split = 1;
      for (int32_t r = 0; r < kDotRows; ++r) table[3 * r] = 0;
    }
  }
  if (*code0Split == 1) {
    const int32_t* from = sets[0][setIndex];
    int32_t* to = sets[kDerivedSlot][setIndex];
    for (int32_t r = 0; r < kDotRows; ++r) {
      to[3 * r] = from[3 * r + 1];
      to[3 * r + 1] = from[3 * r + 2];
      to[3 * r + 2] = 0;
    }
  }
  return kOk;
}

}  // namespace dithra
