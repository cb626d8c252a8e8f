/*
 * Derives a group's split from its first two row counts unless the table gives one, then its
 * passes per position, where an override other than -1 wins over the split.
 */
#include "render/passes/pass_mode/select_pass_mode.h"
#include "render/passes/state/fv_state.h"

namespace weftrun {
namespace {

constexpr int32_t kFirstSplitPassMode = 108;

bool ValidSplit(int32_t split) { return split == 1 || split == 2 || split == 4 || split == 8; }

}  // namespace

bool FinishGroupGeometry(FvState& state, int group, int32_t modeId) {
  FvGeometry& g = state.geometry[group];
  for (int32_t rows : g.rows) {
    if (rows < 0) return false;
  }
  int32_t split = g.splitRaw;
  if (split == -1) {
    int32_t rows0 = g.rows[0];
    int32_t rows1 = g.rows[1];
    // Rows 16 and 16 give 16 / 16 + 1 = 2; rows 8 and 17 give 3, which ValidSplit refuses. Testing
    // rows0 for 0 first keeps the division defined.
    split = (rows0 == 0 || rows0 > rows1) ? 1 : rows1 / rows0 + 1;
  }
  if (!ValidSplit(split)) return false;
  g.split = split;
  int32_t passes = split;
  if (modeId < kFirstSplitPassMode && state.params.kind == 1 && split == 2) passes = 1;
  if (g.passesOverride != -1) passes = g.passesOverride;
  if (passes <= 0) return false;
  g.passesPerPosition = passes;
  g.modeId = modeId;
  g.interleave = state.params.interleave;
  return true;
}

}  // namespace weftrun
