/*
 * Turns the planned pass in state.passList into printer commands. EmitPass sends the set-up, plane
 * mode, feed and direction; EmitPassPlanes then lays out each plane, and EmitPlaneRows and
 * EmitPlaneRow send its raster data. The emitters return 1 on success and 0 on failure, and a
 * failure stops the pass with its earlier commands already issued. MarkPassPrinted records the
 * same list as printed and unlinks completed rows from their line records, so it belongs after the
 * pass has been emitted. Apart from PassPositionShift, the functions need passList to be set.
 */
#include "render/passes/band/emit_pass.h"

#include "render/passes/commands/movement_builders.h"
#include "render/passes/commands/page_builders.h"
#include "render/passes/commands/raster_builders.h"
#include "render/passes/init/init_state.h"
#include "render/passes/kernels/plane_layout.h"
#include "render/passes/kernels/run_length.h"
#include "render/passes/kernels/split_dots.h"
#include "render/passes/planner/feed_programs.h"
#include "render/passes/planner/line_rings.h"
#include "render/passes/planner/next_pass.h"
#include "render/passes/state/fv_state.h"
#include "render/passes/state/pass_list.h"
#include "render/passes/state/printed_rows.h"

namespace weftrun {
namespace {

enum IdKind : int16_t { kNoId = 0, kIdByte = 1, kIdBlock = 2 };


// The lower the bits of the mask, the higher the class: with a split of 4, 0x4444 gives 1 and
// 0x1111 gives 3. A mask that is not listed, such as 0x8888 or the full 0xFFFF, gives 0.
int32_t MaskClass(uint16_t mask, int32_t split) {
  switch (split) {
    case 2: return (mask == 0x3333 || mask == 0x5555) ? 1 : 0;
    case 4:
      if (mask == 0x0303 || mask == 0x1111) return 3;
      if (mask == 0x0C0C || mask == 0x2222) return 2;
      if (mask == 0x3030 || mask == 0x4444) return 1;
      return 0;
    case 8:
      switch (mask) {
        case 0x0003: return 7;
        case 0x000C: return 6;
        case 0x0030: return 5;
        case 0x00C0: return 4;
        case 0x0300: return 3;
        case 0x0C00: return 2;
        case 0x3000: return 1;
        default: return 0;
      }
    default: return 0;
  }
}

}  // namespace

// Moves x by the class of the pass mask, modulo the passes per position. With a split of 4 and two
// passes per position, mask 0x1111 has class 3 and adds 3 % 2 = 1. Without a geometry or a pass
// list, or with one pass per position, x comes back unchanged.
int32_t PassPositionShift(const FvState& state, int32_t x) {
  const FvGeometry* g = CurrentGeometry(state);
  if (!g) return x;
  const int32_t b = g->passesPerPosition;
  if (b <= 1 || !state.passList) return x;
  return x + MaskClass(state.passList->passMask, g->split) % b;
}

// Decides the plane mode for a cycle of p.interleave passes: 1 when the lines they reach have dots
// in plane 0 at most, else 0. It works out each pass's start line from the planned feeds and stops
// looking at the first line that needs another plane.
int32_t EmitPlaneModeForCycle(FvState& state) {
  const FvParams& p = state.params;
  const PassList& list = *state.passList;
  const int32_t g = state.page.currentGroup;
  const int32_t rows = PrintedRows(state.geometry[g]);
  bool planeZeroOnly = true;
  for (int32_t s = 0; s < p.interleave && planeZeroOnly; ++s) {
    int32_t v = 0;
    if (!SumFeeds(state, state.page.groupPass + 1, state.page.groupPass + s + 1, g, v)) return 0;
    const int64_t start = static_cast<int64_t>(v) + list.startLine;
    for (int32_t j = 0; j < rows && planeZeroOnly; ++j) {
      const int64_t line = start + static_cast<int64_t>(j) * p.interleave;
      // Line numbers only grow with j, so the first one past the page ends the look at this pass,
      // not the whole cycle.
      if (line >= p.pageEnd || (state.run.endOfPage && line > state.page.lastLine)) break;
      const FvLineRecord* record = FindLineRecord(state, static_cast<int32_t>(line));
      // A line not stored yet may still bring dots in any plane.
      if (!record) {
        planeZeroOnly = false;
        break;
      }
      for (int32_t plane = 1; plane < p.planes && plane < kMaxPlanes; ++plane) {
        if (!record->blank[plane]) planeZeroOnly = false;
      }
    }
  }
  return EmitPlaneModeCommand(state, planeZeroOnly ? 1 : 0, state.run.planeModeCode & 0xFF);
}

// Sends one row in up to three stages: find its bytes, reduce them to the row's dot mask, pack
// them. After each stage `bytes` and `length` describe the newest result. A failed split or
// packing also sets pageState, so the reason outlives the plain 0.
int32_t EmitPlaneRow(FvState& state, int32_t plane, int32_t rowIndex) {
  PassList& list = *state.passList;
  const FvGeometry* current = CurrentGeometry(state);
  if (!current) return 0;
  const FvGeometry& g = *current;
  PassRow* row = nullptr;
  FvLineRecord* record = nullptr;
  PassRowLookup(state, list, plane, rowIndex, row, record);
  const uint8_t* bytes = PassRowData(state, list, row, record, plane);
  if (!bytes) return 0;
  size_t length = static_cast<size_t>(list.widthBytes);
  const bool present = row && !(row->flags & kRowSkipped);
  // Both the pass and the row must have the full mask; when there is no row, the pass mask decides
  // alone.
  const bool unsplit = list.passMask == 0xFFFF && (!row || row->mask == 0xFFFF);
  // The stored packing is used only if it was made for this plane and covers this row; a negative
  // offset sends the row down the normal path.
  if (unsplit && list.compression && state.packedValid && state.packedPlane == plane && rowIndex >= 0 &&
      rowIndex < state.packedRowCount && state.packedOffsets[rowIndex] >= 0) {
    // Packed already by the estimate that chose packing.
    return EmitRasterData(state, state.packedRows + state.packedOffsets[rowIndex], state.packedLengths[rowIndex]);
  }
  if (!unsplit) {
    if (present) {
      if (length > state.rowBufferBytes ||
          !SplitDots(bytes, state.rowBuffer, row->mask, length, g, state.params.bitsPerDot)) {
        state.page.pageState = kPageSplitFailed;
        return 0;
      }
      bytes = state.rowBuffer;
    } else {
      if (g.passesPerPosition <= 0) return 0;
      // A missing or skipped row is not split, only shortened, rounding up. With a split of 4 and
      // two passes per position, e and f are both 2, so 101 bytes become 51.
      const int32_t e = g.split / g.passesPerPosition;
      const int32_t f = e > 0 ? g.split / e : 0;
      if (e <= 0 || f <= 0) return 0;
      length = (length + static_cast<size_t>(f) - 1) / static_cast<size_t>(f);
    }
  }
  if (list.compression) {
    const size_t packed =
        CompressRunLength(bytes, length, state.packBuffer, state.packBufferBytes, state.run.compressThreshold);
    if (packed == kPackFailed) {
      state.page.pageState = kPageOutputRefused;
      return 0;
    }
    bytes = state.packBuffer;
    length = packed;
  }
  // The length is handed on as int32_t, so one beyond that range goes out as -1 instead of a
  // wrapped number.
  if (length > 0x7FFFFFFF) return EmitRasterData(state, bytes, -1);
  return EmitRasterData(state, bytes, static_cast<int32_t>(length));
}

int32_t EmitPlaneRows(FvState& state, int32_t plane) {
  const FvParams& p = state.params;
  const FvGeometry* current = CurrentGeometry(state);
  if (!current) return 0;
  const FvGeometry& g = *current;
  const int32_t pitch = p.interleave > 0 ? p.resY / p.interleave : 0;
  if (pitch <= 0) return 0;
  // With resY 720 and an interleave of 8 the pitch is 90, so the unit is 40, or 160 with the
  // extended raster.
  const int32_t unit = (state.features.extendedRaster ? 14400 : 3600) / pitch;
  const int32_t rows = static_cast<uint16_t>(AllRows(g));
  if (!EmitRasterHeader(state, state.passList->widthBytes, unit & 0xFF, rows, plane, state.passList->compression)) {
    return 0;
  }
  // The header has announced this many rows, so missing and skipped ones must be sent too.
  for (int32_t j = 0; j < rows; ++j) {
    if (!EmitPlaneRow(state, plane, j)) return 0;
  }
  state.page.passMarkDue = 1;
  return 1;
}

int32_t EmitPassPlanes(FvState& state) {
  const FvParams& p = state.params;
  PassList& list = *state.passList;
  const FvGeometry* current = CurrentGeometry(state);
  if (!current) return 0;
  const FvGeometry& g = *current;
  // x must be a multiple of this unit: two passes per position at 2 bits per dot give 32, so 64 is
  // accepted and 40 fails the pass. The check uses x before the shift for the pass mask is added.
  const int64_t unit = static_cast<int64_t>(g.passesPerPosition) * p.bitsPerDot * 8;
  if (unit <= 0) return 0;
  bool offsetSent = false;
  for (int32_t k = 0; k < p.planes && k < kMaxPlanes; ++k) {
    const int32_t plane = p.planeOrder[k];
    // The list holds the layout of one plane at a time. Clearing it keeps the last plane's values
    // out of this one, and a width of 0 after the layout means the plane has nothing to send.
    list.startByte = 0;
    list.tailBytes = 0;
    list.widthBytes = 0;
    list.compression = 0;
    int32_t x = 0;
    if (PassPlaneLayout(state, list, plane, x) < 0) return 0;
    if (list.widthBytes == 0) continue;
    const int32_t position = PassPositionShift(state, x);
    // With the offset command, one offset taken from the first plane with data serves the whole
    // pass. Otherwise each plane gets its own position, sent after the colour select.
    if (state.features.offsetCommand) {
      if (!offsetSent) {
        if (x % unit != 0 || !EmitOffsetCommand(state, position)) return 0;
        offsetSent = true;
      }
      if (!state.features.extendedRaster && !EmitColourSelect(state, plane)) return 0;
    } else {
      if (!state.features.extendedRaster && !EmitColourSelect(state, plane)) return 0;
      if (x % unit != 0 || !EmitPosition(state, position)) return 0;
    }
    if (!EmitPlaneRows(state, plane) || !EmitCarriageReturn(state)) return 0;
  }
  return 1;
}

int32_t EmitPass(FvState& state) {
  FvPageState& page = state.page;
  const FvParams& p = state.params;
  if (!page.setupSent) {
    switch (state.features.idCommandKind) {
      case kNoId: break;
      case kIdByte:
        if (!EmitIdByteCommand(state)) return 0;
        break;
      case kIdBlock:
        if (!EmitIdBlockCommand(state)) return 0;
        break;
      default: return 0;
    }
    if (state.features.offsetAtStart && !EmitOffsetCommand(state, 0)) return 0;
    if (state.features.extendedRaster && !EmitResolutionCommand(state)) return 0;
    // Set only once all set-up commands have succeeded; after a failure the next call starts the
    // set-up again from its first command.
    page.setupSent = 1;
  }
  // The mode covers a whole cycle, so it is sent only at its first pass: with an interleave of 4,
  // at group passes 0, 4, 8. A planeModeCode of -1 turns it off.
  if (state.run.planeModeCode != -1 && p.planes > 1 && p.interleave > 0 && page.groupPass % p.interleave == 0 &&
      !EmitPlaneModeForCycle(state)) {
    return 0;
  }
  const int64_t top = p.topOverride > 0 ? p.topOverride : p.topOffset;
  // Counted in 64 bits so that the range check sees the true value. With top 100, paperLine 340
  // and startLine 400 the feed is 160; a negative feed is refused, as the paper only moves
  // forward.
  const int64_t feed = top - page.paperLine + state.passList->startLine;
  if (feed < 0 || feed > 0x7FFFFFFF) return 0;
  if (feed == 0) {
    // Mode 2 sends a mark only when no feed separates this pass from rows already sent, while mode
    // 1 below sends one after every pass.
    if (state.features.passMarkMode == 2 && page.passMarkDue) {
      if (!EmitPassMark(state)) return 0;
      page.passMarkDue = 0;
    }
  } else if (!EmitAdvance(state, static_cast<int32_t>(feed))) {
    return 0;
  }
  // Nothing here advances passCounter, so the direction alternates only if it is stepped between
  // passes.
  if (!EmitDirectionCommand(state, page.passCounter % 2 == 0) || !EmitPassPlanes(state)) return 0;
  if (state.features.passMarkMode == 1 && !EmitPassMark(state)) return 0;
  return 1;
}

void MarkPassPrinted(FvState& state) {
  PassList& list = *state.passList;
  for (int32_t r = 0; r < list.rowCount; ++r) {
    PassRow* row = nullptr;
    FvLineRecord* record = nullptr;
    PassRowLookup(state, list, -1, r, row, record);
    if (!row) continue;
    // Masks gather over the passes: 0x5555 from one and 0xAAAA from another make 0xFFFF. A skipped
    // row adds nothing.
    if (record && !(row->flags & kRowSkipped)) record->printedMask = static_cast<uint16_t>(record->printedMask | row->mask);
    // A completing row closes its line even when it was skipped, since skipping holds back only
    // the mask.
    if (row->flags & kRowCompletes) {
      for (int32_t plane = 0; plane < state.params.planes && plane < kMaxPlanes; ++plane) {
        FvLineRecord* planeRecord = FindPassLineRecord(state, *row, plane);
        if (planeRecord) planeRecord->done[plane] = 1;
      }
      if (record && LineFullyPrinted(state, *record)) record->flags |= kRecordFree;
      // The link is dropped last, because the look-ups for each plane above still work from this
      // row.
      row->record = nullptr;
    }
  }
}

}  // namespace weftrun
