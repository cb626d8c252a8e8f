/*
 * Works out which bytes of a plane's rows a pass has to send, where they start in dots, and
 * whether run-length packing makes them smaller. The extent comes first, because the packing step
 * reads the start byte and width it leaves in the pass list. Its plain size then serves as the
 * limit for the packing count, which can stop as soon as nothing is gained. Rows packed on the way
 * may be kept in the state for sending, and packedValid tells whether that buffer holds a whole
 * plane.
 */
#include "render/passes/kernels/plane_layout.h"

#include <algorithm>

#include "render/passes/kernels/run_length.h"
#include "render/passes/planner/line_rings.h"
#include "render/passes/planner/next_pass.h"
#include "render/passes/state/fv_state.h"
#include "render/passes/state/pass_list.h"
#include "render/passes/state/printed_rows.h"

namespace weftrun {
namespace {

// The record of row i for the plane when the row prints and the plane has dots.
const FvLineRecord* PrintingRecord(const FvState& state, const PassList& list, int32_t i, int32_t plane) {
  // Plane -1 stands for no plane and ends here, as do rows past the pass list's count, before
  // anything is indexed.
  if (plane < 0 || plane >= kMaxPlanes || i >= list.rowCount) return nullptr;
  const PassRow& row = list.rows[i];
  if (row.flags & kRowSkipped) return nullptr;
  const FvLineRecord* record = FindPassLineRecord(state, row, plane);
  if (!record || record->blank[plane] || record->done[plane]) return nullptr;
  return record;
}

}  // namespace

int64_t PassPlaneExtent(FvState& state, PassList& list, int32_t plane, int32_t& position) {
  const FvParams& p = state.params;
  const FvGeometry* G = CurrentGeometry(state);
  const int32_t W = p.lineBytes;
  position = 0;
  if (!G) return -1;
  // Both margins start at the full width and shrink to the smallest found, so one row with dots
  // near an edge widens the extent for all rows.
  int32_t a = W;
  int32_t d = W;
  bool hasData = false;
  for (int32_t i = 0; i < PrintedRows(*G); ++i) {
    const FvLineRecord* record = PrintingRecord(state, list, i, plane);
    if (!record) continue;
    a = std::min(a, record->leadBlank[plane]);
    d = std::min(d, record->tailBlank[plane]);
    hasData = true;
  }
  // On a page's first pass the limit overrides the margins found: 600 line bytes and a limit of
  // 500 give a start of 0 and a tail of 100, even if no row has dots.
  if (state.page.passCounter == 0 && (plane == 0 || plane == -1) && state.features.lineBytesLimit) {
    a = 0;
    d = W - state.features.lineBytesLimit;
    hasData = true;
  }
  if (!hasData || a >= W) {
    list.startByte = W;
    list.tailBytes = 0;
    list.widthBytes = 0;
    return 0;
  }
  const int64_t U = p.param10;
  const int64_t bits = p.bitsPerDot;
  if (U <= 0 || bits <= 0 || p.resY == 0) return -1;
  const bool full = state.features.fullResolutionX != 0;
  const int64_t t = PositionUnit(p);
  const int64_t resY = p.resY;
  if (t <= 0) return -1;
  // The start position must be a multiple of this many dots, scaled to the position unit when the
  // resolution is not full.
  int64_t unit = static_cast<int64_t>(G->passesPerPosition) * bits * 8;
  if (!full) unit = t >= resY ? unit * (t / resY) : unit / (resY / t);
  if (unit <= 0) return -1;
  auto toPosition = [&](int64_t bytes) {
    int64_t m = bytes * 8 / bits;
    if (!full) m = t > resY ? m / (t / resY) : m * (resY / t);
    return m;
  };
  // Both margins round down, which can only widen the extent: with U = 4, a margin of 23 bytes
  // becomes 20.
  int64_t f = a / U * U;
  list.tailBytes = static_cast<int32_t>(std::max<int64_t>(d, 0) / U * U);
  int64_t m = toPosition(f);
  // Moves the start left until it is aligned, so no dots are cut off. At full resolution with one
  // bit per dot, two passes and U = 1, the unit is 16: byte 23 is dot 184, the rest of 8 dots is 1
  // byte, and byte 22 is dot 176, a multiple of 16.
  while (m % unit != 0) {
    int64_t r = (m % unit) * bits / 8;
    if (!full) r = t > resY ? r * (t / resY) : r / (resY / t);
    // A rest that converts to no byte would never move the start.
    if (r <= 0 || f - r < 0) return -1;
    f = (f - r) / U * U;
    m = toPosition(f);
  }
  list.startByte = static_cast<int32_t>(f);
  position = static_cast<int32_t>(m);
  list.widthBytes = std::max(0, W - list.startByte - list.tailBytes);
  return static_cast<int64_t>(list.widthBytes) * AllRows(*G);
}

int64_t RunLengthSize(FvState& state, PassList& list, int32_t plane, int64_t limit) {
  state.packedValid = false;
  const FvGeometry* G = CurrentGeometry(state);
  if (!G) return 0;
  const int64_t width = list.widthBytes;
  const int32_t rows = AllRows(*G);
  // Unsplit rows are packed here once, into the packed-row buffer, and sent
  // from it; split rows are packed after their split, so only counted.
  const bool keep = list.passMask == 0xFFFF && state.packedRows && rows <= state.packedRowCount;
  size_t used = 0;
  int64_t total = 0;
  int32_t i = 0;
  for (; i < rows && total < limit; ++i) {
    const FvLineRecord* record = PrintingRecord(state, list, i, plane);
    if (!record) {
      if (keep) state.packedOffsets[i] = -1;
      // A blank row costs two bytes for each repeat block of up to 128 bytes: a width of 300 takes
      // 3 blocks, or 6 bytes.
      total += 2 * ((width + 127) / 128);
      continue;
    }
    // A row that prints but has no data to read ends the count with size 0, which is below any
    // positive plain size, so the layout step settles on compression.
    if (!(record->flags & kRecordHasData) || !record->data) {
      list.compression = 1;
      return 0;
    }
    // Planes lie one after another in a record, each lineBytes long.
    const uint8_t* bytes = record->data + static_cast<size_t>(plane) * static_cast<size_t>(state.params.lineBytes) +
                           static_cast<size_t>(list.startByte);
    if (keep) {
      const size_t packed = CompressRunLength(bytes, static_cast<size_t>(width), state.packedRows + used,
                                              state.packedRowsBytes - used, state.run.compressThreshold);
      if (packed == kPackFailed) return 0;
      state.packedOffsets[i] = static_cast<int32_t>(used);
      state.packedLengths[i] = static_cast<int32_t>(packed);
      used += packed;
      total += static_cast<int64_t>(packed);
    } else {
      total += static_cast<int64_t>(
          CompressRunLength(bytes, static_cast<size_t>(width), nullptr, 0, state.run.compressThreshold));
    }
  }
  // Reached with i == rows only if every row was packed; a count cut short by the limit leaves the
  // buffer marked invalid.
  if (keep && i == rows) {
    state.packedValid = true;
    state.packedPlane = plane;
  }
  return total;
}

int64_t PassPlaneLayout(FvState& state, PassList& list, int32_t plane, int32_t& position) {
  list.compression = 0;
  state.packedValid = false;
  const int64_t plain = PassPlaneExtent(state, list, plane, position);
  if (plain < 0) return plain;
  const FvGeometry* G = CurrentGeometry(state);
  // Only a single pass per position is measured, and a packed size equal to the plain one counts
  // as no gain. With more passes compression is chosen outright and no packed rows are kept. A
  // plain size of 0 leaves compression off in the measured case.
  if (G && G->passesPerPosition < 2) {
    list.compression = RunLengthSize(state, list, plane, plain) < plain ? 1 : 0;
  } else {
    list.compression = 1;
  }
  return plain;
}

}  // namespace weftrun
