// The bottom of a page and the rows of a pass on small hand-made states:
// group 4's start rules, group 3's pass limits by mode id, the end of a page
// without a group 3, the row slots of a pass and a mask that would print a
// line's dots twice.
#include <gtest/gtest.h>

#include <vector>

#include "render/passes/planner/advance.h"
#include "render/passes/planner/bottom_groups.h"
#include "render/passes/planner/feed_programs.h"
#include "render/passes/planner/line_rings.h"
#include "render/passes/planner/next_pass.h"
#include "render/passes/state/fv_state.h"
#include "render/passes/state/pass_list.h"

namespace {

using namespace weftrun;

struct Planner {
  Planner(int32_t rows) {
    state = NewState();
    state->params.interleave = 1;
    state->params.planes = 1;
    for (FvGeometry& g : state->geometry) {
      g.split = 1;
      g.passesPerPosition = 1;
    }
    state->passList.reset(NewPassList(rows));
    state->passList->rowCount = rows;
  }
  FvStatePtr state;
};

TEST(BottomGroups, Group4StartRules) {
  struct Row {
    int32_t param, modeId, linesLeft, v;
  };
  const Row rows[] = {{-200, 24, 0, 5}, {-200, 24, 13, 8}, {-200, 1, 9, 6}, {-200, 18, 4, 4},
                      {-200, 26, 4, 4}, {-200, 26, 12, 7}, {-200, 29, 3, 5}, {-7, 0, 3, 3},
                      {-7, 0, 30, 7},   {12, 0, 99, 12}};
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << "param " << row.param << " mode " << row.modeId << " left " << row.linesLeft);
    Planner p(4);
    FvState& s = *p.state;
    s.groups[4].param = row.param;
    s.groups[4].program = kFeedOne;
    s.geometry[4].modeId = row.modeId;
    s.geometry[4].rows[0] = 10;
    s.params.linesLeft = row.linesLeft;
    PassPlan plan;
    ASSERT_EQ(StartBottomGroup(s, plan, 100), 1);
    EXPECT_EQ(plan.line, 100 + row.v + 10);
    EXPECT_EQ(s.groups[4].startLine, plan.line);
  }
  Planner p(4);
  p.state->groups[4].param = -200;
  p.state->geometry[4].modeId = 2;  // no rule for it
  PassPlan plan;
  EXPECT_EQ(StartBottomGroup(*p.state, plan, 100), 0);
}

TEST(BottomGroups, Group3LimitsByModeId) {
  struct Row {
    int32_t linesLeft, limit, left;
  };
  const Row rows[] = {{10, 34, 3}, {6, 31, 0}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.linesLeft);
    Planner p(4);
    FvState& s = *p.state;
    s.groups[2].program = kFeedThree;
    s.groups[3].program = kFeedOne;
    s.groups[3].param = 50;
    s.groups[3].passLimit = 2;
    s.geometry[3].modeId = 4;
    s.params.linesLeft = row.linesLeft;
    PassPlan plan{0, 2, 7};
    ASSERT_EQ(PlanGroup3(s, plan, 200, 3), 1);
    EXPECT_EQ(s.groups[3].passLimit, row.limit);
    EXPECT_EQ(s.params.linesLeft, row.left);
    EXPECT_EQ(plan.group, 3);
    EXPECT_EQ(plan.pass, 0);
    EXPECT_EQ(plan.line, 201);  // s + f3
    EXPECT_EQ(s.groups[3].endLine, 201 + row.limit);
  }
  Planner p(4);
  p.state->groups[3].program = kFeedOne;
  p.state->groups[3].param = 50;
  p.state->groups[3].passLimit = 2;
  p.state->geometry[3].modeId = 5;  // no rule
  PassPlan plan{0, 2, 0};
  EXPECT_EQ(PlanGroup3(*p.state, plan, 200, 3), 0);
  EXPECT_EQ(p.state->page.pageState, kPageSplitFailed);
}

