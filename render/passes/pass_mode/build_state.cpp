/*
 * Builds a planner state in a fixed order, where each step reads what earlier ones stored. The
 * arguments are checked and copied, DecodeFlags splits the flag word, and then the extra record,
 * parameter list, feature list, mode choice, plane offsets and line layout follow in turn. The
 * first step that reports false ends the build with a null pointer. The environment pointer goes
 * into the state last, once every step has passed.
 */
#include "render/passes/pass_mode/build_state.h"

#include "render/passes/pass_mode/finish_state.h"
#include "render/passes/pass_mode/read_extra.h"
#include "render/passes/pass_mode/select_pass_mode.h"
#include "render/passes/tables/feature_list.h"
#include "render/passes/tables/param_list.h"
#include "render/passes/tables/plane_offsets.h"

namespace weftrun {
namespace {

enum FlagBit : uint32_t {
  kFlagDotMode = 1u << 0,
  kFlagMirrored = 1u << 2,
  kFlagEdge3 = 1u << 3,
  kFlagWeave1 = 1u << 4,
  kFlagWeave2 = 1u << 5,
  kFlagPlainCompression = 1u << 6,
  kFlagTwoBits = 1u << 7,
  kFlagEdge8 = 1u << 8,
  kFlagEdge9 = 1u << 9,
  kFlagExtendedLayout = 1u << 10,
  kFlagSizingOnly = 1u << 11,
  kFlagAnyKind = 1u << 12,
  kFlagEdge13 = 1u << 13,
  kFlag16 = 1u << 16,
};

struct EdgeEntry {
  uint32_t bit;
  uint16_t edgeMode;
  int32_t formFeedAtEnd;
  int32_t resetAtPageEnd;
};
// The first of these bits that is set chooses; none gives the last row.
constexpr EdgeEntry kEdgeEntries[] = {
    {kFlagEdge3, 3, 1, 0}, {kFlagEdge8, 3, 0, 0}, {kFlagEdge9, 0, 0, 1}, {kFlagEdge13, 3, 0, 1}, {0, 0, 1, 1}};

// Printed planes by colour format; 0 for the formats that are refused.
constexpr int32_t kPlanesByFormat[] = {1, 4, 3, 6, 0, 0, 0, 7, 8};

// Runs before ReadExtra, which needs edgeMode and bitsPerDot. The edge rows are tried in table
// order, so 0x300 (bits 8 and 9) takes the bit 8 row: edge mode 3, no form feed, no reset. The
// last row has bit 0 and matches anything, so the three edge fields are always written.
void DecodeFlags(FvState& state, uint32_t flags) {
  FvParams& p = state.params;
  FvRunFlags& run = state.run;
  p.dotModeBit = (flags & kFlagDotMode) ? 1 : 0;
  run.mirrored = (flags & kFlagMirrored) ? 1 : 0;
  for (const EdgeEntry& entry : kEdgeEntries) {
    if (entry.bit == 0 || (flags & entry.bit)) {
      run.edgeMode = entry.edgeMode;
      run.formFeedAtEnd = entry.formFeedAtEnd;
      run.resetAtPageEnd = entry.resetAtPageEnd;
      break;
    }
  }
  p.weaveMode = (flags & kFlagWeave2) ? 2 : (flags & kFlagWeave1) ? 1 : 0;
  p.bitsPerDot = (flags & kFlagTwoBits) ? 2 : 1;
  p.extendedLayout = (flags & kFlagExtendedLayout) ? 1 : 0;
  run.sizingOnly = (flags & kFlagSizingOnly) ? 1 : 0;
  run.anyKind = (flags & kFlagAnyKind) ? 1 : 0;
  p.flag16 = (flags & kFlag16) ? 1 : 0;
}

}  // namespace

FvStatePtr BuildState(const BuildArgs& args) {
  if (!args.env) return FvStatePtr();
  // The range test must come first because the format indexes the table. Formats 4 to 6 are in
  // range but have 0 planes.
  if (args.colourFormat < 0 || args.colourFormat > 8 || kPlanesByFormat[args.colourFormat] == 0) return FvStatePtr();
  // Resolutions divide the positions and offsets; negative sizes mean nothing.
  if (args.resX == 0 || args.resY == 0 || args.lineBytes < 0 || args.printEnd < 0) return FvStatePtr();
  FvStatePtr state = NewState();
  if (!state) return FvStatePtr();
  FvParams& p = state->params;
  p.colourFormat = args.colourFormat;
  p.kind = args.kind;
  p.resX = args.resX;
  p.resY = args.resY;
  p.startX = args.startX;
  p.lineBytes = args.lineBytes;
  p.printEnd = args.printEnd;
  p.planes = kPlanesByFormat[args.colourFormat];
  DecodeFlags(*state, args.flags);
  if (!ReadExtra(*state, args.extra) || !ReadPassParamList(*state, args.env)) return FvStatePtr();
  // Has to follow the parameter list, because the flag replaces the threshold that is in the state
  // by then. Without the flag, option0 follows the sign of the threshold: 100 gives 0, a negative
  // one gives 1.
  if (args.flags & kFlagPlainCompression) {
    state->run.compressThreshold = kDefaultCompressThreshold;
    state->run.option0 = 1;
  } else {
    state->run.option0 = state->run.compressThreshold < 0 ? 1 : 0;
  }
  if (!ReadPassFeatureList(*state, args.env) || !SelectPassMode(*state, args.env) ||
      !ReadPlaneOffsets(*state, args.env) || !FinishState(*state)) {
    return FvStatePtr();
  }
  state->env = args.env;
  return state;
}

}  // namespace weftrun
