/*
 * Loads the mode's geometry row into the state, then lets the sub id settle whether the
 * bottom-edge group is used. The sub id is rewritten on the way, so that ReadGroup4Row gets a row
 * number and not a rule. Groups 2 and 4 are finished before group 2 is copied to its neighbours.
 */
#include "render/passes/pass_mode/select_pass_mode.h"
#include "render/passes/state/fv_state.h"
#include "render/passes/tables/geometry_tables.h"

namespace weftrun {
namespace {

// Sub ids that change the bottom-edge group instead of naming its row.
constexpr int32_t kSubRepeatThenPageEnd = -1002;
constexpr int32_t kSubPageEnd = -1001;
constexpr int32_t kSubRepeatLowest = -1000;
constexpr int32_t kSubRepeatHighest = -2;
constexpr int32_t kSubRowBias = 1000;

// Copies group 2's geometry record (with its mask-table pointers) to `to`.
void CopyGeometry(FvState& state, int to) { state.geometry[to] = state.geometry[2]; }

}  // namespace

bool ReadGeometry(FvState& state, const FvEnv* env, int32_t modeId, int32_t subId) {
  if (!ReadGeometryRow(state, env, modeId)) return false;
  FvRunFlags& run = state.run;
  if (run.useGroup4) {
    // Stands for two rules: it sets group 3's program, then becomes -1001 and falls into the next
    // test.
    if (subId == kSubRepeatThenPageEnd) {
      state.groups[3].program = kProgramRepeat;
      subId = kSubPageEnd;
    }
    if (subId == kSubPageEnd) {
      state.params.printEnd = state.params.pageEnd;
      run.useGroup4 = 0;
      subId = -1;
    } else if (subId >= kSubRepeatLowest && subId <= kSubRepeatHighest) {
      state.groups[3].program = kProgramRepeat;
      // The range -1000 to -2 maps to rows 0 to 998.
      subId += kSubRowBias;
    }
  }
  if (run.useGroup4 && subId != -1) {
    if (!ReadGroup4Row(state, env, subId)) return false;
  } else {
    ClearGroup4(state);
    run.useGroup4 = 0;
  }
  if (!FinishGroupGeometry(state, 2, modeId) || !FinishGroupGeometry(state, 4, subId)) return false;
  // Copied after finishing, so groups 1 and 3 also receive the split, passes, mode id and
  // interleave.
  CopyGeometry(state, 1);
  CopyGeometry(state, 3);
  return true;
}

}  // namespace weftrun
