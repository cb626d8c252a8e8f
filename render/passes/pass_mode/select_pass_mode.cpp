/*
 * Picks a mode row from table A or B as p.modeTable says, turns alias ids into real ones and loads
 * the geometry for the result. Aliases are resolved before the edge-mode swap, so an alias that
 * resolves to 8 or 76 is swapped too. The interleave is checked before the geometry step copies it
 * into the groups.
 */
#include "render/passes/pass_mode/select_pass_mode.h"

#include "render/passes/state/fv_state.h"
#include "render/passes/tables/geometry_tables.h"
#include "render/passes/tables/mode_alias.h"
#include "render/passes/tables/mode_tables.h"

namespace weftrun {
namespace {

// Table ids by colour format (formats 0, 1/2, 3/7/8).
uint32_t ModeTableAId(int32_t colourFormat) {
  return colourFormat == 0 ? 1101 : (colourFormat == 1 || colourFormat == 2) ? 1102 : 1103;
}
uint32_t ModeTableBId(int32_t colourFormat) { return colourFormat == 0 ? 1105 : 1104; }

// Modes that print the page edge with their own geometry.
constexpr int32_t kEdgeModeA = 8;
constexpr int32_t kEdgeModeB = 76;
constexpr int32_t kEdgeModeReplacement = 100;

}  // namespace

bool SelectPassMode(FvState& state, const FvEnv* env) {
  FvParams& p = state.params;
  ModeChoice choice;
  if (p.modeTable == 0) {
    if (!FindModeRowA(state, env, ModeTableAId(p.colourFormat), choice)) return false;
  } else if (p.modeTable == 1) {
    if (!FindModeRowB(state, env, ModeTableBId(p.colourFormat), choice)) return false;
  } else {
    return false;
  }
  // Mode ids from 1000 to 1999 are aliases. A mode id of 2000 or more skips the whole block, so
  // its sub id is not resolved either.
  if (choice.modeId < kFirstLayoutModeId) {
    if (choice.modeId >= kFirstAliasId && !ResolveModeAlias(state, env, kModeAliasTableId, choice.modeId)) {
      return false;
    }
    if (choice.subId >= kFirstAliasId && !ResolveModeAlias(state, env, kSubAliasTableId, choice.subId)) {
      return false;
    }
  }
  if ((choice.modeId == kEdgeModeA || choice.modeId == kEdgeModeB) && state.run.edgeMode != 0) {
    choice.modeId = kEdgeModeReplacement;
  }
  if (choice.modeId < 0) return false;
  if (p.interleave <= 0 || p.interleave > kMaxInterleave || p.interleave > p.resY) return false;
  state.run.lineTracking = 0;
  p.topOverride = 0;
  p.topExtra = 0;
  // Here each group is finished on its own, group 4 under the sub id. An extended layout with mode
  // table 1 still goes through ReadGeometry.
  if (p.extendedLayout && p.modeTable != 1) {
    if (!ReadGroupLayout(state, env, choice.modeId)) return false;
    for (int g = 0; g < kPassGroups; ++g) {
      if (!FinishGroupGeometry(state, g, g == 4 ? choice.subId : choice.modeId)) return false;
    }
  } else if (!ReadGeometry(state, env, choice.modeId, choice.subId)) {
    return false;
  }
  // Needs group 1's program, so it follows the geometry step, and it must precede
  // ReadPlaneOffsets, which BuildState calls next.
  if (choice.modeId == 0 || state.groups[1].program == kProgramPlain) {
    p.offsetRow = -1;
    p.topOffset = 0;
    p.bottomOffset = 0;
  }
  return true;
}

}  // namespace weftrun
