/*
 * Keeps an untouched copy of the six groups and the page's end lines, and rebuilds the working
 * state from it for each page. Saving must come after group set-up and before the first reset. A
 * reset restores the groups, clears the page counters and line slots, and only then plans the
 * first pass, since the planner works on that state; what depends on the planned pass is filled in
 * afterwards.
 */
#include <cstring>

#include "render/passes/init/init_state.h"
#include "render/passes/planner/advance.h"
#include "render/passes/planner/line_rings.h"
#include "render/passes/state/fv_state.h"
#include "render/passes/state/pass_list.h"
#include "render/passes/state/printed_rows.h"

namespace weftrun {
namespace {

bool CopyPattern(FvPattern& to, const FvPattern& from) {
  to.id = from.id;
  // Emptied before the allocation, so a failed copy leaves a pattern with no values and a count of
  // 0, never a count without data.
  to.count = 0;
  to.values.reset();
  if (from.count <= 0 || !from.data()) return true;
  const size_t bytes = static_cast<size_t>(from.count) * sizeof(uint16_t);
  to.values.reset(FvAlloc(bytes));
  if (!to.values) return false;
  std::memcpy(to.values.get(), from.data(), bytes);
  to.count = from.count;
  return true;
}

// A deep copy: the page's rotations of a feed pattern must not reach the
// saved one.
bool CopyGroup(FvGroup& to, const FvGroup& from) {
  to.index = from.index;
  to.startLine = from.startLine;
  to.passLimit = from.passLimit;
  to.program = from.program;
  to.param = from.param;
  to.role = from.role;
  std::memcpy(to.passOffsets, from.passOffsets, sizeof to.passOffsets);
  to.offsetCount = from.offsetCount;
  to.endLine = from.endLine;
  to.limitLine = from.limitLine;
  return CopyPattern(to.feeds, from.feeds) && CopyPattern(to.masks, from.masks);
}

int32_t Parity(int32_t line) { return line % 2 == 0 ? 0 : 1; }

}  // namespace

int32_t SaveGroups(FvState& state) {
  for (int g = 0; g < kPassGroups; ++g) {
    if (!CopyGroup(state.savedGroups[g], state.groups[g])) return 0;
  }
  state.savedPrintEnd = state.params.printEnd;
  state.savedPageEnd = state.params.pageEnd;
  return 1;
}

int32_t ResetPage(FvState& state) {
  for (int g = 0; g < kPassGroups; ++g) {
    if (!CopyGroup(state.groups[g], state.savedGroups[g])) return 0;
  }
  FvParams& p = state.params;
  p.printEnd = state.savedPrintEnd;
  p.pageEnd = state.savedPageEnd;
  FvPageState& page = state.page;
  // One line above what the plane furthest behind needs: a largest offset of 4 gives -5.
  const int32_t start = -LargestPlaneOffset(state) - 1;
  page = FvPageState{};
  page.passCounter = -1;
  page.groupPass = -1;
  if (state.passList) state.passList->startLine = start;
  p.blankBefore = start;
  page.lastLine = start;
  page.firstPassLine = start;
  for (int32_t& slot : state.phaseTable) slot = -1;
  state.run.endOfPage = 0;
  const int32_t planned = AdvancePass(state);
  // Must follow the planning call, so that the parity is that of the first planned pass and not of
  // the provisional start set above.
  if (state.passList) p.startParity = Parity(state.passList->startLine);
  page.trackLine = page.firstPassLine;
  // Every record goes back to the free pool even when planning failed; the planner's result is
  // still what the caller gets.
  for (int32_t i = 0; i < state.lineRecordCount && state.lineRecords; ++i) state.lineRecords[i].flags |= kRecordFree;
  return planned;
}

}  // namespace weftrun
