// The house pass tables as the pass library reads them: the features and
// parameters meant, the state of each print mode T1 to T4, and every table
// cut short failing cleanly (or, when the cut lies past all a mode reads,
// changing nothing).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/platform/resources.h"
#include "render/passes/build/build_state.h"
#include "render/passes/tables/feature_list.h"
#include "render/passes/tables/mask_table_set.h"
#include "render/passes/tables/param_list.h"
#include "render/passes/tables/patterns.h"
#include "tools/house_data/house_data.h"

namespace house_data {
namespace {

using weftrun::BuildArgs;
using weftrun::BuildState;
using weftrun::FvStatePtr;

// Output procedure for the environment: it ignores what it is given and returns 1.
int32_t WEFTRUN_WINAPI NoOutput(const void*, int32_t, int32_t, void*) { return 1; }

struct Mode {
  const char* name;
  int32_t colourFormat;
  uint16_t resX, resY;
  uint32_t flags;
};
// The main job's flags: 0x40 always, 0x10 for the weave, 0x80 for two bits.
const Mode kModes[] = {
    {"T1 360", 1, 360, 360, 0x40},        {"T1 720 eight inks", 8, 720, 720, 0xC0},
    {"T1 1440", 1, 1440, 720, 0x40},      {"T2", 1, 720, 720, 0x50},
    {"T2 eight inks two bits", 8, 720, 720, 0xD0},
    {"T3", 8, 1440, 720, 0xD0},           {"T4", 1, 360, 360, 0x50},
    {"T4 eight inks", 8, 360, 360, 0xD0},
};

// Keeps the whole tables in library_ and serves them from resources_, so a test can swap a cut
// table into the source and later put the full one back.
class HousePassTables : public ::testing::Test {
 protected:
  void SetUp() override {
    // The eight-ink set serves every mode here, including those with colour format 1.
    AddHouseData(library_, HouseInks::kEight);
    library_.InstallInto(resources_, &module_);
    env_.module = &module_;
    env_.outputProc = &NoOutput;
    // The tables numbered from 1000 up are stored under this type; the lower numbers used below
    // are stored under 1001.
    env_.resourceType = 3000;
  }

  // Line length and print end are fixed, so two builds differ only by the mode and by the tables
  // installed at that moment. The result is null when the build fails.
  FvStatePtr Build(const Mode& mode) {
    BuildArgs a;
    a.colourFormat = mode.colourFormat;
    a.resX = mode.resX;
    a.resY = mode.resY;
    a.flags = mode.flags;
    a.lineBytes = 1000;
    a.printEnd = 5000;
    a.env = &env_;
    return BuildState(a);
  }

  // What a build decided, as text, to compare whole states.
  static std::string Summary(const weftrun::FvState& s) {
    std::string out;
    // The comma after each value keeps neighbours apart: 1 then 23 does not read the same as 12
    // then 3.
    auto add = [&](int64_t v) { out += std::to_string(v) + ","; };
    add(s.params.weaveMode);
    add(s.params.interleave);
    add(s.params.lineBytes);
    add(s.params.topOffset);
    add(s.params.topOverride);
    add(s.params.idLength);
    add(s.params.dotSizeCode);
    for (int p = 0; p < 8; ++p) add(s.params.planeOffset[p]);
    for (int p = 0; p < 8; ++p) add(s.params.planeOrder[p]);
    // Takes in every pass group, while EachPrintMode looks only at group 2.
    for (int g = 0; g < weftrun::kPassGroups; ++g) {
      for (int r = 0; r < 5; ++r) add(s.geometry[g].rows[r]);
      add(s.geometry[g].split);
      add(s.geometry[g].passesPerPosition);
      add(s.geometry[g].modeId);
      add(s.groups[g].program);
      // Feeds and masks are compared by id alone. Their contents are covered by the test that cuts
      // the pattern and mask tables.
      add(s.groups[g].feeds.id);
      add(s.groups[g].masks.id);
      add(s.groups[g].passLimit);
      add(s.groups[g].param);
    }
    add(s.features.extendedRaster);
    add(s.features.colourCodeSet);
    return out;
  }

