/*
 * Turns a planned pass into rows that can be printed. NextPass sets each row's line from the
 * pass's start line, and FillPassRows then gives the row a mask or marks it skipped, using the
 * masks from PassRowMasks and the tail from TailSkipRows. CheckPassReady relies on those lines and
 * skip flags, so it has to come after NextPass. PassRowLookup and PassRowData then fetch a row's
 * record and bytes for one plane. Failures and waits are reported through page.pageState.
 */
#include "render/passes/planner/next_pass.h"

#include <algorithm>

#include "render/passes/planner/feed_programs.h"
#include "render/passes/planner/line_rings.h"
#include "render/passes/planner/row_masks.h"
#include "render/passes/state/fv_state.h"
#include "render/passes/state/pass_list.h"
#include "render/passes/state/printed_rows.h"

namespace weftrun {
namespace {

// Once the end of the page is known, lines past lastLine will not come, so a pass must not wait
// for them.
int32_t EndLine(const FvState& state) {
  return state.run.endOfPage ? state.page.lastLine + 1 : state.params.pageEnd;
}

}  // namespace

// Walks the passes that follow this one, across group borders, and compares them with a start line
// that advances by whole cycles of the role group. The split-th pass that shares the candidate's
// phase decides the result. A group that is already its own role group or lies above it has no
// tail.
int32_t TailSkipRows(FvState& state, const FvPageState& cursor, const PassList& list, int32_t& out) {
  out = 0;
  const int32_t g = cursor.currentGroup;
  if (g < 0 || g >= kPassGroups) return 0;
  const int32_t q = state.groups[g].role;
  if (g >= q) return 1;
  const int32_t k = state.params.interleave;
  const int32_t split = state.geometry[g].split;
  int32_t cycle = 0;
  // A cycle of zero or less is refused, because the loop that raises the candidate by cycles would
  // never end.
  if (!SumFeeds(state, 0, split * k, q, cycle) || cycle <= 0) return 0;
  int64_t candidate = static_cast<int64_t>(list.startLine) + cycle;
  int32_t feed = 0;
  if (!PassPlanner(state, cursor.groupPass, g, feed)) return 0;
  int64_t next = static_cast<int64_t>(list.startLine) + feed;
  int32_t left = split;
  int32_t group = g;
  int32_t pass = cursor.groupPass + 1;
  for (int64_t steps = 0; steps < kWalkLimit; ++steps) {
    if (group >= kPassGroups) return 0;
    // The next group begins at its own start line, which replaces the summed feeds. Its pass count
    // resumes at 1, since that line already is a pass start.
    if (pass >= state.groups[group].passLimit) {
      if (++group >= kPassGroups) return 0;
      next = state.groups[group].startLine;
      pass = 1;
      continue;
    }
    while (candidate < next) candidate += cycle;
    if (LinePhase(state, static_cast<int32_t>(candidate)) == LinePhase(state, static_cast<int32_t>(next)) &&
        --left == 0) {
      // Equal phases make the distance a multiple of k: candidate 40 and next 30 with k 2 give 5
      // rows.
      out = static_cast<int32_t>((candidate - next) / k);
      return 1;
    }
    if (!PassPlanner(state, pass, group, feed)) return 0;
    next += feed;
    ++pass;
  }
  return 0;
}

int32_t FillPassRows(FvState& state, const FvPageState& cursor, PassList& list) {
  const int32_t g = cursor.currentGroup;
  if (g < 0 || g >= kPassGroups) return 0;
  const FvGeometry& G = state.geometry[g];
  uint16_t masks[3];
  if (!PassRowMasks(state, cursor, list, masks)) return 0;
  list.passMask = masks[kSlotMiddle];
  int32_t tail = 0;
  if (!TailSkipRows(state, cursor, list, tail)) return 0;
  const int32_t printed = PrintedRows(G);
  const int32_t rows1 = G.rows[1];
  const int32_t rows4 = G.rows[4];
  const int32_t overlap = (rows1 > 0 && rows1 < G.rows[0] ? rows1 : 0) + (rows4 > 0 ? rows4 : 0);
  for (int32_t i = 0; i < list.rowCount; ++i) {
    PassRow& row = list.rows[i];
    row.record = FindLineRecord(state, row.line);
    // A row also goes unprinted when its line has no record, lies past the last line or the
    // group's limit, or falls into the leading rows[2] rows. The tail is cut off at the end of the
    // pass by its length.
    if (!row.record || row.line > cursor.lastLine || row.line >= state.groups[g].limitLine || i < G.rows[2] ||
        i >= printed - tail) {
      MarkRowSkipped(row, masks[kSlotMiddle]);
      continue;
    }
    const int32_t j = i + tail;
    // The index is shifted by the tail, so a shortened pass loses slots at its front and still
    // ends in the last slot. With rows 0, 1, 2 and 4 set to 6, 2, 0 and 1, the overlap is 3: j 0
    // to 2 take the first slot, 3 to 5 the middle one and 6 onward the last.
    int32_t slot = j < G.rows[2]                                  ? kSlotMiddle
                   : j < G.rows[2] + overlap                      ? kSlotFirst
                   : j < G.rows[2] - overlap + G.rows[0] + rows1 + rows4 ? kSlotMiddle
                                                                         : kSlotLast;
    if (g == 1 && slot == kSlotFirst) slot = kSlotMiddle;
    if (g == 3 && slot == kSlotLast) slot = kSlotMiddle;
    // No dot position may be printed twice. Only group 3 has a way out: it tries the first slot's
    // mask and skips the row if that collides as well. In other groups a collision fails the whole
    // pass.
    if (row.record->printedMask & masks[slot]) {
      if (g != 3) return 0;
      if (row.record->printedMask & masks[kSlotFirst]) {
        MarkRowSkipped(row, masks[kSlotMiddle]);
        continue;
      }
      slot = kSlotFirst;
    }
    if (!MarkRowMask(row, masks[slot])) return 0;
  }
  return 1;
}

PassList* NextPass(FvState& state, PassList& list) {
  FvPageState& page = state.page;
  const int32_t k = state.params.interleave;
  if (k <= 0) return nullptr;
  // With line tracking, the start line is set anew at each multiple of k passes. If the tracked
  // line has not moved beyond the previous pass start, or has reached the page end, no pass is
  // placed.
  if (state.run.lineTracking == 1 && page.groupPass % k == 0) {
    const bool found = page.trackLine > page.firstPassLine;
    if (!found || page.trackLine >= state.params.pageEnd) {
      page.pageState = state.run.endOfPage ? kPageDrained : kPagePassIncomplete;
      return nullptr;
    }
    list.startLine = std::max(page.firstPassLine, page.trackLine);
  }
  page.firstPassLine = list.startLine;
  for (int32_t i = 0; i < list.rowCount; ++i) {
    list.rows[i].index = i;
    list.rows[i].line = list.startLine + i * k;
  }
  const FvPageState cursor = page;
  const bool filled = FillPassRows(state, cursor, list) != 0;
  // The records were bound only for choosing masks. A ring can hand a record to another line
  // later, so the pointers are dropped on success and failure alike, and CheckPassReady looks them
  // up again.
  for (int32_t i = 0; i < list.rowCount; ++i) list.rows[i].record = nullptr;
  if (!filled) {
    page.pageState = kPageNoNextPass;
    return nullptr;
  }
  return &list;
}

// Looks up each row once per plane, because plane offsets shift the line that a plane reads. A
// missing line holds the pass back only from firstNeeded up to the end line: with printStart 100
// and a largest offset of 8, lines below 92 may be missing. Skipped rows never hold it back.
int32_t CheckPassReady(FvState& state, PassList& list, bool& hasData) {
  hasData = false;
  const FvParams& p = state.params;
  const int32_t firstNeeded = p.printStart - LargestPlaneOffset(state);
  const int32_t end = EndLine(state);
  for (int32_t plane = 0; plane < p.planes && plane < kMaxPlanes; ++plane) {
    for (int32_t i = 0; i < list.rowCount; ++i) {
      PassRow& row = list.rows[i];
      if (plane == 0) row.record = nullptr;
      const int64_t line = static_cast<int64_t>(row.line) + p.planeOffset[plane];
      FvLineRecord* record = FindLineRecord(state, static_cast<int32_t>(line));
      // The row is bound to its own line, so only a plane with offset 0 can supply the record.
      if (!row.record && line == row.line) row.record = record;
      if (row.flags & kRowSkipped) continue;
      if (!record) {
        if (line >= firstNeeded && line < end) {
          state.page.pageState = kPagePassIncomplete;
          return 0;
        }
        continue;
      }
      if (!hasData && !record->blank[plane] && !record->done[plane]) hasData = true;
    }
  }
  // With lineBytesLimit set, the very first pass counts as having data even if its lines are all
  // blank.
  if (state.page.passCounter == 0 && state.features.lineBytesLimit) hasData = true;
  return 1;
}

FvLineRecord* FindPassLineRecord(const FvState& state, const PassRow& row, int32_t plane) {
  const int32_t offset = plane >= 0 && plane < kMaxPlanes ? state.params.planeOffset[plane] : 0;
  return FindLineRecord(state, row.line + offset);
}

void PassRowLookup(const FvState& state, PassList& list, int32_t plane, int32_t rowIndex, PassRow*& row,
                   FvLineRecord*& record) {
  row = nullptr;
  record = nullptr;
  if (rowIndex < 0 || rowIndex >= list.rowCount) return;
  row = &list.rows[rowIndex];
  record = FindPassLineRecord(state, *row, plane);
}

// The planes of a line lie one after another in its data: with lineBytes 100 and startByte 5,
// plane 2 begins at byte 205. The blank line is returned without the startByte shift.
const uint8_t* PassRowData(const FvState& state, const PassList& list, const PassRow* row,
                           const FvLineRecord* record, int32_t plane) {
  if (!row || (row->flags & kRowSkipped) || !record || plane < 0 || plane >= kMaxPlanes || record->blank[plane] ||
      record->done[plane] || !(record->flags & kRecordHasData) || !record->data) {
    return state.blankLine;
  }
  return record->data + static_cast<size_t>(plane) * static_cast<size_t>(state.params.lineBytes) +
         static_cast<size_t>(list.startByte);
}

}  // namespace weftrun
