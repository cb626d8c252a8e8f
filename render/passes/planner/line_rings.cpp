/*
 * Finds, hands out and tests line records in one array cut into rings of lineRecordCount /
 * interleave records, ring p starting at index p * ring size. phaseTable holds the slot last
 * handed out in each ring: TakeFreeLineRecord moves it on, NextRingRecord only reads it.
 * FindLineRecord reckons from the line in slot 0 instead, which works as long as a ring is filled
 * in order with lines one interleave apart.
 */
#include "render/passes/planner/line_rings.h"

#include "common/numeric.h"
#include "render/passes/state/fv_state.h"

namespace weftrun {
namespace {

int32_t RingSize(const FvState& state) {
  int32_t k = state.params.interleave;
  return k > 0 ? state.lineRecordCount / k : 0;
}

}  // namespace

int32_t LinePhase(const FvState& state, int32_t line) {
  int32_t k = state.params.interleave;
  return k > 0 ? common::PositiveMod(line, k) : 0;
}

FvLineRecord* TakeFreeLineRecord(FvState& state, int32_t line) {
  const int32_t ringSize = RingSize(state);
  if (ringSize <= 0 || !state.lineRecords) return nullptr;
  const int32_t phase = LinePhase(state, line);
  if (phase >= kPhaseSlots) return nullptr;
  const int32_t next = common::PositiveMod(static_cast<int64_t>(state.phaseTable[phase]) + 1, ringSize);
  FvLineRecord& candidate = state.lineRecords[phase * ringSize + next];
  // A finished line's record is freed only here, when its turn comes. If it is still in use,
  // phaseTable stays put and a later call tries the same slot again.
  if (!(candidate.flags & kRecordFree) && LineFullyPrinted(state, candidate)) candidate.flags |= kRecordFree;
  if (!(candidate.flags & kRecordFree)) return nullptr;
  state.phaseTable[phase] = next;
  return &candidate;
}

FvLineRecord* NextRingRecord(const FvState& state, int32_t line) {
  const int32_t ringSize = RingSize(state);
  if (ringSize <= 0 || !state.lineRecords) return nullptr;
  const int32_t phase = LinePhase(state, line);
  if (phase >= kPhaseSlots) return nullptr;
  const int32_t next = common::PositiveMod(static_cast<int64_t>(state.phaseTable[phase]) + 1, ringSize);
  return &state.lineRecords[phase * ringSize + next];
}

FvLineRecord* FindLineRecord(const FvState& state, int32_t line) {
  const int32_t ringSize = RingSize(state);
  if (ringSize <= 0 || !state.lineRecords) return nullptr;
  const int32_t k = state.params.interleave;
  const int32_t phase = LinePhase(state, line);
  const int64_t span = static_cast<int64_t>(k) * ringSize;
  const int32_t c = common::PositiveMod(line, span);
  const int32_t h = common::PositiveMod(state.lineRecords[phase * ringSize].line, span);
  const int32_t slot = common::PositiveMod((span + c - h) / k, ringSize);
  FvLineRecord& record = state.lineRecords[phase * ringSize + slot];
  if ((record.flags & kRecordFree) || record.line != line) return nullptr;
  return &record;
}

bool LineFullyPrinted(const FvState& state, const FvLineRecord& record) {
  if (record.printedMask != 0xFFFF) return false;
  for (int32_t p = 0; p < state.params.planes && p < kMaxPlanes; ++p) {
    if (!record.done[p]) return false;
  }
  return true;
}

bool LineHasData(const FvState& state, const FvLineRecord& record) {
  for (int32_t p = 0; p < state.params.planes && p < kMaxPlanes; ++p) {
    if (!record.blank[p]) return true;
  }
  return false;
}

}  // namespace weftrun
