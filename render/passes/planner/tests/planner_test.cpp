// Feed programs, the line-record rings, the pass list and the row masks.
#include <gtest/gtest.h>

#include <vector>

#include "common/platform/global_memory.h"
#include "render/passes/planner/feed_programs.h"
#include "render/passes/planner/line_rings.h"
#include "render/passes/planner/row_masks.h"
#include "render/passes/state/fv_state.h"
#include "render/passes/state/pass_list.h"

namespace {

using namespace weftrun;

// The reset frees the values of an earlier pattern, so a test can call this repeatedly on one
// group. An empty vector asks FvAlloc for 0 bytes and leaves a null block with a count of 0.
void SetPattern(FvPattern& pattern, const std::vector<uint16_t>& values) {
  pattern.values.reset(FvAlloc(values.size() * sizeof(uint16_t)));
  for (size_t i = 0; i < values.size(); ++i) pattern.values.as<uint16_t>()[i] = values[i];
  pattern.count = static_cast<int32_t>(values.size());
}

// NewState leaves planes and each group's split at 0; the planner tests start from four planes and
// one dot position instead.
FvStatePtr PlannerState() {
  FvStatePtr s = NewState();
  s->params.interleave = 1;
  s->params.planes = 4;
  for (FvGeometry& g : s->geometry) g.split = 1;
  return s;
}

TEST(FeedPrograms, FixedProgramsAndFailures) {
  FvStatePtr s = PlannerState();
  struct Row {
    int32_t program;
    int32_t result, feed;
  };
  // Program -9 succeeds with a feed of 0, the same feed the failing programs report, so only the
  // result and the page state tell the two apart.
  const Row rows[] = {{-1, 1, 1}, {-2, 1, 3}, {-3, 1, 5}, {-9, 1, 0}, {0, 0, 0}, {-10, 0, 0}, {4, 0, 0}, {-12, 0, 0}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.program);
    // Cleared for each row so that a failing program has to set the failure state itself and
    // cannot inherit it from the row before.
    s->page.pageState = 0;
    s->groups[2].program = row.program;
    for (int32_t pass : {0, 7}) {
      // Starting at -1 shows that the feed is written on failure too: it must come back as 0.
      int32_t feed = -1;
      EXPECT_EQ(PassPlanner(*s, pass, 2, feed), row.result);
      EXPECT_EQ(feed, row.feed);
      EXPECT_EQ(s->page.pageState, row.result ? 0 : kPageSplitFailed);
    }
  }
  int32_t feed = -1;
  // Groups run from 0 to 5, so 6 is the first index out of range; a negative pass fails as well.
  EXPECT_EQ(PassPlanner(*s, 0, 6, feed), 0);
  EXPECT_EQ(PassPlanner(*s, -1, 2, feed), 0);
}

TEST(FeedPrograms, PatternSplitRowsAndRedirections) {
  FvStatePtr s = PlannerState();
  int32_t feed = 0;
  s->groups[2].program = kFeedPattern;
  SetPattern(s->groups[2].feeds, {3, 5, 7});
  // The pattern wraps by pass number: 5 % 3 = 2 picks the 7, and 6 % 3 = 0 starts again at the 3.
  ASSERT_EQ(PassPlanner(*s, 5, 2, feed), 1);
  EXPECT_EQ(feed, 7);
  ASSERT_EQ(PassPlanner(*s, 6, 2, feed), 1);
  EXPECT_EQ(feed, 3);
  s->groups[4].program = kFeedPattern;
  EXPECT_EQ(PassPlanner(*s, 0, 4, feed), 0) << "a pattern without values";

  s->groups[2].program = kFeedSplitStep;
  s->groups[1].program = kFeedSplitStep;
  s->geometry[2].split = 4;
  s->geometry[1].split = 4;
  // With split 4 both groups feed one line in every four passes, but group 2 does so on the first
  // of the four and group 1 on the last. Nine passes cover two full cycles and the start of a
  // third.
  for (int32_t pass = 0; pass < 9; ++pass) {
    ASSERT_EQ(PassPlanner(*s, pass, 2, feed), 1);
    EXPECT_EQ(feed, pass % 4 == 0 ? 1 : 0) << pass;
    ASSERT_EQ(PassPlanner(*s, pass, 1, feed), 1);
    EXPECT_EQ(feed, pass % 4 == 3 ? 1 : 0) << pass;
  }

  s->groups[2].program = kFeedRows;
  s->geometry[2].rows[0] = 24;
  // Ten passes, 0 to 9, each feed the 24 rows of rows[0].
  ASSERT_EQ(SumFeeds(*s, 0, 10, 2, feed), 1);
  EXPECT_EQ(feed, 240);
  s->geometry[2].rows[0] = -1;
  EXPECT_EQ(PassPlanner(*s, 0, 2, feed), 0) << "negative row count";
  s->geometry[2].rows[0] = 24;

  // -4 in group 3 follows group 2; in group 0 it fails.
  s->groups[3].program = kFeedRepeat;
  ASSERT_EQ(PassPlanner(*s, 3, 3, feed), 1);
  EXPECT_EQ(feed, 24);
  s->groups[0].program = kFeedRepeat;
  EXPECT_EQ(PassPlanner(*s, 0, 0, feed), 0);

  // -7 in group 2 goes to the nearest lower group in use.
  s->groups[2].program = kFeedLowerGroup;
  // A passLimit of 0 marks a group as unused, so group 1 is skipped and group 0 supplies its feed
  // of 3. Once group 0 is unused too, no target is left and the call fails.
  s->groups[1].passLimit = 0;
  s->groups[0].passLimit = 3;
  s->groups[0].program = kFeedThree;
  ASSERT_EQ(PassPlanner(*s, 0, 2, feed), 1);
  EXPECT_EQ(feed, 3);
  s->groups[0].passLimit = 0;
  EXPECT_EQ(PassPlanner(*s, 0, 2, feed), 0);

  // A cycle of redirections ends in a failure, not a hang.
  s->groups[1].passLimit = 5;
  s->groups[1].program = kFeedHigherGroup;
  s->groups[2].passLimit = 5;
  s->groups[2].program = kFeedLowerGroup;
  // Earlier failures in this test have already left the failure state behind; without the reset
  // the last check would prove nothing.
  s->page.pageState = 0;
  EXPECT_EQ(PassPlanner(*s, 0, 2, feed), 0);
  EXPECT_EQ(s->page.pageState, kPageSplitFailed);
}