TEST(BottomGroups, ABodyReachingAnAbsentGroup3EndsThePage) {
  Planner p(4);
  FvState& s = *p.state;
  s.groups[2].program = kFeedRows;
  s.geometry[2].rows[0] = 4;
  s.groups[2].passLimit = kPassLimitUnbounded;
  s.groups[2].endLine = 1000;
  s.groups[3].startLine = 10;
  s.groups[3].passLimit = 0;
  s.page.passCounter = 2;
  s.page.currentGroup = 2;
  s.page.firstPassLine = 8;
  s.passList->startLine = 8;
  PassPlan plan{8, 2, 3};
  EXPECT_EQ(AdvancePlan(s, plan), 0);
  EXPECT_EQ(s.page.pageState, kPageDrained);
}

// rows0 4, rows1 2, rows2 1, rows4 0 in group 2: row 0 does not print, rows
// 1 and 2 take slot 0, 3 and 4 slot 1, 5 and 6 slot 2, row 7 on none. With
// rows0 above rows1 slot 1 is the full mask and slots 0 and 2 the pattern's
// (0xAAAA); group 1 takes slot 1 for slot 0.
TEST(PassRows, SlotsOfTheRows) {
  for (int32_t group : {2, 1}) {
    SCOPED_TRACE(group);
    Planner p(9);
    FvState& s = *p.state;
    s.params.interleave = 1;
    s.lineRecordCount = 16;
    std::vector<FvLineRecord> records(16);
    for (int32_t i = 0; i < 16; ++i) {
      records[static_cast<size_t>(i)].line = i;
      records[static_cast<size_t>(i)].flags = kRecordHasData;
    }
    s.lineRecords = records.data();
    FvGeometry& g = s.geometry[group];
    g.rows[0] = 4;
    g.rows[1] = 2;
    g.rows[2] = 1;
    g.split = 2;
    g.splitRaw = 2;
    s.groups[group].role = group == 1 ? 1 : 2;  // no tail skip
    FvPattern& masks = s.groups[2].masks;
    masks.values.reset(FvAlloc(2 * sizeof(uint16_t)));
    masks.values.as<uint16_t>()[0] = 0xAAAA;
    masks.values.as<uint16_t>()[1] = 0x5555;
    masks.count = 2;
    s.groups[group].limitLine = 100;
    FvPageState cursor;
    cursor.currentGroup = group;
    cursor.groupPass = 0;
    cursor.lastLine = 15;
    PassList& list = *s.passList;
    for (int32_t i = 0; i < list.rowCount; ++i) list.rows[i].line = i;
    ASSERT_EQ(FillPassRows(s, cursor, list), 1);
    const uint16_t first = group == 1 ? 0xFFFF : 0xAAAA;
    const uint16_t expected[9] = {0, first, first, 0xFFFF, 0xFFFF, 0xAAAA, 0xAAAA, 0, 0};
    for (int32_t i = 0; i < 9; ++i) {
      const bool skipped = i == 0 || i >= 7;
      EXPECT_EQ((list.rows[i].flags & kRowSkipped) != 0, skipped) << "row " << i;
      if (!skipped) {
        EXPECT_EQ(list.rows[i].mask, expected[i]) << "row " << i;
      }
    }
  }
}

TEST(PassRows, AMaskOverPrintedDotsFailsTheFill) {
  Planner p(2);
  FvState& s = *p.state;
  s.lineRecordCount = 2;
  std::vector<FvLineRecord> records(2);
  records[0].line = 0;
  records[1].line = 1;
  records[1].printedMask = 0xAAAA;
  s.lineRecords = records.data();
  FvGeometry& g = s.geometry[2];
  g.rows[0] = 2;
  g.rows[1] = 2;
  g.split = 2;
  g.splitRaw = 7;  // a mode the pair table does not refine
  FvPattern& masks = s.groups[2].masks;
  masks.values.reset(FvAlloc(sizeof(uint16_t)));
  masks.values.as<uint16_t>()[0] = 0xAAAA;
  masks.count = 1;
  s.groups[2].limitLine = 100;
  s.page.currentGroup = 2;
  s.page.lastLine = 1;
  s.passList->startLine = 0;
  EXPECT_EQ(NextPass(s, *s.passList), nullptr);
  EXPECT_EQ(s.page.pageState, kPageNoNextPass);
}

}  // namespace
