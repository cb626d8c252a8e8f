/*
 * Chooses the block of mask values for a pass count and split, and copies the low byte of each
 * 16-bit value once the whole block is known to fit the table.
 */
#include "render/passes/tables/mask_table_set.h"

namespace weftrun {

bool MaskBlockFor(int32_t passesPerPosition, int32_t split, MaskBlock& out) {
  switch (passesPerPosition) {
    case 1:
      out = split == 4 ? kMaskBlockOnePassSplit4 : kMaskBlockOnePass;
      return true;
    case 2:
      out = kMaskBlockTwoPasses;
      return true;
    case 4:
    case 8:
      out = kMaskBlockFourOrEight;
      return true;
    default:
      return false;
  }
}

bool ReadMaskBlock(const TableValues& table, const MaskBlock& block, uint8_t* out) {
  // The offset is tested first so that the difference cannot wrap below zero; dividing it by 2
  // avoids a product that could overflow.
  if (block.byteOffset > table.bytes() || (table.bytes() - block.byteOffset) / 2 < block.count) return false;
  for (size_t k = 0; k < block.count; ++k) {
    if (!table.LowByteAt(block.byteOffset + 2 * k, out[k])) return false;
  }
  return true;
}

}  // namespace weftrun
