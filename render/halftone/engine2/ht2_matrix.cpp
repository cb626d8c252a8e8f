// The second engine's threshold matrix: a kind-2 block for eight inks,
// 16-bit cells stored with each pair of rows interleaved, two wrap cells.
#include <cstring>

#include "render/halftone/engine2/ht2_load.h"
#include "render/halftone/support/block_fields.h"
#include "render/halftone/support/result_codes.h"

namespace dithra {
namespace {

constexpr uint8_t kMatrixSignature[4] = {0xCF, 0xF9, 0x2E, 0x47};
constexpr uint64_t kEightInkOffsetsAt = 100;
constexpr uint32_t kCellBits = 16;

// v & (v - 1) clears the lowest set bit, so only a single-bit value gives 0: 16 & 15 is 0, but 12
// & 11 is 8. Zero would pass that test and is excluded first.
bool PowerOfTwo(uint64_t v) { return v != 0 && (v & (v - 1)) == 0; }

// The kernels wrap with a mask and read row pairs: both sides at least 2,
// an even height and a power-of-two area.
bool ShapeUsable(int32_t w, int32_t h) {
  return w >= 2 && h >= 2 && h % 2 == 0 && PowerOfTwo(static_cast<uint64_t>(w) * static_cast<uint64_t>(h));
}

}  // namespace

uint32_t ReadMatrixHeaderV2(const uint8_t* block, size_t size, int32_t inkCount, ThresholdMatrix* shape,
                            MatrixCellFormat* format) {
  const BlockFields f(block, size);
  if (inkCount != kMatrixInks) return kBadData;
  // One test covers all 132 bytes, 100 plus eight pairs of 16-bit offsets, so the loads below need
  // none of their own. The sides are signed and stored unchecked; judging them is left to
  // ReadMatrixBlock7.
  if (!f.Has(0, kEightInkOffsetsAt + 4 * kMatrixInks)) return kBadData;
  shape->width = f.LoadI16LE(12);
  shape->height = f.LoadI16LE(14);
  shape->headerByte = f.LoadU8(24);
  format->byte22 = f.LoadU8(22);
  format->byte23 = f.LoadU8(23);
  format->byte25 = f.LoadU8(25);
  format->byte26 = f.LoadU8(26);
  for (int32_t i = 0; i < kMatrixInks; ++i) {
    shape->offsets[i][0] = f.LoadI16LE(kEightInkOffsetsAt + 4 * i);
    shape->offsets[i][1] = f.LoadI16LE(kEightInkOffsetsAt + 4 * i + 2);
  }
  return kOk;
}

uint32_t ReadMatrixCells(const uint8_t* data, size_t size, const ThresholdMatrix& shape,
                         const MatrixCellFormat& format) {
  // Only byte22 = 2 with byte23 = 0 passes. The limit of 7 rules out other sums to 16, such as 1
  // and 8.
  if (format.byte23 > 7 || 8 * format.byte22 + format.byte23 != kCellBits) return kBadData;
  const uint64_t w = static_cast<uint64_t>(shape.width);
  const uint64_t h = static_cast<uint64_t>(shape.height);
  const BlockFields f(data, size);
  if (!f.Has(0, 2 * w * h)) return kBadData;
  for (uint64_t y = 0; y < h; ++y) {
    // Rows y and y + 1 of a pair share one start and alternate cell by cell. At width 4, column 1
    // of row 3 is cell 13 in the block and goes to 8 + 2 * 1 + 1 = 11.
    const uint64_t pairStart = (y & ~uint64_t{1}) * w;
    for (uint64_t x = 0; x < w; ++x) {
      const int16_t cell = f.LoadI16LE(2 * (y * w + x));
      // The top bit must be clear, so thresholds run from 0 to 32767.
      if (cell < 0) return kBadData;
      shape.cells[pairStart + 2 * x + (y & 1)] = static_cast<uint16_t>(cell);
    }
  }
  // The two extra cells repeat column 0 of rows 0 and 1, so a pair read just past the end
  // continues at the start. The buffer therefore holds w * h + 2 cells.
  shape.cells[w * h] = shape.cells[0];
  shape.cells[w * h + 1] = shape.cells[1];
  return kOk;
}

uint32_t ReadMatrixBlock7(HtEngine2& e, const uint8_t* block, size_t size) {
  const BlockFields f(block, size);
  if (!f.Has(0, 26) || std::memcmp(block + 4, kMatrixSignature, 4) != 0 || f.LoadU8(8) != 3) return kBadData;
  const uint32_t kind = f.LoadU8(9);
  // Kind 1 has no table for eight inks, and the engine always has eight.
  if (kind != 2 || f.LoadU8(25) != 0) return kBadData;
  const int32_t dataOffset = f.LoadI16LE(10);
  ThresholdMatrix& m = e.tables.matrix;
  MatrixCellFormat format{};
  uint32_t code = ReadMatrixHeaderV2(block, size, static_cast<int32_t>(e.inkCount), &m, &format);
  if (code != kOk) return code;
  // A side below 1 is let through here on purpose: AllocMatrixBuffer answers it with a different
  // code. ReadMatrixCells relies on that, as it converts the sides to unsigned.
  if (m.width >= 1 && m.height >= 1 && !ShapeUsable(m.width, m.height)) return kBadData;
  // The negative test has to come first, because the cast would turn a negative offset into a huge
  // one.
  if (dataOffset < 0 || static_cast<size_t>(dataOffset) > size) return kBadData;
  code = AllocMatrixBuffer(e, m.width, m.height);
  if (code != kOk) return code;
  m.cells = static_cast<uint16_t*>(e.slots[kHt2SlotMatrixCells].data);
  return ReadMatrixCells(block + dataOffset, size - static_cast<size_t>(dataOffset), m, format);
}

}  // namespace dithra
