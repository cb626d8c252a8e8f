// The engine's tables as one block of tagged little-endian records, for a
// printer that halftones by itself: per-ink dot-amount curves, the grid
// axis, the threshold matrix, the per-ink matrix offsets and the ink table.
#include <cstring>

#include "common/byte_reader.h"
#include "render/halftone/engine1/ht_engine1.h"
#include "render/halftone/levels/ink_table_3d.h"
#include "render/halftone/support/ink_tables.h"
#include "render/halftone/support/result_codes.h"

namespace dithra {
namespace {

// Exports the loaded engine's tables as a run of records, each an eight-byte header of tag and
// length followed by its body. BuildHtDataBlock works out all lengths first, allocates buffer slot
// 5 once for the total, and WriteRecords then fills it front to back. The lengths in Sizes and the
// bytes written must therefore change together. The block belongs to the engine and goes away with
// it, so callers must not free it.
constexpr int32_t kRecordOrder[kPlaneCount] = {3, 0, 1, 2, 4, 5, 6, 7};
constexpr uint8_t kRecordVersion[4] = {1, 0, 0, 0};

// v is the number of values per curve level and n the number of nodes per axis. The lengths from
// curve to table count a record's body without its header.
struct Sizes {
  uint32_t v, inks, n, curve, axis, matrix, table;
  uint64_t total;
};

uint8_t* PutHeader(uint8_t* p, uint32_t tag, uint32_t length) {
  common::StoreU32LE(p, tag);
  common::StoreU32LE(p + 4, length);
  return p + 8;
}

// The eight ink bytes of node n, the packing undone.
void NodeInks(const uint32_t* table, int32_t inkCount, uint32_t n, uint8_t out[8]) {
  std::memset(out, 0, 8);
  // Four inks take one word per node, other counts two. The first byte sits in the top bits, so
  // the shifts are 24, 16, 8 and 0.
  const uint32_t* entry = inkCount == 4 ? table + n : table + 2 * n;
  for (int32_t k = 0; k < 4; ++k) out[k] = static_cast<uint8_t>(entry[0] >> (24 - 8 * k));
  if (inkCount == 4) return;
  // The second word holds ink 5 above ink 4: 0x0A0B0C0D gives out[5] = 0x0A and out[4] = 0x0B.
  out[5] = static_cast<uint8_t>(entry[1] >> 24);
  out[4] = static_cast<uint8_t>(entry[1] >> 16);
  out[6] = static_cast<uint8_t>(entry[1] >> 8);
  out[7] = static_cast<uint8_t>(entry[1]);
}

void WriteRecords(const HtEngine1& e, const Sizes& s, uint8_t* block) {
  const HtEngine1Work& w = *e.work;
  uint8_t* p = block;
  for (uint32_t i = 0; i < s.inks; ++i) {
    // The tag follows kRecordOrder while the data follows i, so the first record has tag 0x10004
    // and carries levelRows[0].
    uint8_t* d = PutHeader(p, 0x10001u + kRecordOrder[i], s.curve);
    std::memcpy(d, kRecordVersion, 4);
    d[4] = static_cast<uint8_t>(s.v);
    d[5] = 2;
    common::StoreU16LE(d + 8, static_cast<uint16_t>(kOneDot));
    d[11] = 1;
    for (int32_t level = 0; level < 256; ++level) {
      for (uint32_t k = 0; k < s.v; ++k) {
        // These are the separate amounts per dot size, not the running sums of dotLevels. With v =
        // 3 the last value starts at 16 + 2 * 767 = 1550 and ends at 1552, exactly the body
        // length.
        common::StoreU16LE(d + 16 + 2 * (level * s.v + k), static_cast<uint16_t>(w.levelRows[i][level][k]));
      }
    }
    p = d + s.curve;
  }

  uint8_t* d = PutHeader(p, 0x20001u, s.axis);
  std::memcpy(d, kRecordVersion, 4);
  common::StoreU16LE(d + 4, static_cast<uint16_t>(s.n));
  std::memcpy(d + 6, e.record1.nodesR, s.n);
  p = d + s.axis;

  const MatrixDesc& m = w.matrix;
  d = PutHeader(p, 0x30001u, s.matrix);
  std::memcpy(d, kRecordVersion, 4);
  common::StoreU16LE(d + 4, static_cast<uint16_t>(m.width));
  common::StoreU16LE(d + 6, static_cast<uint16_t>(m.height));
  d[8] = 1;
  d[9] = m.headerValue != 0 ? 1 : 0;
  common::StoreU16LE(d + 10, static_cast<uint16_t>(m.headerValue));
  const uint64_t cells = static_cast<uint64_t>(m.width) * m.height;
  for (uint64_t i = 0; i < cells; ++i) common::StoreU16LE(d + 16 + 2 * i, static_cast<uint16_t>(m.cells[i]));
  p = d + s.matrix;

  for (uint32_t i = 0; i < s.inks; ++i) {
    d = PutHeader(p, 0x30003u + kRecordOrder[i], 8);
    // Other ink counts still get the header and advance by the same 16 bytes, which the total
    // relies on.
    if (s.inks == 8) {
      std::memcpy(d, kRecordVersion, 4);
      common::StoreU16LE(d + 4, static_cast<uint16_t>(m.offsets[2 * kRecordOrder[i]]));
      common::StoreU16LE(d + 6, static_cast<uint16_t>(m.offsets[2 * kRecordOrder[i] + 1]));
    }
    p = d + 8;
  }

  d = PutHeader(p, 0x1u, s.table);
  std::memcpy(d, kRecordVersion, 4);
  d[4] = 8;
  d[5] = static_cast<uint8_t>(e.config.inkSet);
  common::StoreU16LE(d + 6, static_cast<uint16_t>(s.n));
  const uint32_t nodes = s.n * s.n * s.n;
  for (uint32_t node = 0; node < nodes; ++node) NodeInks(w.inkTables[0], w.inkCount, node, d + 16 + 8 * node);
  p = d + s.table;
  // A header with tag 0 and length 0 ends the run.
  PutHeader(p, 0, 0);
}

}  // namespace

const uint8_t* BuildHtDataBlock(HtEngine1* e, uint32_t* outSize) {
  if (!outSize) return nullptr;
  *outSize = 0;
  if (!e || !e->work || !e->buffers[kSlotMatrix].block) return nullptr;
  SizedBuffer& slot = e->buffers[kSlotHtData];
  // Asked again, the block already built is the answer.
  if (slot.block && e->htDataSize != 0) {
    *outSize = e->htDataSize;
    return static_cast<const uint8_t*>(slot.data);
  }
  if (e->config.outBits != 1 && e->config.outBits != 2) return nullptr;

  Sizes s{};
  s.v = e->config.outBits == 1 ? 1 : 3;
  s.inks = InkCountOf(e->config.inkSet);
  s.n = static_cast<uint32_t>(e->record1.gridR);
  // The ink limit keeps the reads of kRecordOrder and levelRows within their eight entries.
  if (s.inks > kPlaneCount || s.n != kInkTableLevelCount || e->work->inkCount < 4) return nullptr;
  s.curve = s.v * 512 + 16;
  s.axis = (s.n + 8) & ~3u;
  const uint64_t cells = static_cast<uint64_t>(e->work->matrix.width) * e->work->matrix.height;
  s.matrix = static_cast<uint32_t>(2 * cells + 16);
  s.table = 8 * s.n * s.n * s.n + 16;
  // The 24 per ink is the curve's header plus a whole 16-byte offset record. The final 32 is four
  // headers: axis, matrix, ink table and end mark.
  s.total = uint64_t{s.inks} * (s.curve + 24) + s.axis + s.matrix + s.table + 32;
  if (s.total > UINT32_MAX) return nullptr;

  // A block left by a failed attempt is released before a new one is made.
  if (slot.block) {
    HtMemRelease(slot.block);
    ClearSizedBuffer(&slot);
  }
  if (AllocSizedBuffer(&slot, s.total, 1) != kOk) return nullptr;
  // htDataSize is still 0 here, so the next call does not take this block for a finished one but
  // releases it and starts again.
  if (e->record1.inkCount != 8) return nullptr;  // the block stays in its slot
  WriteRecords(*e, s, static_cast<uint8_t*>(slot.data));
  // Set only after the records are written, because a nonzero size marks the block as ready to
  // hand out again.
  e->htDataSize = static_cast<uint32_t>(s.total);
  *outSize = e->htDataSize;
  return static_cast<const uint8_t*>(slot.data);
}

}  // namespace dithra
