/*
 * Builds page stages over the fixture's fakes and checks what construction hands to the halftone
 * library, when it throws and how long the library instance lives. Params are adjusted after
 * MakeGeometry, which resets them; MakeStage then runs the set-up, and the fake copies the records
 * into library.inits. For later pages AcceptPage tells whether the instance still fits, FinishPage
 * reports the page end, and destruction ends the instance. BuildCode turns a construction that
 * throws into its code.
 */
#include <gtest/gtest.h>

#include <vector>

#include "render/backend/stages/halftone_instance.h"
#include "render/backend/stages/image_stage.h"
#include "render/backend/stages/tests/stage_fixture.h"

namespace fakes {
namespace {

std::vector<uint32_t> Ids(const SeenSeparation& sep) {
  std::vector<uint32_t> ids;
  for (const SeenItem& item : sep.items) ids.push_back(item.id);
  return ids;
}

using StageSetupTest = StageFixture;

TEST_F(StageSetupTest, SeparationsByIntent) {
  // Intents 10 and 11 bring a second separation by themselves, while intent 4 gets one from the
  // second-separation setting with selector 1 but not with selector 2. KindsTried lists first
  // separations, so the kind 2 that intents 10 and 11 give to the second one does not show in it.
  struct Row {
    const char* name;
    int32_t intent;
    bool secondSep;  // value 12001 = 2 with bit 1 of 12002/12003
    int32_t dotKind1;
    std::set<int32_t> refused;
    std::vector<int32_t> kindsTried;
    bool twoSeps;
    int32_t values[2];
  } rows[] = {
      {"intent 11: kinds 5 and 2", 11, false, 0, {}, {5}, true, {-1, -1}},
      {"intent 10: kinds 0 and 2", 10, false, 0, {}, {0}, true, {-1, -1}},
      {"intent 11 refused falls back to 5 for both, then 0", 11, false, 0, {5}, {5, 5, 0}, true, {-1, -1}},
      {"intent 3 is kind 0; retries start with 5", 3, false, 0, {0}, {0, 5}, false, {1, -1}},
      {"intent 2", 2, false, 0, {}, {2}, false, {1, -1}},
      {"second separation on selector 1", 4, true, 1, {}, {4}, true, {0, 1}},
      {"second separation on selector 2", 4, true, 2, {}, {4}, false, {1, -1}},
      {"intent 11 with a second separation on selector 2", 11, true, 2, {}, {5}, true, {1, 1}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    MakeGeometry();
    library.inits.clear();
    library.refusedKinds = row.refused;
    params.page.intent = row.intent;
    if (row.secondSep) {
      params.halftoneCase = 2;
      params.separationFlags = 0x2;
      params.dotKind[0] = 1;
      params.dotKind[1] = row.dotKind1;
    }
    auto stage = MakeStage();
    EXPECT_EQ(library.KindsTried(), row.kindsTried);
    EXPECT_EQ(stage->separationCount(), row.twoSeps ? 2 : 1);
    EXPECT_EQ(stage->separationValue(0), row.values[0]);
    EXPECT_EQ(stage->separationValue(1), row.values[1]);
    const SeenInit& last = library.inits.back();
    EXPECT_EQ(last.hasSep2, row.twoSeps);
    EXPECT_EQ(last.record.sepFlag1, static_cast<uint32_t>(row.values[0]));
    EXPECT_EQ(last.record.sepFlag2, static_cast<uint32_t>(row.values[1]));
    // Item 1024 only with the second-separation flag and a value.
    const bool item1024 = row.secondSep && row.values[0] != -1;
    EXPECT_EQ(last.sep1.hasList, row.secondSep);
    if (last.sep1.hasList) {
      EXPECT_EQ(Ids(last.sep1), item1024 ? std::vector<uint32_t>{1024} : std::vector<uint32_t>{});
      if (item1024) {
        EXPECT_EQ(last.sep1.items[0].intValue, row.values[0]);
      }
      EXPECT_TRUE(last.sep1.terminated);
    }
    // Item 1024 is the last of the list and carries the separation's own value: with selector 1
    // the first separation gets 0 and the second 1.
    if (last.hasSep2 && last.sep2.hasList && item1024) {
      EXPECT_EQ(last.sep2.items.back().intValue, row.values[1]);
    }
  }
}

TEST_F(StageSetupTest, IntentMinusOneIsRefused) {
  // -1 means no separation, and a page needs a first one, so the set-up refuses before it reaches
  // the library.
  params.page.intent = -1;
  EXPECT_EQ(BuildCode(), -207);
  EXPECT_TRUE(library.inits.empty());
}

TEST_F(StageSetupTest, LayoutRefusals) {
  // The inits column tells how far construction got: 0 for a refusal before the library set-up, 1
  // when the set-up had run. The field at offset 44 and the widening code are refused before it,
  // colour type 5 and the missing white after it. ClearLine has no white for colour type 4, which
  // is what gap-fill would need.
  struct Row {
    const char* name;
    int32_t colourType;
    int32_t mustBeZero;
    int32_t widen;
    int32_t wideningCode;
    int32_t gapFill;
    int32_t code;
    size_t inits;
  } rows[] = {
      {"PageDesc offset 44 not 0", 1, 5, 0, 0, 0, -204, 0},
      {"colour type 5", 5, 0, 0, 0, 0, -204, 1},
      {"widening with an unknown code", 1, 0, 1, 5, 0, -204, 0},
      {"gap-fill on colour type 4 has no white", 4, 0, 0, 0, 1, -204, 1},
      {"widening code 7", 7, 0, 1, 7, 0, 0, 1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    MakeGeometry();
    library.inits.clear();
    library.ends.clear();
    params.colourType = row.colourType;
    params.page.mustBeZero = row.mustBeZero;
    params.widenLines = row.widen;
    params.wideningCode = row.wideningCode;
    params.gapFill = row.gapFill;
    // The last row builds, and its instance is ended as well, because BuildCode drops the stage at
    // once.
    EXPECT_EQ(BuildCode(), row.code);
    EXPECT_EQ(library.inits.size(), row.inits);
    // A stage that fails after its instance was set up ends it.
    EXPECT_EQ(library.ends.size(), row.inits);
  }
}

TEST_F(StageSetupTest, ConfigurationRecord) {
  imageRes = {360, 360};
  outputRes = {720, 720};
  bitsPerDot = 2;
  MakeGeometry();
  params.page.halftoneMode = 3;
  // -1 stands for a setting that was not given: modeOption then becomes 0, the ink set falls back
  // to colourMode, and outBits to the 2 bits per dot set above.
  params.modeOption = -1;
  params.halftoneInkSet = -1;
  params.outBits = -1;
  params.halftoneCase = 2;
  params.separationFlags = 0x2;
  params.caseTwoWord40 = 9;
  params.dotKind[1] = 1;
  params.head.values[0] = 10;
  params.head.values[1] = 20;
  params.head.values[2] = 30;
  params.head.values[3] = 40;
  params.head.code = 15;
  params.page.intent = 2;
  auto stage = MakeStage();
  const chromel::HtConfig& config = library.inits.back().config;
  EXPECT_EQ(config.mode, 3u);
  EXPECT_EQ(config.modeOption, 0u);
  EXPECT_EQ(config.colourType, 0u) << "the widening code (value 12000 is 0)";
  EXPECT_EQ(config.inkSet, 1u) << "colourMode when value 11016 is missing";
  EXPECT_EQ(config.resX, 720u);
  EXPECT_EQ(config.resY, 720u);
  EXPECT_EQ(config.outBits, 2u);
  EXPECT_EQ(config.interleaveCode, 1);
  // 32 image pixels at 360 dpi make 64 at 720 dpi; the 40 lines become 80 below in the same way.
  EXPECT_EQ(config.maxWidth, 64u);
  EXPECT_EQ(chromel::ConfigWord(config, 40), 9u);
  EXPECT_EQ(chromel::ConfigWord(config, 44), 0x50000u);
  EXPECT_EQ(config.extra56, 80u) << "vertical multiple of the image length 40";
  EXPECT_EQ(chromel::ConfigWord(config, 60), 16u);
  // The head values change their order on the way: values 1, 3, 0 and 2 go to offsets 64, 68, 72
  // and 76, which gives 20, 40, 10 and 30. The head code goes to extraTable.
  EXPECT_EQ(chromel::ConfigWord(config, 64), 20u);
  EXPECT_EQ(chromel::ConfigWord(config, 68), 40u);
  EXPECT_EQ(chromel::ConfigWord(config, 72), 10u);
  EXPECT_EQ(chromel::ConfigWord(config, 76), 30u);
  EXPECT_EQ(config.extraTable, 15u);
  EXPECT_TRUE(stage->secondSeparation());
  EXPECT_EQ(stage->selector(), 1);
}

TEST_F(StageSetupTest, ConfigurationOfValue12001One) {
  imageRes = {720, 360};
  outputRes = {360, 360};
  MakeGeometry();
  params.halftoneCase = 1;
  params.separationFlags = 0x1;
  auto stage = MakeStage();
  const chromel::HtConfig& config = library.inits.back().config;
  EXPECT_EQ(config.interleaveCode, -1);
  // This test sets neither caseTwoWord40 nor a head code: word 40 is 1 and extraTable 0, where
  // case 2 above took 9 and 15 from params.
  EXPECT_EQ(chromel::ConfigWord(config, 40), 1u);
  EXPECT_EQ(chromel::ConfigWord(config, 44), 0x300C8u);
  EXPECT_EQ(config.extraTable, 0u);
}

TEST_F(StageSetupTest, SeparationRecordAndPageItems) {
  // The leading entry is not handed to the library as a tone value; the nine behind it, 11 to 19,
  // are.
  tone = {1, 11, 12, 13, 14, 15, 16, 17, 18, 19};
  files.toneBytes = {1, 2, 3};
  files.calibrationBytes = {4, 5};
  files.parameterBytes = {6};
  params.page.separation[0] = 100;
  params.page.separation[5] = 105;
  params.page.paramItem1 = 180;
  params.page.calibrationKey = "Software\\Key";
  params.page.paramData512 = "text";
  params.page.paramData514 = "records";
  params.page.paramFile560 = "C:\\param.bin";
  params.densityPresent = 1;
  params.density = 950;
  params.subType = -1;
  params.extHook = 0x503;
  params.extHandle = 0x77;
  int resourceModule = 0;
  params.resourceModule = &resourceModule;
  auto stage = MakeStage();
  const SeenInit& init = library.inits.back();
  const chromel::SepParams& sep = init.sep1.record;
  // The page's separation values sit one place further on in the record, behind a leading 0: index
  // 0 goes to 1 and index 5 to 6.
  EXPECT_EQ(std::vector<int32_t>(sep.sepValues, sep.sepValues + 7), (std::vector<int32_t>{0, 100, 0, 0, 0, 0, 105}));
  EXPECT_EQ(sep.subType, 0);
  EXPECT_EQ(sep.mediaCode, 7);
  EXPECT_EQ(sep.sepMode, 0);
  EXPECT_EQ(init.sep1.tone, (std::vector<int32_t>{11, 12, 13, 14, 15, 16, 17, 18, 19}));
  // A single tone read yields both 256 and 544. The indices used below follow this order: 0 is
  // item 1, 5 is the parameter file 560 and 6 is the density 768.
  EXPECT_EQ(Ids(init.sep1), (std::vector<uint32_t>{1, 256, 544, 512, 514, 560, 768}));
  EXPECT_EQ(init.sep1.items[0].intValue, 180);
  EXPECT_EQ(init.sep1.items[6].intValue, 950);
  // The parameter file travels with its size, and stays with the stage.
  const auto* parameters = static_cast<const common::FileItemData*>(init.sep1.items[5].data);
  ASSERT_NE(parameters, nullptr);
  ASSERT_EQ(parameters->size, 1u);
  EXPECT_EQ(parameters->bytes[0], 6);
  EXPECT_EQ(init.record.reserved1, 0x503u);
  EXPECT_EQ(init.record.reserved2, 0x77u);
  EXPECT_EQ(init.record.resourceModule, &resourceModule);
  EXPECT_EQ(files.log, (std::vector<std::string>{"tone:Software\\Key", "param:C:\\param.bin", "release"}))
      << "files read once, tone files freed right after the set-up";
  EXPECT_NE(sep.toneParams, tone.data() + 1) << "the stage hands on its own copy of the tone values";
  EXPECT_NE(stage->params().page.toneSettings, tone.data()) << "no pointer into the caller's page start is kept";
}

TEST_F(StageSetupTest, DensityIsNoItemWithTheDutyEntry) {
  library.dutyEntry = true;
  params.densityPresent = 1;
  params.density = 950;
  auto stage = MakeStage();
  EXPECT_TRUE(library.inits.back().sep1.hasList) << "a density still makes a list";
  EXPECT_TRUE(Ids(library.inits.back().sep1).empty());
}

// The release is logged even when nothing was read, so it does not depend on a file having been
// found.
TEST_F(StageSetupTest, NoItemsNoList) {
  auto stage = MakeStage();
  EXPECT_FALSE(library.inits.back().sep1.hasList);
  EXPECT_EQ(files.log, std::vector<std::string>{"release"}) << "no file is read";
}

TEST_F(StageSetupTest, AcceptPage) {
  tone = {1, 1, 2, 3, 4, 5, 6, 7, 8, 9};
  auto stage = MakeStage();
  const uint64_t handle = stage->handle();
  // AcceptPage compares the tone values themselves and not their address: nextTone is a separate
  // vector even in the rows that are kept. The leading tone entry, the parameter text, the
  // calibration key and the page start flags are not compared, so pages that differ just there
  // share the instance. A refusal leaves the instance in place, which is why all rows can run
  // against one stage.
  struct Row {
    const char* name;
    std::function<void(chromel::PageStageParams&, std::vector<int32_t>&)> change;
    bool kept;
  } rows[] = {
      {"equal parameters", [](auto&, auto&) {}, true},
      {"other parameter data pointers",
       [](auto& p, auto&) {
         p.page.paramData512 = "new";
         p.page.calibrationKey = "new key";
         p.page.pageStartFlags = 1;
       },
       true},
      {"another intent", [](auto& p, auto&) { p.page.intent = 4; }, false},
      {"PageDesc version 5", [](auto& p, auto&) { p.page.version = 5; }, false},
      {"another colour type", [](auto& p, auto&) { p.colourType = 3; }, false},
      {"another density", [](auto& p, auto&) { p.density = 3; }, false},
      {"another head position", [](auto& p, auto&) { p.head.values[2] = 3; }, false},
      {"other tone values", [](auto&, auto& t) { t[4] = 40; }, false},
      {"another tone count", [](auto&, auto& t) { t[0] = 2; }, true},
      {"no tone settings", [](auto& p, auto&) { p.page.toneSettings = nullptr; }, false},
      {"gap-fill", [](auto& p, auto&) { p.gapFill = 1; }, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    chromel::PageStageParams next = params;
    std::vector<int32_t> nextTone = tone;
    next.page.toneSettings = nextTone.data();
    row.change(next, nextTone);
    EXPECT_EQ(stage->AcceptPage(next), row.kept);
    EXPECT_EQ(stage->nextLine(), 0);
  }
  EXPECT_EQ(stage->handle(), handle);
  EXPECT_EQ(library.inits.size(), 1u) << "a kept stage keeps its instance";
}

TEST_F(StageSetupTest, DestructionEndsTheInstance) {
  uint64_t handle = 0;
  {
    // The inner scope destroys the stage before the checks. FinishPage accounts for the one page
    // end, the destructor for the one end of the instance.
    auto stage = MakeStage();
    handle = stage->handle();
    EXPECT_EQ(stage->FinishPage(), 0);
  }
  EXPECT_EQ(library.pageEnds, std::vector<uint64_t>{handle});
  EXPECT_EQ(library.ends, std::vector<uint64_t>{handle});
}

TEST_F(StageSetupTest, TaggedPathInstance) {
  params.pass = nullptr;
  params.gapFill = 1;
  params.colourType = 0;
  uint64_t handle = 0;
  {
    // Uses the instance without a stage around it: with no pass stage set, the set-up and the page
    // calls still work, and no line is halftoned. Leaving the scope ends the instance.
    chromel::HalftoneInstance instance(params);
    handle = instance.handle();
    EXPECT_NE(handle, 0u);
    EXPECT_EQ(instance.BeginPage(), 0);
    EXPECT_TRUE(instance.AcceptPage(params));
    EXPECT_EQ(instance.FinishPage(), 0);
  }
  EXPECT_EQ(library.inits.size(), 1u);
  EXPECT_EQ(library.ends, std::vector<uint64_t>{handle});
  EXPECT_TRUE(library.halftones.empty());
}

TEST_F(StageSetupTest, FailedSetUpThrowsTheMappedCode) {
  // These cover the kinds tried for intent 2, so the set-up runs out of retries and refusal code
  // 768 comes back as -3003.
  library.refusedKinds = {0, 2, 4, 5, 6, 12};
  library.refusalCode = 768;
  EXPECT_EQ(BuildCode(), -3003);
  EXPECT_TRUE(library.ends.empty()) << "no instance, nothing to end";
}

}  // namespace
}  // namespace fakes
