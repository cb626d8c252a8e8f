// Band intake, page set-up and the pass plan on the house tables: the plans
// of the four print modes, and the edge cases of storing bands and draining
// a page.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "common/platform/resources.h"
#include "render/passes/band/write_band.h"
#include "render/passes/library/entry_points.h"
#include "render/passes/planner/advance.h"
#include "render/passes/planner/line_rings.h"
#include "render/passes/state/fv_state.h"
#include "render/passes/state/options.h"
#include "render/passes/state/pass_list.h"
#include "testing/fixtures/house_data/house_data.h"
#include "testing/harness/weftrun/output_recorder.h"

namespace {

using namespace weftrun;
using weftrun_test::OutputRecorder;

class HouseState : public ::testing::Test {
 protected:
  void SetUp() override {
    fixtures::ResourceLibraryBuilder library;
    house_data::AddHouseData(library, house_data::HouseInks::kEight);
    library.InstallInto(resources_, &module_);
    out_.env.module = &module_;
  }
  FvState* Open(int32_t format, uint16_t resX, uint16_t resY, uint32_t flags, int32_t lineBytes, int32_t lines) {
    FvState* state = nullptr;
    EXPECT_EQ(Init2(&state, format, resX, resY, 0, flags, 0, lineBytes, lines, &out_.env, nullptr), 1);
    return state;
  }
  int32_t Band(FvState* state, int32_t first, int32_t count, std::vector<uint8_t>& data, int32_t allowDrain = 1) {
    FvLines lines{};
    lines.lineBytes = 4;
    lines.firstLine = first;
    lines.lineCount = count;
    data.assign(static_cast<size_t>(count) * 4, 0xFF);
    for (int k = 0; k < 4; ++k) lines.planes[k] = data.data();
    FvBand band{1, 0, &lines};
    return Write2(state, &band, 0, allowDrain, 0);
  }

