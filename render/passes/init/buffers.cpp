#include <algorithm>
#include <new>

#include "render/passes/init/init_state.h"
#include "render/passes/kernels/run_length.h"
#include "render/passes/planner/line_rings.h"
#include "render/passes/state/fv_state.h"
#include "render/passes/state/printed_rows.h"

namespace weftrun {
namespace {

constexpr uint64_t kScratchSlack = 64;

int32_t OutOfMemory(FvState& state) {
  state.page.pageState = kPageOutOfMemory;
  return 0;
}

bool Allocate(FvBlock& block, uint64_t bytes, uint8_t*& view, size_t& size) {
  if (bytes == 0 || bytes > SIZE_MAX) return false;
  block.reset(FvAlloc(static_cast<size_t>(bytes)));
  view = block.as<uint8_t>();
  size = block ? static_cast<size_t>(bytes) : 0;
  return static_cast<bool>(block);
}

}  // namespace

int32_t AllocateBuffers(FvState& state) {
  const FvParams& p = state.params;
  // One ring slot per row of a pass, and as many more as the planes furthest
  // behind reach past it: a line whose lagging planes print in the next pass
  // must not hold the only slot the next pass's lines need.
  const uint64_t k = static_cast<uint64_t>(p.interleave);
  const uint64_t lag = k ? (static_cast<uint64_t>(LargestPlaneOffset(state)) + k - 1) / k : 0;
  const uint64_t nLines = k * (static_cast<uint64_t>(MaxPrintedRows(state)) + lag);
  if (nLines == 0 || nLines > INT32_MAX) return 0;
  if (state.run.sizingOnly) {
    state.lineRecordCount = static_cast<int32_t>(nLines);
    return 1;
  }
  const uint64_t lineBytes = static_cast<uint64_t>(p.lineBytes);
  const uint64_t recordBytes = static_cast<uint64_t>(p.planes) * lineBytes + static_cast<uint64_t>(p.padBytes);
  if (recordBytes == 0) return 0;
  // The packer may double a row (thresholds of 1 and 2): room for its worst case.
  const uint64_t scratch = lineBytes + lineBytes / 8 + kScratchSlack;
  const uint64_t pack = scratch > PackBitsWorstCase(lineBytes) ? scratch : PackBitsWorstCase(lineBytes);
  if (!Allocate(state.rowBufferBlock, recordBytes + recordBytes / 8 + kScratchSlack, state.rowBuffer,
                state.rowBufferBytes) ||
      !Allocate(state.packBufferBlock, pack, state.packBuffer, state.packBufferBytes) ||
      !Allocate(state.blankLineBlock, scratch, state.blankLine, state.blankLineBytes)) {
    return OutOfMemory(state);
  }
  // Room for every row of the largest pass packed at its worst, for the
  // rows the packing estimate packs once.
  int32_t allRows = 0;
  for (const FvGeometry& g : state.geometry) {
    allRows = std::max(allRows, g.rows[0] + g.rows[1] + g.rows[2] + g.rows[3] + g.rows[4]);
  }
  if (allRows > 0) {
    uint8_t* index = nullptr;
    size_t indexBytes = 0;
    if (!Allocate(state.packedRowsBlock, static_cast<uint64_t>(allRows) * PackBitsWorstCase(lineBytes),
                  state.packedRows, state.packedRowsBytes) ||
        !Allocate(state.packedIndexBlock, static_cast<uint64_t>(allRows) * 2 * sizeof(int32_t), index, indexBytes)) {
      return OutOfMemory(state);
    }
    state.packedOffsets = reinterpret_cast<int32_t*>(index);
    state.packedLengths = state.packedOffsets + allRows;
    state.packedRowCount = allRows;
  }
  uint8_t* records = nullptr;
  size_t recordArrayBytes = 0;
  if (!Allocate(state.recordBlock, nLines * sizeof(FvLineRecord), records, recordArrayBytes)) {
    return OutOfMemory(state);
  }
  state.lineRecords = reinterpret_cast<FvLineRecord*>(records);
  for (uint64_t i = 0; i < nLines; ++i) new (&state.lineRecords[i]) FvLineRecord();
  state.lineRecordCount = static_cast<int32_t>(nLines);
  if (MemoryBudget() / recordBytes < nLines) return OutOfMemory(state);
  uint8_t* data = nullptr;
  size_t dataBytes = 0;
  if (!Allocate(state.lineDataBlock, nLines * recordBytes, data, dataBytes)) return OutOfMemory(state);
  for (uint64_t i = 0; i < nLines; ++i) {
    state.lineRecords[i].data = data + i * recordBytes;
    state.lineRecords[i].flags = kRecordHasData | (i == 0 ? kRecordOwnsBlock : 0);
  }
  return 1;
}

}  // namespace weftrun
