/*
 * Derives all masks from one shift list; the tables are built on the first call and shared
 * read-only afterwards.
 */
#include "render/halftone/kernels/two_bit_tables.h"

namespace dithra {
namespace {

TwoBitTables MakeTables() {
  static constexpr int32_t kShift[kTwoBitPositions] = {6, 4, 2, 0, 14, 12, 10, 8, 22, 20, 18, 16, 30, 28, 26, 24};
  // Zeroing here supplies the end entries of the code masks. Position 5 has shift 12, so its code
  // 3 is 0x3000.
  TwoBitTables t{};
  for (int32_t j = 0; j < kTwoBitPositions; ++j) {
    t.shift[j] = kShift[j];
    t.code1[j] = 1u << kShift[j];
    t.code2[j] = 2u << kShift[j];
    t.code3[j] = 3u << kShift[j];
  }
  t.shift[kTwoBitPositions] = -1;
  for (int32_t i = 0; i < 32; ++i) t.bitTable[i] = 1u << i;
  t.bitTable[32] = 0;
  return t;
}

}  // namespace

const TwoBitTables& GetTwoBitTables() {
  static const TwoBitTables tables = MakeTables();
  return tables;
}

}  // namespace dithra
