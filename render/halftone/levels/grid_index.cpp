/*
 * Places each of the 256 input levels on one axis as a cell and a fraction out of 128. The record
 * is checked first, so the single rising pass over the nodes never divides by a zero width.
 */
#include "render/halftone/levels/grid_index.h"

#include <cstring>

#include "render/halftone/support/result_codes.h"

namespace dithra {
namespace {

bool SpansAllLevels(const uint8_t* nodes, int32_t count) {
  if (nodes[0] != 0 || nodes[count - 1] != 255) return false;
  for (int32_t i = 1; i < count; ++i) {
    if (nodes[i] <= nodes[i - 1]) return false;
  }
  return true;
}

}  // namespace

uint32_t BuildGridIndex(GridIndex* index, const HtParamRecord& r) {
  if (!index) return kBadArgument;
  const int32_t n = r.gridR;
  if (n < 2 || n > 64 || r.gridG != n || r.gridB != n || r.gridW != 1) return kBadData;
  if (std::memcmp(r.nodesR, r.nodesG, static_cast<size_t>(n)) != 0 ||
      std::memcmp(r.nodesR, r.nodesB, static_cast<size_t>(n)) != 0 || !SpansAllLevels(r.nodesR, n)) {
    return kBadData;
  }
  if (!r.inkTable || r.inkCount < 1 || r.inkCount > kMaxInks) return kBadData;

  // The cell carries over between levels, since levels and nodes both rise; stopping at n - 2
  // keeps 255 in the last cell. With nodes 240 and 255, level 254 gets (14 x 128 + 7) / 15 = 119.
  uint32_t cell = 0;
  for (uint32_t v = 0; v < 256; ++v) {
    while (cell + 2 < static_cast<uint32_t>(n) && v >= r.nodesR[cell + 1]) ++cell;
    const uint32_t low = r.nodesR[cell];
    const uint32_t width = r.nodesR[cell + 1] - low;
    index->cell[v] = cell;
    index->fraction[v] = ((v - low) * 128 + width / 2) / width;
  }
  index->nodeCount = static_cast<uint32_t>(n);
  index->inkCount = r.inkCount;
  // Only the pointer is kept, so the record's table must outlive the index.
  index->inkTable = r.inkTable;
  return kOk;
}

uint32_t CheckGridIndex(const GridIndex& index) {
  if (index.nodeCount < 2 || index.nodeCount > 64 || index.inkCount < 1 || index.inkCount > kMaxInks ||
      !index.inkTable) {
    return kBadData;
  }
  for (uint32_t v = 0; v < 256; ++v) {
    if (index.cell[v] + 1 >= index.nodeCount || index.fraction[v] > 128) return kBadData;
  }
  return kOk;
}

}  // namespace dithra
