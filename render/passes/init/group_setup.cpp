/*
 * Gives a pass group its index and role, start line, pass limit, feed program and patterns, and
 * returns 1 on success or 0 on failure. A pass limit still marked as computed is filled in here,
 * and each set-up that reads masks does so last. The groups lean on one another: an edge group
 * above its limit starts where group g - 1 ends, so that group must be set up first, and group 3
 * takes its mask id and row count from group 2.
 */
#include "render/passes/init/init_state.h"
#include "render/passes/planner/feed_programs.h"
#include "render/passes/state/fv_state.h"
#include "render/passes/state/printed_rows.h"
#include "render/passes/tables/patterns.h"

namespace weftrun {
namespace {

bool ReadFeeds(FvState& state, int32_t g) {
  FvPattern& feeds = state.groups[g].feeds;
  return ReadPattern(state.env, kFeedPatternTableId, feeds.id, feeds);
}

bool ReadMasks(FvState& state, int32_t g) {
  FvPattern& masks = state.groups[g].masks;
  if (!ReadPattern(state.env, kMaskPatternTableId, masks.id, masks)) return false;
  if (state.geometry[g].split <= 4) DoubleMaskValues(masks);
  return true;
}

void Name(FvState& state, int32_t g, int32_t role) {
  state.groups[g].index = g;
  state.groups[g].role = role;
}

// Fills the limit only while it still holds the computed marker, so a value set earlier wins. The
// result is true in both cases and callers ignore it.
bool Resolve(int32_t& passLimit, int32_t value) {
  if (passLimit == kPassLimitComputed) passLimit = value;
  return true;
}

}  // namespace

int32_t SetUpPlainGroup(FvState& state, int32_t g, int32_t role) {
  Name(state, g, role);
  Resolve(state.groups[g].passLimit, kPassLimitUnbounded);
  return ReadFeeds(state, g) && ReadMasks(state, g) ? 1 : 0;
}

int32_t SetUpSingleGroup(FvState& state, int32_t g, int32_t role) {
  Name(state, g, role);
  state.groups[g].startLine = 0;
  state.groups[g].passLimit = kPassLimitUnbounded;
  return ReadMasks(state, g) ? 1 : 0;
}

int32_t SetUpEdgeGroup(FvState& state, int32_t g, int32_t role, int32_t limit) {
  Name(state, g, role);
  FvGroup& group = state.groups[g];
  const FvGeometry& geometry = state.geometry[g];
  FvParams& p = state.params;
  const int32_t k = p.interleave;
  const int32_t largest = LargestPlaneOffset(state);
  if (state.groups[1].program == kFeedNone) {
    group.passLimit = 0;
    group.startLine = 0;
  } else {
    Resolve(group.passLimit, k * geometry.split);
    // Counts the feeds before the group's last pass: with k = 2 and a split of 4 that is 7. Group
    // 0 uses this product even if its pass limit was preset to something else.
    const int32_t n = g == 0 ? k * geometry.split - 1 : group.passLimit - 1;
    int32_t sum = 0;
    if (group.feeds.id == -1) {
      if (!SumFeeds(state, 0, n, g, sum)) return 0;
    } else {
      if (!ReadFeeds(state, g) || group.feeds.count <= 0) return 0;
      int64_t total = 0;
      // The pattern wraps round, so 3 feeds and n = 7 add feeds 0, 1, 2, 0, 1, 2, 0. The count
      // check above keeps the remainder from dividing by zero.
      for (int32_t i = 0; i < n; ++i) total += group.feeds.data()[i % group.feeds.count];
      sum = static_cast<int32_t>(total);
    }
    group.startLine = -(sum + k * (geometry.rows[2] - 1) + 1);
  }
  group.startLine = group.startLine - largest + p.printStart;
  // Replaces the start worked out above with the previous group's start plus its feeds, so the two
  // groups join without a gap.
  if (g > limit) {
    int32_t previous = 0;
    if (!SumFeeds(state, 0, state.groups[g - 1].passLimit, g - 1, previous)) return 0;
    group.startLine = state.groups[g - 1].startLine + previous;
  }
  const uint16_t edge = state.run.edgeMode;
  if (edge & 0x01) {
    group.startLine = -largest;
    p.topOffset = static_cast<int16_t>(largest);
    group.program = geometry.split > 1 ? kFeedSplitStep : kFeedOne;
  }
  if (edge & 0x08) {
    group.startLine = -largest;
    p.topOffset = static_cast<int16_t>(largest);
  }
  // Tested last, so its start line and zero top offset win over those of the two bits above. The
  // override is added to, not set, so each run of this step on a state shifts it again.
  if (edge & 0x10) {
    group.startLine = -(largest + p.topExtra);
    p.topOffset = 0;
    p.topOverride += largest;
  }
  return ReadMasks(state, g) ? 1 : 0;
}

int32_t SetUpGroup3(FvState& state, int32_t g, int32_t role) {
  Name(state, g, role);
  FvGroup& group = state.groups[g];
  const FvGeometry& geometry = state.geometry[g];
  FvParams& p = state.params;
  if (state.groups[1].program == kFeedNone) {
    group.passLimit = 0;
    group.startLine = 0;
    return 1;
  }
  Resolve(group.passLimit, geometry.split * p.interleave);
  if (!ReadFeeds(state, g)) return 0;
  // Counts back from the print end by the rows of group 2, not of this group: an end of 1000, an
  // interleave of 2 and 32 rows give 936.
  group.startLine = p.printEnd - p.interleave * PrintedRows(state.geometry[2]);
  if (state.run.edgeMode & 0x02) {
    p.bottomOffset = 0;
    group.param = kStartRuleFixed;
    group.program = geometry.split < 2 ? kFeedOne : kFeedSplitStep;
  }
  group.masks.id = state.groups[2].masks.id;
  return ReadMasks(state, g) ? 1 : 0;
}

int32_t SetUpGroup4(FvState& state, int32_t g, int32_t role) {
  Name(state, g, role);
  FvGroup& group = state.groups[g];
  // With useGroup4 set, a feed pattern of the group's own is refused; otherwise its id is dropped,
  // because the repeat program set below replaces it.
  if (state.run.useGroup4 && group.feeds.id != -1) return 0;
  group.program = kFeedRepeat;
  group.feeds.id = -1;
  group.startLine = state.params.printEnd - state.params.interleave * PrintedRows(state.geometry[g]);
  Resolve(group.passLimit, kPassLimitUnbounded);
  return ReadMasks(state, g) ? 1 : 0;
}

}  // namespace weftrun