  int module_ = 0;
  fixtures::ResourceLibraryBuilder library_;
  common::InMemoryResources resources_;
  // Must follow resources_, which it refers to: members are torn down in reverse order, so the
  // override goes first.
  common::SeamSlot<common::ResourceSource>::Override useResources_{common::ResourceSeam(), resources_};
  weftrun::FvEnv env_{};
};

TEST_F(HousePassTables, FeaturesAndParametersAsMeant) {
  FvStatePtr s = weftrun::NewState();
  // The resolution is set before either list is read, so the values below are those of a 720 x 720
  // job.
  s->params.resX = 720;
  s->params.resY = 720;
  ASSERT_TRUE(weftrun::ReadPassFeatureList(*s, &env_));
  EXPECT_EQ(s->features.extendedColour, 0);
  EXPECT_EQ(s->features.crAfterPlane, 1);
  EXPECT_EQ(s->features.offsetCommand, 0);
  EXPECT_EQ(s->run.alignStart, 1);
  EXPECT_EQ(s->features.extendedRaster, 1);
  EXPECT_EQ(s->features.absolutePosition, 1);
  EXPECT_EQ(s->features.longAdvance, 1);
  EXPECT_EQ(s->features.fullResolutionX, 0);
  EXPECT_EQ(s->features.idCommandKind, 0);
  EXPECT_EQ(s->features.directionCommand, 0);
  EXPECT_EQ(s->features.colourCodeSet, 1);
  ASSERT_TRUE(weftrun::ReadPassParamList(*s, &env_));
  // The cast compares the byte itself: held in a signed byte, 253 would read as -3.
  EXPECT_EQ(static_cast<uint8_t>(s->run.compressThreshold), 253);
  EXPECT_EQ(s->params.topOffset, 0);
  EXPECT_EQ(s->params.bottomOffset, 0);
  EXPECT_EQ(s->params.choiceMode, 1);
  EXPECT_EQ(s->params.modeTable, 1);
  EXPECT_EQ(s->params.offsetRow, 0);
}

TEST_F(HousePassTables, PatternsAsMeant) {
  weftrun::FvPattern feeds;
  ASSERT_TRUE(weftrun::ReadPattern(&env_, weftrun::kFeedPatternTableId, 0, feeds));
  ASSERT_EQ(feeds.count, 2);
  // Only the sum is fixed: the two steps may be uneven as long as one cycle of the pattern
  // advances 64.
  EXPECT_EQ(feeds.data()[0] + feeds.data()[1], 64);
  ASSERT_TRUE(weftrun::ReadPattern(&env_, weftrun::kFeedPatternTableId, 1, feeds));
  ASSERT_EQ(feeds.count, 1);
  EXPECT_EQ(feeds.data()[0], 16);
  weftrun::FvPattern masks;
  ASSERT_TRUE(weftrun::ReadPattern(&env_, weftrun::kMaskPatternTableId, 0, masks));
  ASSERT_EQ(masks.count, 2);
  // With the check below this makes the two masks complementary: each of the eight bits is set in
  // exactly one of them. 0x55 and 0xAA would pass; a gap fails here and an overlap fails on the
  // next line.
  EXPECT_EQ(masks.data()[0] | masks.data()[1], 0xFF);
  EXPECT_EQ(masks.data()[0] & masks.data()[1], 0);
}

TEST_F(HousePassTables, EachPrintMode) {
  struct Expect {
    const char* name;
    int32_t modeId, interleave, rows0, rows1, split, passes, feedProgram;
    int32_t planeOffset2, topOverride;
  };
  // Rows pair with kModes by position, not by name. The loop takes its length from kModes, so a
  // mode added there needs its row here at the same place.
  const Expect expect[] = {
      {"T1 360", 0, 1, 64, 0, 1, 1, weftrun::kProgramRepeat, 0, 0},
      {"T1 720 eight inks", 0, 1, 64, 0, 1, 1, weftrun::kProgramRepeat, 0, 0},
      {"T1 1440", 0, 1, 64, 0, 1, 1, weftrun::kProgramRepeat, 0, 0},
      {"T2", 1, 2, 32, 0, 1, 1, weftrun::kProgramFeedPattern, 0, 0},
      {"T2 eight inks two bits", 1, 2, 32, 0, 1, 1, weftrun::kProgramFeedPattern, 0, 0},
      {"T3", 4, 1, 16, 16, 2, 2, weftrun::kProgramFeedPattern, 2, 18},
      {"T4", 3, 1, 48, 0, 1, 1, weftrun::kProgramRepeat, 1, 8},
      {"T4 eight inks", 3, 1, 48, 0, 1, 1, weftrun::kProgramRepeat, 1, 8},
  };
  for (size_t i = 0; i < sizeof kModes / sizeof kModes[0]; ++i) {
    SCOPED_TRACE(kModes[i].name);
    FvStatePtr s = Build(kModes[i]);
    ASSERT_TRUE(s);
    const Expect& e = expect[i];
    EXPECT_EQ(s->geometry[2].modeId, e.modeId);
    EXPECT_EQ(s->params.interleave, e.interleave);
    // The weave is off only for mode id 0, the T1 jobs; T2, T3 and T4 all turn it on.
    EXPECT_EQ(s->params.weaveMode, e.modeId == 0 ? 0 : 1);
    EXPECT_EQ(s->geometry[2].rows[0], e.rows0);
    // Only T3 has a second row count: its 16 and 16 rows go with a split of 2 and two passes per
    // position.
    EXPECT_EQ(s->geometry[2].rows[1], e.rows1);
    EXPECT_EQ(s->geometry[2].split, e.split);
    EXPECT_EQ(s->geometry[2].passesPerPosition, e.passes);
    EXPECT_EQ(s->groups[2].program, e.feedProgram);
    EXPECT_EQ(s->params.planeOffset[2], e.planeOffset2);
    EXPECT_EQ(s->params.topOverride, e.topOverride);
    EXPECT_EQ(s->params.dotSizeCode, 0x10);
  }
  // Entry 7 is the eight-ink T4 job, which uses all the plane positions compared below.
  FvStatePtr t4 = Build(kModes[7]);
  ASSERT_TRUE(t4);
  // Planes 2, 3, 6 and 7 stand one line behind and come first.
  const int32_t order[8] = {2, 3, 6, 7, 0, 1, 4, 5};
  // planeOrder maps a position to a plane, so position 0 holds plane 2 and position 4 holds plane
  // 0.
  for (int p = 0; p < 8; ++p) EXPECT_EQ(t4->params.planeOrder[p], order[p]) << p;
}

// Every table of the set cut at every 16-bit position (and one byte short of
// it): with the exact-size copy under AddressSanitizer any read past the end
// is caught. A cut build fails, or gives exactly the whole table's state.
TEST_F(HousePassTables, EveryTableCutShortFailsCleanly) {
  // One summary per mode, in the order of kModes, taken while all tables are still whole.
  std::vector<std::string> whole;
  for (const Mode& mode : kModes) {
    FvStatePtr s = Build(mode);
    ASSERT_TRUE(s) << mode.name;
    whole.push_back(Summary(*s));
  }
  const uint32_t ids[] = {1014, 1001, 1104, 1106, 1107, 1, 107};
  for (uint32_t id : ids) {
    // Tables 1 and 107 are stored under type 1001, the others under 3000.
    const uint32_t type = id < 1000 ? 1001 : 3000;
    // Refers to the bytes in library_, which stay whole because the loop replaces tables only in
    // resources_.
    const std::vector<uint8_t>& full = library_.resources().at({type, id});
    int cutBuilds = 0;
    // Runs from an empty table to one byte short of the full one: a table of 10 bytes is tried at
    // lengths 0 to 9.
    for (size_t length = 0; length < full.size(); ++length) {
      resources_.Add(&module_, type, id, std::vector<uint8_t>(full.begin(), full.begin() + static_cast<long>(length)));
      for (size_t m = 0; m < sizeof kModes / sizeof kModes[0]; ++m) {
        FvStatePtr s = Build(kModes[m]);
        // A null state is the clean failure. It is counted, and there is nothing further to
        // compare.
        if (!s) {
          ++cutBuilds;
          continue;
        }
        EXPECT_EQ(Summary(*s), whole[m]) << "table " << id << " cut to " << length << " bytes, " << kModes[m].name;
      }
    }
    // Some cut must have stopped at least one mode's build; otherwise the table might never be
    // read and the comparisons above would pass for nothing.
    EXPECT_GT(cutBuilds, 0) << "table " << id;
    // Puts the full table back, so the next round has only its own table cut.
    resources_.Add(&module_, type, id, full);
  }
}

// The pattern and mask tables, read by the group set-up, cut the same way:
// a cut read fails or gives the whole table's values.
TEST_F(HousePassTables, PatternAndMaskTablesCutShortFailCleanly) {
  struct Read {
    uint32_t id;
    int32_t patternId;  // -2: a mask table set
  };
  const Read reads[] = {{101, 0}, {101, 1}, {102, 0}, {103, -2}, {104, -2}};
  // Each mask table set is tried with all four block layouts.
  const weftrun::MaskBlock blocks[] = {weftrun::kMaskBlockTwoPasses, weftrun::kMaskBlockFourOrEight,
                                       weftrun::kMaskBlockOnePass, weftrun::kMaskBlockOnePassSplit4};
  for (const Read& read : reads) {
    SCOPED_TRACE(testing::Message() << "table " << read.id << " pattern " << read.patternId);
    const std::vector<uint8_t>& full = library_.resources().at({1001, read.id});
    // The two kinds of read take different sources. A pattern is read through env_ and so sees
    // what is installed in resources_; a mask set is read straight from the bytes passed in. The
    // caller therefore has to supply the cut table both ways.
    auto values = [&](std::vector<uint8_t>& bytes) -> std::vector<int32_t> {
      std::vector<int32_t> out;
      if (read.patternId >= 0) {
        weftrun::FvPattern pattern;
        // A failed pattern read is reported as the single value -1, which the caller compares as a
        // whole list.
        if (!weftrun::ReadPattern(&env_, read.id, read.patternId, pattern)) return {-1};
        for (int32_t k = 0; k < pattern.count; ++k) out.push_back(pattern.data()[k]);
        return out;
      }
      weftrun::TableValues table(bytes.data(), bytes.size());
      for (const weftrun::MaskBlock& block : blocks) {
        std::vector<uint8_t> mask(block.count);
        // One number stands for each block: its last byte, or -1 when the read fails. A byte lies
        // between 0 and 255, so the two can't be confused.
        out.push_back(weftrun::ReadMaskBlock(table, block, mask.data()) ? mask[block.count - 1] : -1);
      }
      return out;
    };
    std::vector<uint8_t> whole = full;
    // The reference values are taken before the first cut, while the installed table is still
    // whole.
    const std::vector<int32_t> expected = values(whole);
    for (size_t length = 0; length < full.size(); ++length) {
      std::vector<uint8_t> cut(full.begin(), full.begin() + static_cast<long>(length));
      // Asks for an allocation that ends where the data ends, since the mask path reads this very
      // buffer and an overrun should not land in spare capacity.
      cut.shrink_to_fit();
      resources_.Add(&module_, 1001, read.id, cut);
      std::vector<int32_t> got = values(cut);
      if (read.patternId >= 0) {
        // A pattern is all or nothing: either the read fails or every value matches.
        if (got != std::vector<int32_t>{-1}) {
          EXPECT_EQ(got, expected) << length;
        }
      } else {
        // Mask blocks are judged one at a time, because a cut may fail one block and leave another
        // readable.
        for (size_t b = 0; b < got.size(); ++b) {
          if (got[b] != -1) {
            EXPECT_EQ(got[b], expected[b]) << length;
          }
        }
      }
    }
    resources_.Add(&module_, 1001, read.id, full);
  }
}

}  // namespace
}  // namespace house_data