  int module_ = 0;
  common::InMemoryResources resources_;
  common::SeamSlot<common::ResourceSource>::Override use_{common::ResourceSeam(), resources_};
  OutputRecorder out_;
};

// The first passes of each mode as (group, pass in group, first line), worked
// from the tables: T1 bands of 64; T2 feeds 63 and 1 after a pass at 0; T3
// two top-edge passes from -18 (plane lag 2) with feed 16, then the body 16
// lines after the last; T4 bands of 48 from -1 (plane lag 1).
TEST_F(HouseState, PlansOfThePrintModes) {
  struct Row {
    const char* name;
    int32_t format;
    uint16_t resX, resY;
    uint32_t flags;
    std::string plan;
  };
  const Row rows[] = {
      {"T1", 1, 720, 720, 0x40, "2/0@0 2/1@64 2/2@128 2/3@192 2/4@256 2/5@320"},
      {"T2", 1, 720, 720, 0x50, "2/0@0 2/1@1 2/2@64 2/3@65 2/4@128 2/5@129"},
      {"T3", 1, 1440, 720, 0x50, "1/0@-18 1/1@-2 2/0@14 2/1@30 2/2@46 2/3@62"},
      {"T4", 1, 360, 360, 0x50, "2/0@-1 2/1@47 2/2@95 2/3@143 2/4@191 2/5@239"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    FvState* state = Open(row.format, row.resX, row.resY, row.flags, 4, 1000);
    ASSERT_NE(state, nullptr);
    std::string plan;
    for (int pass = 0; pass < 6; ++pass) {
      if (pass > 0) {
        state->page.firstPassLine = state->passList->startLine;
        ASSERT_EQ(AdvancePass(*state), 1) << plan;
      }
      plan += (pass ? " " : "") + std::to_string(state->page.currentGroup) + "/" +
              std::to_string(state->page.groupPass) + "@" + std::to_string(state->passList->startLine);
    }
    EXPECT_EQ(plan, row.plan);
    End(state);
  }
}

TEST_F(HouseState, SkippedLinesAreStoredBlankFirst) {
  FvState* state = Open(1, 720, 720, 0x40, 4, 1000);
  std::vector<uint8_t> data;
  ASSERT_EQ(Band(state, 0, 1, data), 1);
  ASSERT_EQ(Band(state, 11, 1, data), 1);
  EXPECT_EQ(state->page.lastLine, 11);
  for (int32_t line = 1; line <= 10; ++line) {
    const FvLineRecord* record = FindLineRecord(*state, line);
    ASSERT_NE(record, nullptr) << line;
    EXPECT_FALSE(LineHasData(*state, *record)) << line;
  }
  EXPECT_TRUE(LineHasData(*state, *FindLineRecord(*state, 11)));
  End(state);
}

TEST_F(HouseState, OverlappingAndBadBandsAreRefusedUnchanged) {
  FvState* state = Open(1, 720, 720, 0x40, 4, 1000);
  std::vector<uint8_t> data;
  ASSERT_EQ(Band(state, 0, 5, data), 1);
  EXPECT_EQ(Band(state, 4, 2, data), 0) << "line 4 is stored already";
  EXPECT_EQ(Band(state, 3, 1, data), 0);
  EXPECT_EQ(state->page.lastLine, 4);
  FvLines lines{};
  lines.lineBytes = 4;
  lines.firstLine = 5;
  lines.lineCount = -1;
  FvBand band{1, 0, &lines};
  EXPECT_EQ(Write2(state, &band, 0, 1, 0), 0);
  lines.lineCount = 1;
  lines.lineBytes = -4;
  EXPECT_EQ(Write2(state, &band, 0, 1, 0), 0);
  EXPECT_EQ(state->page.lastLine, 4);
  band.form = 2;
  EXPECT_EQ(Write2(state, &band, 0, 1, 0), 0);
  EXPECT_EQ(Write2(state, nullptr, 0, 1, 0), 0);
  End(state);
}

TEST_F(HouseState, WithoutDrainingNoRecordMeansPageState1) {
  FvState* state = Open(1, 720, 720, 0x40, 4, 1000);
  std::vector<uint8_t> data;
  ASSERT_EQ(Band(state, 0, 64, data, 0), 1);  // the ring holds one pass of 64 lines
  EXPECT_EQ(Band(state, 64, 1, data, 0), 0);
  EXPECT_EQ(state->page.pageState, kPageNoFreeLine);
  EXPECT_TRUE(out_.calls.empty());
  // The end of the page without draining only marks it.
  EXPECT_EQ(Write2(state, nullptr, 1, 0, 1), 1);
  EXPECT_EQ(state->run.endOfPage, 1);
  EXPECT_TRUE(out_.calls.empty());
  End(state);
}

// A new line record counts as printed (mask 0xFFFF) above the first line the
// lagging planes print and from the end line on: the page end, or once an
// end-of-page call has marked the page, the line after the last one stored.
// T4 on a page of 100 lines: print start 0, planes 2 and 3 one line behind.
TEST_F(HouseState, ANewLineCountsAsPrintedOutsideThePage) {
  struct Row {
    const char* name;
    int32_t endOfPage;
    int32_t lastLine;
    int32_t line;
    uint16_t printedMask;
  };
  const Row rows[] = {
      {"the page's last line", 0, 50, 99, 0},
      {"the page end", 0, 50, 100, 0xFFFF},
      {"marked: the last line stored", 1, 60, 60, 0},
      {"marked: the line after it", 1, 60, 61, 0xFFFF},
      {"the line above the lagging planes' first", 0, -2, -2, 0xFFFF},
      {"the lagging planes' first line", 0, -2, -1, 0},
  };
  FvState* state = Open(1, 360, 360, 0x50, 4, 100);
  ASSERT_NE(state, nullptr);
  ASSERT_EQ(state->params.pageEnd, 100);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    state->run.endOfPage = row.endOfPage;
    state->page.lastLine = row.lastLine;
    FvLineRecord record{};
    record.printedMask = 0x5A5A;
    InitLineRecord(*state, record, row.line);
    EXPECT_EQ(record.line, row.line);
    EXPECT_EQ(record.printedMask, row.printedMask);
  }
  End(state);
}

TEST_F(HouseState, BandsPastThePageEndGrowIt) {
  FvState* state = Open(1, 720, 720, 0x40, 4, 100);
  std::vector<uint8_t> data;
  ASSERT_EQ(Band(state, 0, 250, data), 1);
  EXPECT_EQ(state->params.pageEnd, 300);
  EXPECT_EQ(state->params.printEnd, 300);
  EXPECT_EQ(state->groups[2].endLine, 300);
  ASSERT_EQ(Write2(state, nullptr, 1, 1, 1), 1);
  End(state);
}

TEST_F(HouseState, PassesWithoutDotsSendNothingAndTheirFeedGoesToTheNext) {
  FvState* state = Open(1, 720, 720, 0x40, 4, 1000);
  std::vector<uint8_t> zeros(64 * 4 * 2, 0);
  FvLines lines{};
  lines.lineBytes = 4;
  lines.firstLine = 0;
  lines.lineCount = 128;
  for (int k = 0; k < 4; ++k) lines.planes[k] = zeros.data();
  FvBand band{1, 0, &lines};
  ASSERT_EQ(Write2(state, &band, 0, 1, 0), 1);
  EXPECT_TRUE(out_.calls.empty()) << "two blank passes";
  std::vector<uint8_t> data;
  ASSERT_EQ(Band(state, 128, 1, data), 1);
  ASSERT_EQ(Write2(state, nullptr, 1, 1, 1), 1);
  // The one pass with dots starts at 128: a single advance of 128 lines.
  const std::vector<uint8_t> stream = out_.Stream();
  const std::vector<uint8_t> advance = weftrun_test::Hex("1B 28 76 04 00 80 00 00 00");
  EXPECT_NE(std::search(stream.begin(), stream.end(), advance.begin(), advance.end()), stream.end());
  End(state);
}

TEST_F(HouseState, SizingOnlyStatesTakeNoBands) {
  FvState* state = Open(1, 720, 720, 0x840, 4, 1000);
  ASSERT_NE(state, nullptr);
  EXPECT_EQ(state->lineRecords, nullptr);
  EXPECT_EQ(state->lineRecordCount, 64);
  std::vector<uint8_t> data;
  EXPECT_EQ(Band(state, 0, 1, data), 0);
  EXPECT_EQ(Write2(state, nullptr, 1, 1, 1), 0);
  End(state);
}

TEST_F(HouseState, MaskTablesOnlyForSplitGroups) {
  FvState* plain = Open(1, 720, 720, 0x40, 4, 1000);
  for (const FvGeometry& g : plain->geometry) EXPECT_EQ(g.maskTables[0], nullptr);
  End(plain);
  FvState* split = Open(8, 1440, 720, 0xD0, 4, 1000);
  EXPECT_NE(split->geometry[2].maskTables[0], nullptr);
  EXPECT_EQ(split->geometry[2].maskTablesHigh[0], nullptr) << "rows4 is 0";
  End(split);
}

TEST_F(HouseState, EveryPageStartsFromTheSavedPlan) {
  FvState* state = Open(1, 1440, 720, 0x50, 4, 200);
  const int32_t start = state->passList->startLine;
  const int32_t body = state->groups[2].startLine;
  std::vector<uint8_t> data;
  ASSERT_EQ(Band(state, 0, 250, data), 1);  // grows the page
  ASSERT_EQ(Write2(state, nullptr, 1, 1, 1), 1);
  EXPECT_EQ(state->params.pageEnd, 200);
  EXPECT_EQ(state->passList->startLine, start);
  EXPECT_EQ(state->groups[2].startLine, body);
  EXPECT_EQ(state->page.passCounter, 0);
  End(state);
}

TEST_F(HouseState, AWidthLimitAboveTheLineIsClamped) {
  FvState* state = Open(1, 720, 720, 0x40, 4, 100);
  EXPECT_EQ(SetOption(state, 3, 8 * 100), 0) << "wider than the line";
  std::vector<uint8_t> data;
  ASSERT_EQ(Band(state, 0, 100, data), 1);
  ASSERT_EQ(Write2(state, nullptr, 1, 1, 1), 1);
  End(state);
}

}  // namespace
