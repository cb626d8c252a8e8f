/*
 * Gives each pass position of one group the mask that another group uses at a matching position,
 * so that both groups go through the masks of a line phase in the same order. Positions match by
 * the phase of their pass offset and by their rank within that phase, counted in the source from
 * `start`. The pass offsets of both groups must therefore be built first.
 */
#include "render/passes/planner/advance.h"
#include "render/passes/planner/line_rings.h"
#include "render/passes/state/fv_state.h"

namespace weftrun {

int32_t MatchMaskOrder(FvState& state, int32_t from, int32_t to, int32_t start) {
  if (from < 0 || from >= kPassGroups || to < 0 || to >= kPassGroups) return 0;
  const FvGeometry& g = state.geometry[from];
  const int64_t n = static_cast<int64_t>(g.split) * g.interleave;
  const FvGroup& source = state.groups[from];
  FvGroup& target = state.groups[to];
  if (n <= 0 || source.masks.count < n || !source.masks.data()) return 1;
  if (target.masks.count < n || !target.masks.data()) return 0;
  if (n > source.offsetCount || n > target.offsetCount || n > kMaxPassOffsets) return 0;
  uint16_t* values = target.masks.values.as<uint16_t>();
  int32_t counters[kPhaseSlots];
  for (int32_t& c : counters) c = 1;
  for (int32_t j = 0; j < n; ++j) {
    values[j] = 0;
    const int32_t phase = LinePhase(state, target.passOffsets[j]);
    if (phase >= kPhaseSlots) return 0;
    int32_t seen = 0;
    for (int64_t step = 0; step < n; ++step) {
      // The double modulo brings a negative start into range: with n 4, start -1 begins at
      // position 3 and wraps to 0. If the source has too few positions of this phase, the value
      // stays 0.
      const int64_t l = ((start % n + n) % n + step) % n;
      if (LinePhase(state, source.passOffsets[l]) != phase) continue;
      if (++seen == counters[phase]) {
        values[j] = source.masks.data()[l];
        ++counters[phase];
        break;
      }
    }
  }
  return 1;
}

}  // namespace weftrun
