/*
 * Parses two kinds of tagged table into structures the caller owns. Both readers go through the
 * tag directory first and use a section offset only once its tag is found and its bytes lie inside
 * the data. The grid reader also checks shape, node positions and table size before it allocates,
 * so malformed input never reaches the table allocation.
 */
#include "render/halftone/color_tables/auxiliary_tables.h"

#include <cstring>

#include "render/halftone/color_tables/color_table_parts.h"
#include "render/halftone/color_tables/tagged_directory.h"
#include "render/halftone/support/result_codes.h"

namespace dithra {
namespace {

constexpr size_t kAbsent = TaggedDirectory::kAbsent;

// The block keeps 32-bit positions, so the bytes pass through a buffer of kMaxGridNodes entries;
// count must already have passed the grid check.
bool ReadPositions(const BlockFields& t, size_t at, uint32_t count, uint32_t* out) {
  uint8_t positions[kMaxGridNodes];
  if (!ReadNodePositions(t, at, count, positions)) return false;
  for (uint32_t i = 0; i < count; ++i) out[i] = positions[i];
  return true;
}

uint32_t Read(const BlockFields& t, ClutBlock& b) {
  TaggedDirectory dir;
  if (!dir.Read(t)) return kBadData;
  // Only the last 'clut' counts, so only its table is allocated.
  const size_t at = dir.Find("clut");
  if (at == kAbsent || !t.Has(at, 10)) return kBadData;
  const GridShape shape{t.LoadU8(at + 7), t.LoadU8(at + 8), t.LoadU8(at + 9), 1, t.LoadU8(at + 5)};
  // The interpolation reads three channels of every node.
  if (shape.inks < 3 || !GridShapeOk(GridShape{shape.r, shape.g, shape.b, 1, 1})) return kBadData;
  // With 3 channels and a 17 x 17 x 17 grid, the positions start at at + 13 and the 14739 table
  // bytes at at + 64.
  size_t p = at + 10 + shape.inks;  // the channel codes are skipped
  if (!ReadPositions(t, p, shape.r, b.nodesR)) return kBadData;
  p += shape.r;
  if (!ReadPositions(t, p, shape.g, b.nodesG)) return kBadData;
  p += shape.g;
  if (!ReadPositions(t, p, shape.b, b.nodesB)) return kBadData;
  p += shape.b;
  if (!t.Has(p, shape.tableBytes())) return kBadData;
  b.channels = shape.inks;
  b.gridR = shape.r;
  b.gridG = shape.g;
  b.gridB = shape.b;
  void* address = nullptr;
  uint32_t code = HtMemAllocLocked(shape.tableBytes(), 0, &b.tableBlock, &address);
  if (code != kOk) return code;
  b.table = static_cast<uint8_t*>(address);
  std::memcpy(b.table, t.At(p), shape.tableBytes());
  return kOk;
}

}  // namespace

uint32_t ReadClutBlock(LutSeparation* s, const uint8_t* table, size_t size, ClutBlock* b) {
  if (!s || !table || !b) return kBadData;
  // A table read before into this block is released, never lost.
  uint32_t code = HtMemRelease(b->tableBlock);
  b->tableBlock = nullptr;
  b->table = nullptr;
  if (code != kOk) return code;
  return Read(BlockFields(table, size), *b);
}

uint32_t ReadGammaClut(LutSeparation* s, const uint8_t* table, size_t size) {
  if (!s || !table) return kBadData;
  const BlockFields t(table, size);
  TaggedDirectory dir;
  if (!dir.Read(t)) return kBadData;
  const size_t gamma = dir.Find("gama");
  const size_t matrix = dir.Find("clut");
  // Both sections are checked before either field is written, so a failure leaves the old gamma
  // and matrix in place.
  if (gamma == kAbsent || matrix == kAbsent || !t.Has(gamma, 5) || !t.Has(matrix, 4 + 18)) return kBadData;
  s->clutGamma = t.LoadU8(gamma + 4);
  for (int i = 0; i < 9; ++i) s->clutMatrix[i] = t.LoadI16LE(matrix + 4 + 2 * i);
  return kOk;
}

}  // namespace dithra