TEST(FeedPrograms, SumsAndOffsets) {
  FvStatePtr s = PlannerState();
  int32_t sum = -1;
  s->groups[2].program = kFeedPattern;
  SetPattern(s->groups[2].feeds, {1, 63});
  // The range includes its first pass and excludes its end: passes 0 to 3 give 1 + 63 + 1 + 63 =
  // 128. Hence 4 to 4 is empty, and the reversed range 5 to 2 also succeeds with a sum of 0.
  ASSERT_EQ(SumFeeds(*s, 0, 4, 2, sum), 1);
  EXPECT_EQ(sum, 128);
  ASSERT_EQ(SumFeeds(*s, 4, 4, 2, sum), 1);
  EXPECT_EQ(sum, 0);
  ASSERT_EQ(SumFeeds(*s, 5, 2, 2, sum), 1);
  EXPECT_EQ(sum, 0);
  s->groups[1].program = kFeedRepeat;
  // Group 1 repeats group 2's pattern, and starting at pass 1 begins the sum with 63 rather than
  // 1.
  ASSERT_EQ(SumFeeds(*s, 1, 4, 1, sum), 1);
  EXPECT_EQ(sum, 63 + 1 + 63);
  s->groups[0].program = kFeedRepeat;
  // The sum still holds 127 from the call before, so this also checks that a failure resets it to
  // 0.
  EXPECT_EQ(SumFeeds(*s, 0, 4, 0, sum), 0);
  EXPECT_EQ(sum, 0);

  s->groups[2].startLine = 10;
  s->groups[2].role = 2;
  s->params.interleave = 2;
  // The first offset is the start line, and each later one adds the feed of its own pass: 10, 10 +
  // 63 = 73, 73 + 1 = 74, 74 + 63 = 137. The feed of pass 0 is not added.
  ASSERT_EQ(BuildPassOffsets(*s, 2, 2, 1), 1);
  ASSERT_EQ(s->groups[2].offsetCount, 4);
  EXPECT_EQ(s->groups[2].passOffsets[0], 10);
  EXPECT_EQ(s->groups[2].passOffsets[1], 73);
  EXPECT_EQ(s->groups[2].passOffsets[3], 137);
  // Interleave 2 with split 1 gave 4 entries; 16 with 8 needs 64 times as many, 256, one more than
  // passOffsets can hold.
  s->geometry[2].split = 8;
  s->params.interleave = 16;
  EXPECT_EQ(BuildPassOffsets(*s, 2, 2, 1), 0) << "256 entries";

  SetPattern(s->groups[3].feeds, {1, 2, 3, 4});
  // Rotating by 1 moves the values towards the front and the first one to the end: 2, 3, 4, 1.
  RotateFeedTable(s->groups[3].feeds, 1);
  EXPECT_EQ(s->groups[3].feeds.data()[0], 2);
  EXPECT_EQ(s->groups[3].feeds.data()[3], 1);
}

class RingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    s = PlannerState();
    s->params.interleave = 2;
    s->lineRecordCount = 8;
    records.resize(8);
    // A default record has flags 0, which means in use, so each one must be marked free before it
    // can be taken.
    for (FvLineRecord& r : records) r.flags = kRecordFree;
    s->lineRecords = records.data();
    for (int32_t& p : s->phaseTable) p = -1;
  }
  // Fills the record as a stored line, no longer free and carrying its number, so that lookups can
  // find it.
  FvLineRecord* Take(int32_t line) {
    FvLineRecord* r = TakeFreeLineRecord(*s, line);
    if (r) {
      r->flags = 0;
      r->line = line;
    }
    return r;
  }
  FvStatePtr s;
  std::vector<FvLineRecord> records;
};

TEST_F(RingTest, PhasesOfLines) {
  s->params.interleave = 4;
  // The phase is never negative: -1 gives 3 where the plain % operator would give -1.
  EXPECT_EQ(LinePhase(*s, 5), 1);
  EXPECT_EQ(LinePhase(*s, -1), 3);
  EXPECT_EQ(LinePhase(*s, -4), 0);
}

TEST_F(RingTest, RingsAndLookups) {
  for (int32_t line : {10, 12, 14, 16}) ASSERT_NE(Take(line), nullptr) << line;
  EXPECT_EQ(FindLineRecord(*s, 14), &records[2]);
  EXPECT_EQ(FindLineRecord(*s, 11), nullptr);
  EXPECT_EQ(FindLineRecord(*s, 18), nullptr) << "its slot holds line 10";
  // Line 18 waits for record 0 until line 10 is printed.
  records[0].printedMask = 0xFFFE;
  EXPECT_EQ(TakeFreeLineRecord(*s, 18), nullptr);
  EXPECT_EQ(s->phaseTable[0], 3);
  records[0].printedMask = 0xFFFF;
  // A full mask is not enough to finish a line; each of the four planes must be done as well.
  for (int p = 0; p < 4; ++p) records[0].done[p] = 1;
  ASSERT_EQ(Take(18), &records[0]);
  EXPECT_EQ(FindLineRecord(*s, 16), &records[3]);
  EXPECT_EQ(FindLineRecord(*s, 18), &records[0]);
  ASSERT_EQ(Take(-3), &records[4]) << "odd lines, negative ones too, go to ring 1";
  EXPECT_EQ(FindLineRecord(*s, -3), &records[4]);
}

TEST_F(RingTest, PrintedAndData) {
  FvLineRecord r;
  r.printedMask = 0xFFFF;
  for (int p = 0; p < 3; ++p) r.done[p] = 1;
  EXPECT_FALSE(LineFullyPrinted(*s, r));
  r.done[3] = 1;
  EXPECT_TRUE(LineFullyPrinted(*s, r));
  for (int p = 0; p < 4; ++p) r.blank[p] = 1;
  r.blank[5] = 0;  // beyond the planes in use
  EXPECT_FALSE(LineHasData(*s, r));
  r.blank[2] = 0;
  EXPECT_TRUE(LineHasData(*s, r));
}

TEST(PassListTest, RowsAndFailures) {
  common::FailPointMemory memory;
  // Declared after the memory it installs, so the override ends before that object is destroyed.
  common::SeamSlot<common::GlobalMemory>::Override use(common::MemorySeam(), memory);
  EXPECT_EQ(NewPassList(0), nullptr);
  PassList* list = NewPassList(5);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->rows[4].index, 4);
  EXPECT_EQ(list->rows[4].record, nullptr);
  EXPECT_EQ(FreePassList(list), 1);
  EXPECT_EQ(FreePassList(nullptr), 1);
  // A list takes two allocations, header then rows. Failing the second one checks, through the
  // live count below, that the header is given back.
  for (int fail = 1; fail <= 2; ++fail) {
    memory.failAllocation = memory.allocations + fail;
    EXPECT_EQ(NewPassList(5), nullptr);
  }
  EXPECT_EQ(memory.live, 0);
}

TEST(RowMasks, TriplesAndSingles) {
  uint16_t out = 0;
  // 0x4444 has bits 2, 6, 10 and 14. This call keeps 6 and 14; the next one, with 0 in place of 1,
  // keeps all four.
  ASSERT_TRUE(PickMaskTriple(0x4444, out, 1, 2));
  EXPECT_EQ(out, 0x4040);
  ASSERT_TRUE(PickMaskTriple(0x4444, out, 0, 2));
  EXPECT_EQ(out, 0x4444);
  ASSERT_TRUE(PickMaskTriple(0x0300, out, 1, kSlotKeep));
  EXPECT_EQ(out, 0x0300);
  EXPECT_FALSE(PickMaskTriple(0x5555, out, 1, 0));
  EXPECT_TRUE(PickSingleMask(0x0C00, out));
  EXPECT_FALSE(PickSingleMask(0x0C0C, out));
}

