/*
 * Turns a colour table from planar to node-interleaved order in place. One of two header readers
 * finds the grid size, the number of planes and the start of the data; the sizes are then checked
 * against the table's length. The nodes are gathered into a scratch block and copied back over the
 * original data. The table is not written until both scratch blocks have been obtained, so a
 * damaged header or a failed allocation leaves it as it was.
 */
#include "render/halftone/container/relayout_color_table.h"

#include <cstring>

#include "common/byte_reader.h"
#include "render/halftone/support/memory.h"
#include "render/halftone/support/result_codes.h"

namespace dithra {
namespace {

constexpr uint32_t kFixedHeaderSize = 76;
constexpr uint32_t kFixedGridOffset = 72;
constexpr uint32_t kFirstTagOffset = 16;
constexpr uint32_t kClutHeaderSize = 10;  // tag, offset word, planes at 5, grid at 7..9
constexpr uint8_t kClutTag[4] = {'c', 'l', 'u', 't'};

struct Grid {
  uint64_t planes = 0;
  uint64_t d0 = 0, d1 = 0, d2 = 0;
  uint64_t dataOffset = 0;
};

bool ReadFixedHeader(const uint8_t* t, uint64_t length, Grid& g) {
  if (length < kFixedHeaderSize) return false;
  g.d0 = t[kFixedGridOffset];
  g.d1 = t[kFixedGridOffset + 1];
  g.d2 = t[kFixedGridOffset + 2];
  g.planes = t[kFixedGridOffset + 3];
  // One byte per node of each axis lies between the header and the data.
  g.dataOffset = kFixedHeaderSize + g.d0 + g.d1 + g.d2;
  return true;
}

bool ReadTaggedHeader(const uint8_t* t, uint64_t length, Grid& g) {
  if (length < 17 || t[15] != '5' || t[16] != '5') return false;
  uint64_t tag = kFirstTagOffset;
  // Searches in steps of 4 up to the end of the table, without using a directory count.
  for (;; tag += 4) {
    if (tag + 4 > length) return false;
    if (std::memcmp(t + tag, kClutTag, 4) == 0) break;
  }
  if (tag + 8 > length) return false;
  uint64_t section = common::LoadU32LE(t + tag + 4);
  // The offset comes from the table itself, so the ten header bytes are checked to fit before one
  // is read.
  if (section + kClutHeaderSize > length) return false;
  if (std::memcmp(t + section, kClutTag, 4) != 0) return false;
  g.planes = t[section + 5];
  g.d0 = t[section + 7];
  g.d1 = t[section + 8];
  g.d2 = t[section + 9];
  // For 8 planes and three axes of 2 nodes the data starts 10 + 8 + 6 = 24 bytes into the section.
  g.dataOffset = section + kClutHeaderSize + g.planes + g.d0 + g.d1 + g.d2;
  return true;
}

}  // namespace

int32_t RelayoutColorTable(uint8_t* table, int32_t length) {
  const int32_t damaged = static_cast<int32_t>(kDamagedColorTable);
  if (!table || length < 2 || table[0] != 'N' || table[1] != 'V') return damaged;
  const uint64_t len = static_cast<uint64_t>(length);
  Grid g;
  // The fixed form is recognised by bytes 14 and 15 together; anything else
  // must be the tagged form.
  bool fixed = len > 15 && (table[14] == ' ' || table[14] == '2') &&
               (table[15] == '1' || table[15] == '2' || table[15] == '3');
  if (!(fixed ? ReadFixedHeader(table, len, g) : ReadTaggedHeader(table, len, g))) return damaged;

  uint64_t total = g.planes * g.d0 * g.d1 * g.d2;
  // The test for zero planes must stay first: it guards the remainder here and the division below.
  if (g.planes == 0 || total > len || g.dataOffset + total > len || total % g.planes != 0) return damaged;
  uint64_t nodes = total / g.planes;

  MemBlock copyBlock = nullptr;
  void* copyAddress = nullptr;
  uint32_t code = HtMemAllocLocked(total, 0, &copyBlock, &copyAddress);
  if (code != kOk) return static_cast<int32_t>(code);
  MemBlock planeBlock = nullptr;
  void* planeAddress = nullptr;
  code = HtMemAllocLocked(g.planes * sizeof(uint8_t*), 0, &planeBlock, &planeAddress);
  if (code != kOk) {
    // The first block is given back here, since nothing after this return would do it.
    HtMemRelease(copyBlock);
    return static_cast<int32_t>(code);
  }

  uint8_t* data = table + g.dataOffset;
  uint8_t* out = static_cast<uint8_t*>(copyAddress);
  const uint8_t** plane = static_cast<const uint8_t**>(planeAddress);
  for (uint64_t p = 0; p < g.planes; ++p) plane[p] = data + p * nodes;
  for (uint64_t node = 0; node < nodes; ++node) {
    // With 3 planes of 8 nodes, node 2 of plane 1 moves from byte 1 x 8 + 2 = 10 to byte 2 x 3 + 1
    // = 7.
    for (uint64_t p = 0; p < g.planes; ++p) out[node * g.planes + p] = plane[p][node];
  }
  std::memcpy(data, out, total);

  // Both blocks are released before either result is judged. A failure reported from here comes
  // after the table has already been rewritten.
  uint32_t planeRelease = HtMemRelease(planeBlock);
  uint32_t copyRelease = HtMemRelease(copyBlock);
  return static_cast<int32_t>(planeRelease != kOk ? planeRelease : copyRelease);
}

}  // namespace dithra
