/*
 * Stores raster lines in a ring of line records and emits passes as their lines arrive. WriteBand
 * passes lines to StoreLines, which takes a record for each, initialises it and fills its planes.
 * When no record is free, GetLineRecord emits passes through EmitNextPass until one is, if
 * draining is allowed. The end-of-page call marks the page, then Drain emits the remaining passes,
 * after which the page may be reset. Failures return 0 or null, and those of the pass plan leave
 * their reason in page.pageState.
 */
#include "render/passes/band/write_band.h"

#include <limits>

#include "render/passes/band/emit_pass.h"
#include "render/passes/commands/command_types.h"
#include "render/passes/commands/format_raster_command.h"
#include "render/passes/init/init_state.h"
#include "render/passes/kernels/store_line.h"
#include "render/passes/planner/advance.h"
#include "render/passes/planner/line_rings.h"
#include "render/passes/planner/next_pass.h"
#include "render/passes/state/fv_state.h"
#include "render/passes/state/pass_list.h"
#include "render/passes/state/printed_rows.h"

namespace weftrun {
namespace {

// Input plane of each printed plane by colour format.
constexpr int32_t kFourAndMore[8] = {3, 0, 1, 2, 4, 5, 6, 7};
constexpr int32_t kThree[3] = {0, 1, 2};

// Passes a drain may emit without the page coming to an end: far more than a
// page ever needs, few enough to stop a plan that no longer advances.
constexpr int64_t kMaxDrainPasses = 1 << 22;
// Passes in a row that start no further down than an earlier one.
constexpr int32_t kMaxStalledPasses = 1024;

// A result of -1 means no input plane, which StoreLine treats as blank. With kFourAndMore, printed
// plane 0 reads input 3 and printed plane 1 reads input 0; in colour format 0 every printed plane
// reads input 0.
int32_t InputPlane(const FvParams& p, int32_t printed) {
  if (p.colourFormat == 0) return 0;
  if (p.colourFormat == kThreePlaneFormat) return printed < 3 ? kThree[printed] : -1;
  return printed < 8 ? kFourAndMore[printed] : -1;
}

// Dots still waiting in a line mean the plan ended before printing them.
int32_t CheckNothingLeft(FvState& state) {
  for (int32_t i = 0; i < state.lineRecordCount; ++i) {
    FvLineRecord& record = state.lineRecords[i];
    if (record.flags & kRecordFree) continue;
    for (int32_t plane = 0; plane < state.params.planes && plane < kMaxPlanes; ++plane) {
      // A mask of 0xFFFF settles the whole line, so dots in such a line do not count as waiting.
      if (!record.blank[plane] && !record.done[plane] && record.printedMask != 0xFFFF) {
        state.page.pageState = kPageNoNextPass;
        return 0;
      }
    }
    record.flags |= kRecordFree;
  }
  state.page.pageState = kPageDrained;
  return 1;
}

// EmitNextPass also returns 0 at the normal end of a page, so pageState tells that end apart from
// a failure. Even then the records are checked before the page counts as drained.
int32_t Drain(FvState& state) {
  for (int64_t n = 0; n < kMaxDrainPasses; ++n) {
    if (!EmitNextPass(state)) {
      if (state.page.pageState != kPageDrained) return 0;
      return CheckNothingLeft(state);
    }
    // A pass prints no line above its start: once the plan has passed the
    // last stored line, nothing stored can be printed any more.
    if (state.passList->startLine > state.page.lastLine) return CheckNothingLeft(state);
  }
  state.page.pageState = kPageNoNextPass;
  return 0;
}

// Grows the page in whole steps until the band fits: with an end of 100 and a step of 100, a band
// ending at 250 takes two steps, to 300.
bool GrowPage(FvState& state, int64_t bandEnd) {
  FvParams& p = state.params;
  while (bandEnd > p.pageEnd) {
    // Without a positive step the loop would never reach bandEnd.
    if (p.pageStep <= 0) return false;
    const int64_t step = p.pageStep;
    if (static_cast<int64_t>(p.pageEnd) + step > std::numeric_limits<int32_t>::max()) return false;
    p.printEnd += static_cast<int32_t>(step);
    p.pageEnd += static_cast<int32_t>(step);
    // Group 3 moves as a whole, because its end is shifted below too. The other groups keep their
    // start and only reach further down.
    state.groups[3].startLine += static_cast<int32_t>(step);
    for (FvGroup& g : state.groups) {
      g.endLine += static_cast<int32_t>(step);
      g.limitLine += static_cast<int32_t>(step);
    }
  }
  return true;
}

int32_t StoreLines(FvState& state, const FvLines& band, int32_t allowDrain, int32_t blank) {
  // Summed in 64 bits, so a band near the top of the int32 range is refused instead of wrapping.
  const int64_t end = static_cast<int64_t>(band.firstLine) + band.lineCount;
  if (end > std::numeric_limits<int32_t>::max() || !GrowPage(state, end)) return 0;
  const FvParams& p = state.params;
  for (int32_t i = 0; i < band.lineCount; ++i) {
    const int32_t d = band.firstLine + i;
    // This call may emit passes, so it comes before the record is initialised for its new line.
    FvLineRecord* record = GetLineRecord(state, d, allowDrain);
    if (!record) return 0;
    InitLineRecord(state, *record, d);
    // Lines above printStart or blankBefore still take a record, but their dots are dropped.
    if (!StoreLine(state, band, i, *record, blank || d < p.printStart || d < p.blankBefore)) return 0;
    // Moved on line by line, so after a failure midway lastLine still names the last line stored.
    state.page.lastLine = d;
  }
  return 1;
}

}  // namespace

// Alternates between trying the ring and emitting one pass. A slot released at the foot of the
// loop is picked up by the next try.
FvLineRecord* GetLineRecord(FvState& state, int32_t line, int32_t allowDrain) {
  for (int64_t n = 0; n < kMaxDrainPasses; ++n) {
    FvLineRecord* record = TakeFreeLineRecord(state, line);
    if (record) return record;
    if (!allowDrain) {
      state.page.pageState = kPageNoFreeLine;
      return nullptr;
    }
    if (!EmitNextPass(state)) return nullptr;
    // A line the plan has left behind is printed by no later pass: its slot
    // is free when it holds no dot still to print, else the page fails.
    FvLineRecord* blocking = NextRingRecord(state, line);
    if (blocking && !(blocking->flags & kRecordFree) && blocking->line < state.passList->startLine) {
      for (int32_t plane = 0; plane < state.params.planes && plane < kMaxPlanes; ++plane) {
        if (!blocking->blank[plane] && !blocking->done[plane] && blocking->printedMask != 0xFFFF) {
          state.page.pageState = kPageNoNextPass;
          return nullptr;
        }
      }
      blocking->flags |= kRecordFree;
    }
  }
  state.page.pageState = kPageNoNextPass;
  return nullptr;
}

void InitLineRecord(FvState& state, FvLineRecord& record, int32_t line) {
  const FvParams& p = state.params;
  const int32_t largest = LargestPlaneOffset(state);
  // Once the page is marked as ended, nothing below the last stored line will arrive, so lines
  // from there on count as printed.
  const int32_t end = state.run.endOfPage ? state.page.lastLine + 1 : p.pageEnd;
  record.flags &= ~kRecordFree;
  record.line = line;
  record.prepared = -1;
  // Lines as far as the largest plane offset above printStart are still needed. With printStart 0
  // and a largest offset of 1, line -1 stays open and line -2 is masked.
  record.printedMask = (line < p.printStart - largest || line >= end) ? 0xFFFF : 0;
  for (int32_t k = 0; k < kMaxPlanes; ++k) {
    record.leadBlank[k] = 0;
    record.tailBlank[k] = 0;
    record.blank[k] = 1;
    // Planes beyond those in use start as done, as do planes whose first line lies further down.
    // With printStart 0 and a largest offset of 1, line -1 is done for a plane of offset 1 (0 >
    // -1) but open for one of offset 0.
    record.done[k] = (k >= p.planes || p.planeOffset[k] - largest + p.printStart > line) ? 1 : 0;
  }
}

int32_t StoreLine(FvState& state, const FvLines& band, int32_t i, FvLineRecord& record, bool blank) {
  const FvParams& p = state.params;
  const int32_t d = band.firstLine + i;
  for (int32_t plane = 0; plane < p.planes && plane < kMaxPlanes; ++plane) {
    const int32_t input = InputPlane(p, plane);
    const uint8_t* source = input >= 0 && input < kFvPlaneSlots ? band.planes[input] : nullptr;
    // A plane the caller gives no buffer for has no dots in this line.
    if (blank || !source) {
      record.blank[plane] = 1;
      record.leadBlank[plane] = p.lineBytes;
      record.tailBlank[plane] = p.lineBytes;
      continue;
    }
    // Compared with 0 because -1 % 2 is -1 in C++, and line numbers can be negative.
    const int32_t parity = d % 2 == 0 ? 0 : 1;
    const int32_t shift = p.shiftLimit + p.fineX + (parity == p.startParity ? p.planeShift[plane] : -p.planeShift[plane]);
    const uint8_t* line = source + static_cast<size_t>(band.lineBytes) * static_cast<size_t>(i);
    if (!StorePlaneLine(state, record, line, band.leftBytes, band.lineBytes, plane, shift)) return 0;
  }
  if (LineHasData(state, record)) state.page.phase = LinePhase(state, d);
  // While trackLine has not passed firstPassLine, a blank line gives its record back at once, and
  // a line with dots becomes the new trackLine.
  if (state.run.lineTracking == 1 && state.page.trackLine <= state.page.firstPassLine) {
    if (LineHasData(state, record)) {
      state.page.trackLine = record.line;
    } else {
      record.flags |= kRecordFree;
    }
  }
  return 1;
}

// Emits at most one pass. The advance is left pending until the next call, so passList still
// describes the pass just emitted when Drain and GetLineRecord read its startLine.
int32_t EmitNextPass(FvState& state) {
  FvPageState& page = state.page;
  page.pageState = kPageWorking;
  if (state.run.endOfPage) {
    bool allFree = true;
    for (int32_t i = 0; i < state.lineRecordCount; ++i) {
      FvLineRecord& record = state.lineRecords[i];
      if (!(record.flags & kRecordFree) && LineFullyPrinted(state, record)) record.flags |= kRecordFree;
      if (!(record.flags & kRecordFree)) allFree = false;
    }
    if (allFree) {
      page.pageState = kPageDrained;
      return 0;
    }
  }
  if (page.advancePending) {
    if (!AdvancePass(state)) return 0;
    page.advancePending = 0;
  }
  PassList& list = *state.passList;
  if (!NextPass(state, list)) return 0;
  // A new furthest start clears the count. Otherwise up to 1024 passes in a row may start no
  // lower, and the next one fails the page.
  if (page.passCounter == 0 || list.startLine > state.furthestStart) {
    state.furthestStart = list.startLine;
    state.stalledPasses = 0;
  } else if (++state.stalledPasses > kMaxStalledPasses) {
    page.pageState = kPageNoNextPass;
    return 0;
  }
  bool hasData = false;
  if (!CheckPassReady(state, list, hasData)) return 0;
  page.phase = LinePhase(state, list.startLine);
  // A pass without dots skips the output but is still marked and advanced over, so its lines can
  // be released.
  if (hasData && !EmitPass(state)) return 0;
  MarkPassPrinted(state);
  page.advancePending = 1;
  return 1;
}

int32_t WriteBand(FvState& state, const FvLines* band, int32_t endOfPage, int32_t allowDrain, int32_t blank) {
  if (state.run.sizingOnly || !state.passList) return 0;
  if (endOfPage) {
    // Set before the allowDrain test, so a call that may not drain still records that the page has
    // ended.
    state.run.endOfPage = 1;
    if (!allowDrain) return 1;
    if (!Drain(state)) return 0;
    if (state.run.resetAtPageEnd && !ResetPage(state)) return 0;
    if (state.run.formFeedAtEnd) FormatRasterCommand(state, kCmdFormFeed, nullptr);
    return 1;
  }
  if (!band || band->lineCount < 0 || band->lineBytes < 0 || band->leftBytes < 0) return 0;
  // An empty band is exempt from the overlap test, since it stores no line of its own.
  if (band->lineCount > 0 && band->firstLine <= state.page.lastLine) return 0;
  if (band->firstLine > state.page.lastLine + 1) {
    FvLines skipped{};
    skipped.lineBytes = band->lineBytes;
    skipped.firstLine = state.page.lastLine + 1;
    skipped.lineCount = band->firstLine - state.page.lastLine - 1;
    if (!StoreLines(state, skipped, allowDrain, 1)) return 0;
  }
  return StoreLines(state, *band, allowDrain, blank);
}

}  // namespace weftrun