TEST(RowMasks, PairRule) {
  FvStatePtr s = PlannerState();
  s->geometry[2].split = 2;
  s->geometry[2].rows[1] = 16;
  PassRow row;
  uint16_t mask = 0xAAAA;
  // The first and last slots share the mask between them: 0x2222 and 0x8888 together make 0xAAAA
  // again.
  ASSERT_EQ(ChooseRowMask(*s, row, 2, 0, mask, kSlotFirst), 1);
  EXPECT_EQ(mask, 0x2222);
  // The mask is both input and output, so it has to be refilled after each call.
  mask = 0xAAAA;
  ASSERT_EQ(ChooseRowMask(*s, row, 2, 0, mask, kSlotLast), 1);
  EXPECT_EQ(mask, 0x8888);
  FvLineRecord record;
  record.printedMask = 0x5555;
  row.record = &record;
  // With a record attached the incoming mask is ignored: the rows still missing from 0x5555 are
  // 0xAAAA, and the first slot takes 0x2222 of them.
  mask = 0x1234;
  ASSERT_EQ(ChooseRowMask(*s, row, 2, 0, mask, kSlotFirst), 1);
  EXPECT_EQ(mask, 0x2222);
  record.printedMask = 0x1111;  // its complement is no pair; the rest of its pair row is
  mask = 0;
  ASSERT_EQ(ChooseRowMask(*s, row, 2, 0, mask, kSlotMiddle), 1);
  EXPECT_EQ(mask, 0xAAAA);
  record.printedMask = 0x1234;
  EXPECT_EQ(ChooseRowMask(*s, row, 2, 0, mask, kSlotMiddle), 0);
  // Without rows[1] the same record that just failed gets the full mask.
  s->geometry[2].rows[1] = 0;
  EXPECT_EQ(ChooseRowMask(*s, row, 2, 0, mask, kSlotMiddle), 1);
  EXPECT_EQ(mask, 0xFFFF);
  EXPECT_EQ(ChooseRowMask(*s, row, 6, 0, mask, kSlotMiddle), 0);
}

TEST(RowMasks, MarkRows) {
  PassRow row;
  FvLineRecord record;
  record.printedMask = 0x5555;
  EXPECT_EQ(MarkRowMask(row, 0xAAAA), 0);
  row.record = &record;
  // 0x5555 and 0xAAAA together fill all 16 bits, so this pass completes the line.
  ASSERT_EQ(MarkRowMask(row, 0xAAAA), 1);
  EXPECT_EQ(row.flags, kRowCompletes);
  // 0x5555 with 0x2222 gives only 0x7777. The cleared flag also shows that the call before did not
  // add its mask to the record, or the line would still count as complete.
  ASSERT_EQ(MarkRowMask(row, 0x2222), 1);
  EXPECT_EQ(row.flags, 0u);
  MarkRowSkipped(row, 0x1111);
  EXPECT_EQ(row.flags, kRowSkipped);
  EXPECT_EQ(row.record, nullptr);
  EXPECT_EQ(row.mask, 0x1111);
}

TEST(RowMasks, PassMasksWithoutOverlapRowsAreFull) {
  FvStatePtr s = PlannerState();
  PassList* list = NewPassList(4);
  list->rowCount = 4;
  FvPageState cursor;
  cursor.currentGroup = 2;
  s->geometry[2].rows[0] = 4;
  uint16_t masks[3] = {};
  ASSERT_EQ(PassRowMasks(*s, cursor, *list, masks), 1);
  EXPECT_EQ(masks[0], 0xFFFF);
  EXPECT_EQ(masks[1], 0xFFFF);
  EXPECT_EQ(masks[2], 0xFFFF);
  // rows1 set, no pattern, split 2: odd and even masks by pass.
  s->geometry[2].rows[1] = 4;
  s->geometry[2].split = 2;
  s->oddMask = 0xAAAA;
  s->evenMask = 0x5555;
  // The cursor is separate from the state's own page, so a pass can be examined without moving the
  // page on.
  cursor.groupPass = 1;
  ASSERT_EQ(PassRowMasks(*s, cursor, *list, masks), 1);
  EXPECT_EQ(masks[1], 0xAAAA);
  cursor.groupPass = 2;
  ASSERT_EQ(PassRowMasks(*s, cursor, *list, masks), 1);
  EXPECT_EQ(masks[1], 0x5555);
  s->geometry[2].split = 4;
  EXPECT_EQ(PassRowMasks(*s, cursor, *list, masks), 0) << "no pattern for split 4";
  FreePassList(list);
}

}  // namespace
