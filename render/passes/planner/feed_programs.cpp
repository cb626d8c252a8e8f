/*
 * Turns each group's feed program into line distances. PassPlanner answers for a single pass,
 * following redirections to other groups with the pass index unchanged; SumFeeds totals the passes
 * from one index up to but not including another; BuildPassOffsets lays the same feeds end to end
 * as start lines. A feed that cannot be worked out comes back as 0 with pageState set to
 * kPageSplitFailed.
 */
#include "render/passes/planner/feed_programs.h"

#include <limits>

#include "common/numeric.h"
#include "render/passes/state/fv_state.h"

namespace weftrun {
namespace {

// Redirections (-4 in groups 1 and 3, -7, -11) pass between at most six
// groups; more hops than that can only be a cycle.
constexpr int kMaxHops = 12;

int32_t Fail(FvState& state, int32_t& out) {
  out = 0;
  state.page.pageState = kPageSplitFailed;
  return 0;
}

// The group a redirection leads to, or -1.
int32_t Redirect(const FvState& state, int32_t program, int32_t group) {
  // Groups 1 and 3 borrow the body's program; elsewhere the -1 is turned into a failure by
  // PassPlanner's range check.
  if (program == kFeedRepeat) return (group == 1 || group == 3) ? 2 : -1;
  if (group == 0) return -1;
  if (program == kFeedLowerGroup) {
    // Empty groups are skipped: from group 5, with group 4 at limit 0, the search stops at group 3
    // if that has passes.
    for (int32_t g = group - 1; g >= 0; --g) {
      if (state.groups[g].passLimit > 0) return g;
    }
    return -1;
  }
  for (int32_t g = group + 1; g < kPassGroups; ++g) {
    if (state.groups[g].passLimit > 0) return g;
  }
  return -1;
}

bool SumFits(int64_t sum) { return sum >= std::numeric_limits<int32_t>::min() && sum <= std::numeric_limits<int32_t>::max(); }

}  // namespace

int32_t PassPlanner(FvState& state, int32_t pass, int32_t group, int32_t& out) {
  if (pass < 0) return Fail(state, out);
  for (int hop = 0; hop < kMaxHops; ++hop) {
    if (group < 0 || group >= kPassGroups) return Fail(state, out);
    const FvGroup& g = state.groups[group];
    const FvGeometry& geometry = state.geometry[group];
    int32_t feed = 0;
    switch (g.program) {
      case kFeedOne: out = 1; return 1;
      case kFeedThree: out = 3; return 1;
      case kFeedFive: out = 5; return 1;
      case kFeedNone: out = 0; return 1;
      case kFeedRepeat:
        if (group == 2 || group == 4) {
          feed = geometry.rows[0];
          break;
        }
        group = Redirect(state, g.program, group);
        continue;
      case kFeedLowerGroup:
      case kFeedHigherGroup:
        group = Redirect(state, g.program, group);
        continue;
      case kFeedPattern:
        if (g.feeds.count <= 0 || !g.feeds.data()) return Fail(state, out);
        // The table wraps: pass 10 in a table of 4 reads entry 2.
        feed = g.feeds.data()[pass % g.feeds.count];
        break;
      case kFeedSplitStep:
        if (geometry.split < 1) return Fail(state, out);
        // One line every split passes and none between: with split 4 that is passes 0, 4, 8, but
        // 3, 7, 11 in group 1.
        out = (pass + (group == 1 ? 1 : 0)) % geometry.split == 0 ? 1 : 0;
        return 1;
      case kFeedRows:
        feed = geometry.rows[0];
        break;
      default:
        return Fail(state, out);
    }
    if (feed < 0) return Fail(state, out);
    out = feed;
    return 1;
  }
  // Reached when redirections loop, as when group 2 points to the group below and group 1 repeats
  // group 2.
  return Fail(state, out);
}

int32_t SumFeeds(FvState& state, int32_t from, int32_t to, int32_t group, int32_t& out) {
  out = 0;
  if (to <= from) return 1;
  if (group < 0 || group >= kPassGroups) return Fail(state, out);
  const int32_t program = state.groups[group].program;
  const int64_t count = static_cast<int64_t>(to) - from;
  int32_t feed = 0;
  switch (program) {
    case kFeedNone:
      return 1;
    case kFeedOne:
    case kFeedThree:
    case kFeedFive:
    case kFeedRows:
      if (!PassPlanner(state, from, group, feed)) return Fail(state, out);
      // These feeds do not depend on the pass, so one lookup times the count replaces the loop.
      if (!SumFits(feed * count)) return Fail(state, out);
      out = static_cast<int32_t>(feed * count);
      return 1;
    case kFeedRepeat:
      if (group == 1 || group == 3) return SumFeeds(state, from, to, 2, out) ? 1 : Fail(state, out);
      if (group != 2 && group != 4) return Fail(state, out);
      if (!PassPlanner(state, from, group, feed) || !SumFits(feed * count)) return Fail(state, out);
      out = static_cast<int32_t>(feed * count);
      return 1;
    default:
      break;
  }
  int64_t sum = 0;
  for (int32_t pass = from; pass < to; ++pass) {
    if (!PassPlanner(state, pass, group, feed)) return Fail(state, out);
    sum += feed;
    if (!SumFits(sum)) return Fail(state, out);
  }
  out = static_cast<int32_t>(sum);
  return 1;
}

int32_t BuildPassOffsets(FvState& state, int32_t block, int32_t geometryGroup, int32_t firstPass) {
  if (block < 0 || block >= kPassGroups || geometryGroup < 0 || geometryGroup >= kPassGroups) return 0;
  FvGroup& target = state.groups[block];
  // The start line and feeds come from the group that role names, which may differ from the one
  // being filled.
  const int32_t role = state.groups[target.index].role;
  if (role < 0 || role >= kPassGroups) return 0;
  const FvGroup& source = state.groups[role];
  const int64_t n = static_cast<int64_t>(state.geometry[geometryGroup].split) * state.params.interleave * 2;
  if (n < 0 || n > kMaxPassOffsets) return 0;
  int64_t line = source.startLine;
  for (int32_t i = 0; i < n; ++i) {
    if (!SumFits(line)) return 0;
    // Stored before the feed is added, so entry 0 is the start line and the feed of firstPass
    // separates entries 0 and 1: start 500 and feeds of 5 give 500, 505, 510.
    target.passOffsets[i] = static_cast<int32_t>(line);
    int32_t feed = 0;
    if (!PassPlanner(state, firstPass + i, source.index, feed)) return 0;
    line += feed;
  }
  target.offsetCount = static_cast<int32_t>(n);
  return 1;
}

void RotateFeedTable(FvPattern& pattern, int32_t m) {
  uint16_t* values = pattern.values.as<uint16_t>();
  const int32_t count = pattern.count;
  if (!values || count <= 0 || count > 256) return;
  uint16_t old[256];
  for (int32_t i = 0; i < count; ++i) old[i] = values[i];
  // A left rotation, read from the copy because the table is overwritten in place: a, b, c, d with
  // m 1 becomes b, c, d, a.
  for (int32_t i = 0; i < count; ++i) values[i] = old[common::PositiveMod(static_cast<int64_t>(i) + m, count)];
}

}  // namespace weftrun
