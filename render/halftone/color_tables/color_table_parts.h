// What the header-form and the tagged colour-table readers share: the grid
// checks, the ink and gray tables, the gray-axis flag and the diagonal.
#pragma once

#include <cstddef>
#include <cstdint>

#include "render/halftone/support/block_fields.h"
#include "render/halftone/lut_records/lut_separation.h"

namespace dithra {

struct GridShape {
  uint32_t r, g, b, w;  // w is 1 for a three-axis table
  uint32_t inks;
  uint64_t nodes() const { return uint64_t{r} * g * b * w; }
  uint64_t tableBytes() const { return nodes() * inks; }
};

// 1..16 inks, 2..64 nodes per axis (w: 1 for three axes, else 2..64).
bool GridShapeOk(const GridShape& shape);

// Reads `count` node positions at `offset` into `out`: false unless they lie
// inside the table and rise strictly from 0 to 255.
bool ReadNodePositions(const BlockFields& table, size_t offset, uint32_t count, uint8_t* out);

// Stores the shape in the record (grid sizes and ink count).
void StoreShape(HtParamRecord& r, const GridShape& shape);

// 0 when the colour type is 0 or the gray rule is 50, else 1; 1 whenever the
// separation mode is 1.
uint32_t GrayAxisFlag(const LutSeparation& s);

// Allocates the ink table (shape.tableBytes()) into the record and the gray
// table (gridR x inks) into the object, releasing any earlier ones: 0,
// 257 / 258, or 259 / 260 for an earlier table.
uint32_t AllocateInkTables(LutSeparation& s, const GridShape& shape);

// The gray diagonal of a three-axis table: node i (of the first
// min(gridR, gridG, gridB)) gets blackValues[i] at the black ink and 0 for
// every other ink.
void WriteBlackDiagonal(HtParamRecord& r, int32_t blackIndex, const uint8_t* blackValues);

// Black generation on the diagonal's black values: 0, or 768 for a curve of
// 0 or below.
uint32_t GenerateBlackOnDiagonal(HtParamRecord& r, int32_t blackIndex);

// The record's extra-gray table and its values released and cleared: 0 or
// 259 / 260.
uint32_t ReleaseExtraGray(HtParamRecord& r);

// Gray-diagonal node i of a three-axis table.
inline uint64_t DiagonalNode(const HtParamRecord& r, uint32_t i) {
  return (uint64_t{i} * static_cast<uint32_t>(r.gridG) + i) * static_cast<uint32_t>(r.gridB) + i;
}
inline uint32_t DiagonalLength(const HtParamRecord& r) {
  int32_t n = r.gridR < r.gridG ? r.gridR : r.gridG;
  return static_cast<uint32_t>(n < r.gridB ? n : r.gridB);
}

}  // namespace dithra
