/*
 * Decides where the groups after the body begin. When the body stops, PlanGroup3 or
 * PlanBottomGroups points the plan at group 3 and rewrites the stored group limits;
 * StartBottomGroup sets group 4's first line once the cursor enters it. Start lines have to be
 * stored before BuildPassOffsets runs, since it reads them from the group state, and group 3's
 * masks must be matched before group 5's, which are taken from them.
 */
#include "render/passes/planner/bottom_groups.h"

#include <algorithm>

#include "common/numeric.h"
#include "render/passes/planner/feed_programs.h"
#include "render/passes/planner/row_coverage.h"
#include "render/passes/state/fv_state.h"
#include "render/passes/state/pass_list.h"

namespace weftrun {
namespace {

int32_t Fail8(FvState& state) {
  state.page.pageState = kPageSplitFailed;
  return 0;
}

// linesLeft for group 4 by its mode id (start rule -200).
int32_t ModeLines(FvState& state, int32_t modeId, int32_t left, int32_t& v) {
  switch (modeId) {
    case 1: v = std::min(left + 1, 6); return 1;
    case 18: v = left; return 1;
    // From 1 on the result cycles through 6 to 10: 3 gives 8, 6 gives 6, 12 gives 7.
    case 24: case 25: case 44: case 48: v = left == 0 ? 5 : (left - 1) % 5 + 6; return 1;
    case 26: case 46: v = left < 6 ? left : (left - 1) % 5 + 6; return 1;
    case 29: case 30: case 39: v = left + 2; return 1;
    case 41: {
      // Walk the body from its start to where it stops; its last feed decides.
      const FvGroup& body = state.groups[2];
      int64_t line = body.startLine;
      int32_t feed = 0;
      // The walk begins at pass 1 because that pass's feed leads away from the start line. A body
      // that has not stopped within kWalkLimit passes fails the plan.
      for (int32_t pass = 1; pass < kWalkLimit; ++pass) {
        if (!PassPlanner(state, pass, 2, feed)) return 0;
        const bool stop = body.passLimit == kPassLimitUnbounded ? line + feed >= state.groups[3].startLine
                                                                : pass >= body.passLimit;
        if (stop) {
          v = feed == 13 ? left + 12 : left + 4;
          return 1;
        }
        line += feed;
      }
      return 0;
    }
    default: return 0;
  }
}

// The tail every group-3 plan shares: pass offsets and masks of groups 3 and 5.
int32_t FinishGroup3(FvState& state, int32_t d, bool fixedRule) {
  FvGroup* groups = state.groups;
  int32_t sum = 0;
  if (!SumFeeds(state, 0, groups[3].passLimit, 3, sum)) return 0;
  // Group 5 follows directly on group 3, so a start of 500 and four feeds of 5 give 520. Under the
  // fixed rule its stored start is kept.
  if (!fixedRule) groups[5].startLine = groups[3].startLine + sum;
  const int32_t fifthFirst = state.page.passCounter + groups[3].passLimit + 1;
  if (!BuildPassOffsets(state, 3, 3, 1)) return 0;
  // Group 5's offsets only when it has passes: an unused group has no feed
  // program to build them from.
  if (groups[5].passLimit > 0 && !BuildPassOffsets(state, 5, 5, fifthFirst)) return 0;
  if (!MatchMaskOrder(state, 2, 3, d)) return 0;
  if (groups[5].passLimit > 0 && !MatchMaskOrder(state, 3, 5, groups[3].passLimit)) return 0;
  return 1;
}

}  // namespace

int32_t StartBottomGroup(FvState& state, PassPlan& plan, int32_t s) {
  const int32_t rule = state.groups[4].param;
  const int32_t left = state.params.linesLeft;
  int32_t v = 0;
  if (rule == -200) {
    if (!ModeLines(state, state.geometry[4].modeId, left, v)) return 0;
  } else if (rule < 0) {
    // A negative rule is a cap: -3 takes 3 lines when 10 are left, but 2 when only 2 are.
    v = std::min(left, -rule);
  } else {
    v = rule;
  }
  v += state.geometry[4].rows[0];
  plan.line = s + v;
  state.groups[4].startLine = plan.line;
  return BuildPassOffsets(state, 4, 4, 1);
}

int32_t FindGroup3Start(FvState& state, int32_t s, int32_t f, int32_t& out) {
  const FvGeometry& g2 = state.geometry[2];
  const int32_t k = state.params.interleave;
  const int64_t n = static_cast<int64_t>(g2.split) * k;
  // The n passes must fit the fixed arrays below, and k is a divisor in the fold.
  if (k <= 0 || n <= 0 || n > kMaxPassOffsets) return 0;
  const int32_t current = state.page.currentGroup >= 0 && state.page.currentGroup < kPassGroups
                              ? state.page.currentGroup
                              : 2;
  const int64_t a = static_cast<int64_t>(s) + static_cast<int64_t>(k) * state.geometry[current].rows[2] + f;
  int64_t rowLines[kMaxPassOffsets];
  int64_t line = a;
  for (int32_t i = 0; i < n; ++i) {
    int64_t reduced = line;
    // A line at or past printEnd is moved up by whole interleaves to just under it, which keeps
    // its phase: with printEnd 1000 and k 8, 1003 becomes 995. Only the copy is folded; the
    // running line keeps accumulating.
    if (reduced >= state.params.printEnd) {
      reduced -= ((reduced - state.params.printEnd) / k + 1) * k;
    }
    rowLines[i] = reduced;
    int32_t feed = 0;
    if (!PassPlanner(state, state.page.groupPass + i, 2, feed)) return 0;
    line += feed;
  }
  int64_t h = state.groups[3].startLine;
  if (h > a) {
    out = static_cast<int32_t>(h);
    return 1;
  }
  // Group 3's pass starts relative to its first; the same for every h.
  int64_t relative[kMaxPassOffsets];
  if (!RelativePassStarts(state, 3, n, relative)) return 0;
  int64_t moves = 0;
  for (; h <= a; ++h, ++moves) {
    // The lines searched lie within a few passes of the body's end; a range
    // far wider comes from a plan gone wrong, not from a page.
    if (moves > kMaxSearchMoves) {
      state.page.pageState = kPageNoNextPass;
      return 0;
    }
    if (PassesCoverRows(g2, k, n, rowLines, relative, h)) {
      state.groups[3].limitLine += static_cast<int32_t>(moves);
      if (!state.run.useGroup4) state.groups[3].startLine += static_cast<int32_t>(moves);
      out = static_cast<int32_t>(h);
      return 1;
    }
  }
  // No start up to a covered the rows, so the result is a + 1 and the group's stored lines stay
  // unmoved.
  out = static_cast<int32_t>(h);
  return 1;
}

int32_t PlanGroup3(FvState& state, PassPlan& plan, int32_t s, int32_t f) {
  FvGroup* groups = state.groups;
  FvParams& p = state.params;
  const int32_t k = p.interleave;
  const int32_t d = plan.pass;
  // Pattern feeds used up so far: a patterned group 1 with limit 4 counts 3, and a patterned body
  // at pass 10 adds 10, giving 13. A patterned group 1 with limit 0 can make this -1, hence the
  // clamp before PassPlanner, which rejects negative passes.
  const int32_t idx = (groups[1].program == kFeedPattern ? groups[1].passLimit - 1 : 0) +
                      (groups[2].program == kFeedPattern ? d : 0);
  plan.group = 3;
  plan.pass = 0;
  int32_t f3 = 0;
  if (!PassPlanner(state, std::max(idx, 0), 3, f3)) return 0;
  const int32_t rule = groups[3].param;
  int32_t c = 0;
  if (rule == kStartRuleFixed) {
    int32_t h = 0;
    if (!FindGroup3Start(state, s, f, h)) return 0;
    // The next body line still lies before h, so the plan goes back to group 2 for one more pass,
    // and group 3's limits shift to match a start two lines below it: s 480, f 5 and a start of
    // 490 move them by -3.
    if (static_cast<int64_t>(s) + f < h) {
      plan.group = 2;
      plan.pass = d;
      plan.line = s + f;
      const int32_t move = s + f + 2 - groups[3].startLine;
      groups[3].endLine += move;
      groups[3].limitLine += move;
      if (!state.run.useGroup4) groups[3].startLine += move;
      return 1;
    }
    plan.line = h;
    return FinishGroup3(state, d, true);
  }
  // Both are references: the cases below change the group's pass limit and the page's linesLeft in
  // place, and the SumFeeds after the switch counts with the new limit.
  int32_t& limit = groups[3].passLimit;
  int32_t& left = p.linesLeft;
  if (rule > kStartRuleFixed) {
    left = left < k ? 0 : left - k + 1;
    const int32_t s3 = state.geometry[3].split * k;
    switch (rule) {
      case 101:
      case 102:
        if (f3 <= 0) return 0;
        // With s3 16, left 20 and f3 5 this gives 20 passes under rule 102 and 19 under 101.
        limit = s3 + left / f3 - (rule == 101 ? 1 : 0);
        c = f3;
        break;
      case 103:
        if (s3 <= 0) return 0;
        limit = s3;
        if (!PassPlanner(state, common::PositiveMod(state.page.passCounter, s3), 3, c)) return 0;
        break;
      case 104:
        if (!PassPlanner(state, 0, 3, c)) return 0;
        break;
      case 105: c = f - k; break;
      case 106:
        if (!PassPlanner(state, 0, 3, c)) return 0;
        c += 1;
        break;
      case 107: {
        int32_t sum = 0;
        if (!SumFeeds(state, 0, limit - 1, 3, sum)) return 0;
        // Chosen so that the start plus the first limit - 1 feeds comes to printEnd + k - topExtra
        // - 1: printEnd 1000, k 8, topExtra 0, sum 30 and s 960 give c 17, and 977 + 30 is 1007.
        c = p.printEnd + k - p.topExtra - sum - s - 1;
        if (c <= 0) return 0;
        break;
      }
      default: return 0;
    }
  } else {
    int32_t f2 = 0;
    if (!PassPlanner(state, std::max(idx, 0), 2, f2)) return 0;
    switch (state.geometry[3].modeId) {
      case 3: case 74: c = f2 - 6; break;
      case 4: case 28: case 72: case 75:
        // The branches join without a jump: 6 and 7 lines both give a limit of 31 and nothing
        // left, while 10 give 34 and leave 3.
        if (left >= 7) {
          limit = left + 24;
          left -= 7;
        } else {
          limit = 31;
          left = 0;
        }
        c = f3;
        break;
      case 8: case 76: limit = 16; c = 11; break;
      case 10:
        if (f3 <= 0) return 0;
        // At least 1, so that left - 1 is not negative; left 20 and f3 5 give 3 + 16 = 19 passes.
        left = std::max(left, 1);
        limit = (left - 1) / f3 + 16;
        c = f3;
        break;
      case 27: case 58: case 59: case 63: case 68: case 86: c = f2; break;
      case 29: case 52: case 53: case 70:
        if (f3 <= 0) return 0;
        left = std::max(left, 1);
        limit = (left - 1) / f3 + 11;
        c = f3;
        break;
      case 30:
        if (left >= 6) {
          limit = left + 18;
          left -= 5;
        } else {
          limit = 23;
          left = 0;
        }
        c = f3;
        break;
      case 47: limit = 16; c = 13; break;
      case 55: case 56:
        if (f3 <= 0) return 0;
        left = std::max(left, 6);
        limit = (left - 1) / f3 + 5;
        c = f3;
        break;
      case 62: case 69: c = 45; break;
      case 81: case 83: c = f - k; break;
      default: return Fail8(state);
    }
  }
  plan.line = s + c;
  groups[3].startLine = plan.line;
  int32_t sum = 0;
  if (!SumFeeds(state, 0, limit, 3, sum)) return 0;
  groups[3].endLine = plan.line + sum;
  return FinishGroup3(state, d, false);
}

int32_t PlanBottomGroups(FvState& state, PassPlan& plan, int32_t s, int32_t f) {
  FvGroup* groups = state.groups;
  const int32_t k = state.params.interleave;
  const int32_t d = plan.pass;
  const int32_t idx = (groups[1].program == kFeedPattern ? groups[1].passLimit - 1 : 0) +
                      (groups[2].program == kFeedPattern ? d : 0);
  plan.group = 3;
  plan.pass = 0;
  const int32_t limit = groups[3].passLimit;
  if (limit <= 0) return 0;
  int32_t c = 0;
  // Feed index from which group 3's offsets are built; rules that pick the start feed by another
  // index replace it with that index plus one.
  int32_t first = idx + 1;
  switch (groups[3].param) {
    case -400: c = groups[3].startLine - s; break;
    case -304:
      // Turns the table so that the wrapped body pass becomes entry 0: d 10 and limit 4 bring old
      // entry 2 to the front.
      RotateFeedTable(groups[3].feeds, common::PositiveMod(d, limit));
      if (!PassPlanner(state, 0, 3, c)) return 0;
      first = common::PositiveMod(d, limit) + 1;
      break;
    case -303:
      if (!PassPlanner(state, common::PositiveMod(d, limit), 3, c)) return 0;
      first = common::PositiveMod(d, limit) + 1;
      break;
    case -302:
      if (!PassPlanner(state, 0, 3, c)) return 0;
      first = 1;
      break;
    case -301: {
      const int32_t i = common::PositiveMod(state.page.passCounter, limit);
      if (!PassPlanner(state, i, 3, c)) return 0;
      first = i + 1;
      break;
    }
    case -300: c = f - k; break;
    case -200: c = f; break;
    default: c = groups[3].param > 0 ? groups[3].param : f; break;
  }
  plan.line = s + c;
  groups[3].startLine = plan.line;
  const FvGeometry& g3 = state.geometry[3];
  const int32_t cycle = g3.interleave * g3.split;
  if (cycle <= 0) return 0;
  if (!BuildPassOffsets(state, 3, 3, first) || !MatchMaskOrder(state, 2, 3, common::PositiveMod(d, cycle))) return 0;
  int32_t sum = 0;
  if (!SumFeeds(state, 0, limit, 3, sum)) return 0;
  groups[3].endLine = groups[3].startLine + sum;
  // Passes of group 3 beyond whole mask cycles: limit 20 and cycle 16 give 4, so group 5 takes its
  // masks from source pass 4 and, unless its rule says otherwise, its offsets from feed 5.
  const int32_t m = common::PositiveMod(limit, cycle);
  int32_t fifthFirst = m + 1;
  switch (groups[5].param) {
    case -400: groups[5].startLine = groups[3].endLine; break;
    case -304:
      RotateFeedTable(groups[3].feeds, common::PositiveMod(d, limit));
      fifthFirst = common::PositiveMod(d, limit) + 1;
      break;
    case -301: {
      int32_t feed = 0;
      if (!PassPlanner(state, 0, 5, feed)) return 0;
      groups[5].startLine = groups[3].startLine + feed;
      break;
    }
    default: break;
  }
  return BuildPassOffsets(state, 5, 5, fifthFirst) && MatchMaskOrder(state, 3, 5, m) ? 1 : 0;
}

}  // namespace weftrun
