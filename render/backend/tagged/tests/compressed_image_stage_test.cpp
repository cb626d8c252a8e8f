/*
 * Drives the compressed image stage through a rig with a recorded output and a fake halftone
 * instance, then reads the sent bytes back as tagged commands and images. The cases follow a
 * page's life: building the stage, starting the page, writing bands, filling blank stretches and
 * ending. Most band tests clear the recorder after Build, so that the commands sent by building
 * don't count. An image's place is written as its X, Y, W, H and J, in that order.
 */
#include "render/backend/tagged/compressed_image_stage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "render/backend/core/job_error.h"
#include "testing/harness/chromel/tagged_stage_rig.h"

namespace chromel {
namespace {

using tagged_test::Places;
using tagged_test::StageRig;

// Anything that is not a command becomes "?", so stray bytes between commands make a list
// comparison fail.
std::vector<std::string> Names(const std::vector<stream::TaggedItem>& items) {
  std::vector<std::string> out;
  for (const auto& item : items) out.push_back(item.kind == stream::TaggedItem::Kind::kCommand ? item.command.name : "?");
  return out;
}

TEST(CompressedImageStage, BuildingSendsTheTablesAndTheQuality) {
  StageRig rig;
  rig.settings.modeOption = 0x123;
  rig.Build();
  const std::vector<stream::TaggedItem> items = rig.Items();
  ASSERT_EQ(Names(items), (std::vector<std::string>{"slut", "qlty"}));
  EXPECT_EQ(items[0].command.Field('I'), 0u);
  EXPECT_EQ(items[0].command.data, rig.tables);
  EXPECT_EQ(items[1].command.Field('F'), 4u);
  // Only the low byte of the mode option 0x123 fits the one-byte field.
  EXPECT_EQ(items[1].command.Field('S'), 0x23u);
  // Each is flushed on its own.
  EXPECT_EQ(rig.out.recorder.calls().size(), 2u);
}

// Widening code 4 raises 'F' from 4 to 5 in halftone mode 1, and gives 2 in mode 3, where code
// 0xFFFF gives 0. A mode option of -1 gives 'S' the value 0, not its low byte 255, while a real
// 255 is passed on.
TEST(CompressedImageStage, QualityFieldsByHalftoneModeAndValue12000) {
  struct Row {
    int32_t mode, wideningCode, modeOption;
    uint32_t f, s;
  } rows[] = {{1, 4, -1, 5, 0}, {3, 4, 7, 2, 7}, {1, 0, -1, 4, 0}, {3, 0xFFFF, 255, 0, 255}};
  for (const Row& row : rows) {
    SCOPED_TRACE(std::to_string(row.mode) + " " + std::to_string(row.wideningCode));
    StageRig rig;
    rig.settings.halftoneMode = row.mode;
    rig.settings.wideningCode = row.wideningCode;
    rig.settings.modeOption = row.modeOption;
    rig.Build();
    EXPECT_EQ(rig.set.Field(TaggedCommandId::kQlty, 'F'), row.f);
    EXPECT_EQ(rig.set.Field(TaggedCommandId::kQlty, 'S'), row.s);
  }
}

// The constructor itself must refuse these settings. The wrong kind of exception fails a row too:
// a text is then compared with null, or a nonzero code with 0.
TEST(CompressedImageStage, RefusedPagesAtTheStart) {
  struct Row {
    const char* name;
    int32_t colourType, colourMode, halftoneMode;
    bool tables;
    int32_t code;          // CodeException, or 0
    const char* text;      // TextException, or null
  } rows[] = {
      {"no table block", 0, 1, 1, false, -3004, nullptr},
      {"halftone mode 2", 0, 1, 2, true, 0, kHtException},
      {"colour type 1", 1, 1, 1, true, 0, kIllegalParameterException},
      {"colour type 5", 5, 1, 1, true, 0, kIllegalParameterException},
      {"three-byte pixels on a grey page", 2, 0, 1, true, -203, nullptr},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    StageRig rig;
    rig.settings.colourType = row.colourType;
    rig.settings.colourMode = row.colourMode;
    rig.settings.halftoneMode = row.halftoneMode;
    if (!row.tables) rig.tables.clear();
    try {
      // Built directly, not through rig.Build, so that the fake instance can be told to offer no
      // table block.
      rig.stage = std::make_unique<CompressedImageStage>(
          rig.settings, std::make_unique<tagged_test::FakeHalftonePage>(rig.log, rig.tables, row.tables), rig.out.output,
          rig.set, rig.bands);
      ADD_FAILURE() << "built";
    } catch (const CodeException& e) {
      EXPECT_EQ(e.code(), row.code);
    } catch (const TextException& e) {
      EXPECT_STREQ(e.text(), row.text);
    }
    // The halftone instance ends with the refused stage.
    EXPECT_EQ(rig.log.ended, 1);
  }
}

TEST(CompressedImageStage, PageStartSendsMakeAndThePageEndIsTheInstances) {
  StageRig rig;
  rig.Build();
  rig.out.recorder.Clear();
  EXPECT_EQ(rig.stage->BeginPage(), 0);
  EXPECT_EQ(Names(rig.Items()), (std::vector<std::string>{"make"}));
  rig.stage.reset();
  // A fresh rig shows that ending the page reaches the halftone instance even when BeginPage was
  // not called.
  StageRig second;
  second.Build();
  EXPECT_EQ(second.stage->FinishPage(), 0);
  EXPECT_EQ(second.log.finished, 1);
}

// The cases of one band (page lines, margin) and what images they give.
TEST(CompressedImageStage, BandCases) {
  struct Band {
    int32_t top, lines, margin;
  };
  struct Row {
    const char* name;
    std::vector<Band> bands;
    int32_t result;  // of the last band
    std::vector<std::string> places;
    int32_t held;
  } rows[] = {
      {"21 lines: a 16-line image, 5 held", {{0, 21, 0}}, 0, {"0 0 64 16 0"}, 5},
      {"the next band completes the held rows", {{0, 21, 0}, {21, 11, 0}}, 0, {"0 0 64 16 0", "0 16 64 8 16", "0 24 64 8 24"}, 0},
      {"a band 12 lines below the held row flushes it", {{0, 21, 0}, {28, 8, 0}}, 0,
       {"0 0 64 16 0", "0 16 64 5 16", "0 28 64 8 28"}, 0},
      {"margin 4", {{0, 16, 4}}, -203, {}, 0},
      {"negative margin", {{0, 16, -8}}, -203, {}, 0},
      {"margin 8 on the first band drops 8 lines", {{0, 24, 8}}, 0, {"0 0 64 16 0"}, 0},
      {"margin 8 on a later band moves it up", {{0, 24, 8}, {24, 16, 8}}, 0, {"0 0 64 16 0", "0 16 64 16 16"}, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    StageRig rig;
    rig.Build();
    rig.out.recorder.Clear();
    int32_t result = 0;
    for (const Band& b : row.bands) result = rig.Band(b.top, b.lines, b.margin);
    EXPECT_EQ(result, row.result);
    EXPECT_EQ(Places(rig.Images()), row.places);
    EXPECT_EQ(rig.bands.pendingCount(), row.held);
  }
}

// An empty band rectangle counts as success even though the pixels and the clip are valid: no
// bytes go out and the next expected line stays 0.
TEST(CompressedImageStage, AnAllZeroBandRectangleWritesNothing) {
  StageRig rig;
  rig.Build();
  rig.out.recorder.Clear();
  std::vector<uint8_t> pixels(64 * 8, 0);
  EXPECT_EQ(rig.stage->WriteBand(BandRect{0, 0, 0, 0}, BandBitmap{64, 0, pixels.data()}, nullptr,
                                 BandRect{0, 0, 64, 8}, BandOffset{}),
            0);
  EXPECT_TRUE(rig.out.Sent().empty());
  EXPECT_EQ(rig.stage->nextLine(), 0);
}

TEST(CompressedImageStage, TheClipChoosesColumnsAndLines) {
  StageRig rig;
  rig.Build();
  rig.out.recorder.Clear();
  // Columns 10..30, lines 2..13 of a 16-line band: the image covers the
  // band's lines from the first (J) down to the clip's end and draws from
  // line 2 (Y).
  EXPECT_EQ(rig.Band(0, 16, 0, BandRect{10, 2, 30, 14}), 0);
  ASSERT_TRUE(rig.bands.FlushPending());
  // The width is 30 - 10 = 20 and the height 14 - 2 = 12, as the clip's right and bottom edges are
  // exclusive.
  EXPECT_EQ(Places(rig.Images()), (std::vector<std::string>{"10 2 20 12 0"}));
}

TEST(CompressedImageStage, ClipsOutsideTheBandAreCutToIt) {
  StageRig rig;
  rig.Build();
  rig.out.recorder.Clear();
  // Columns -50 to 5000 are cut to 0 to 64, and lines -3 to 900 to 0 to 8.
  EXPECT_EQ(rig.Band(0, 8, 0, BandRect{-50, -3, 5000, 900}), 0);
  EXPECT_EQ(Places(rig.Images()), (std::vector<std::string>{"0 0 64 8 0"}));
}

TEST(CompressedImageStage, ARatioCodeOfMinusOneStartsOnAnEvenColumn) {
  StageRig rig;
  rig.settings.evenFirstColumn = true;
  rig.Build();
  rig.out.recorder.Clear();
  // Column 11 moves down to 10 while the right edge stays at 31, so the width grows from 20 to 21.
  EXPECT_EQ(rig.Band(0, 8, 0, BandRect{11, 0, 31, 8}), 0);
  EXPECT_EQ(Places(rig.Images()), (std::vector<std::string>{"10 0 21 8 0"}));
}

TEST(CompressedImageStage, GapFillSendsWhiteFromThePagesFirstLine) {
  StageRig rig;
  rig.settings.gapFill = true;
  rig.Build();
  rig.out.recorder.Clear();
  // Border 8: the band's first line is page line 12 (band line 20).
  EXPECT_EQ(rig.Band(20, 16, 8), 0);
  EXPECT_EQ(Places(rig.Images()), (std::vector<std::string>{"0 0 64 8 0", "0 8 64 8 8", "0 16 64 8 16"}));
  EXPECT_EQ(rig.bands.pendingCount(), 4);
}

TEST(CompressedImageStage, GapFillSendsTheGapBetweenBandsAndThePageTail) {
  StageRig rig;
  rig.settings.gapFill = true;
  rig.settings.pageHeight = 48;
  rig.Build();
  rig.out.recorder.Clear();
  EXPECT_EQ(rig.Band(0, 8), 0);
  EXPECT_EQ(rig.Band(16, 8), 0);  // 8 white lines between
  // The page is 48 lines high and the bands end at 24, so a tail of 24 white lines is noted here.
  // FlushLines then writes it as three 8-line images and brings the count back to 0.
  EXPECT_EQ(rig.stage->FlushBand(0), 0);
  EXPECT_EQ(rig.stage->blankLines(), 24u);
  EXPECT_EQ(rig.stage->blankTailLines(), 24u);
  EXPECT_EQ(rig.stage->blankPosition(), 24);
  EXPECT_EQ(rig.stage->FlushLines(0), 0);
  EXPECT_EQ(Places(rig.Images()),
            (std::vector<std::string>{"0 0 64 8 0", "0 8 64 8 8", "0 16 64 8 16", "0 24 64 8 24", "0 32 64 8 32",
                                      "0 40 64 8 40"}));
  EXPECT_EQ(rig.stage->blankLines(), 0u);
}

TEST(CompressedImageStage, WithoutGapFillBlankStretchesAreSkipped) {
  StageRig rig;
  rig.Build();
  rig.out.recorder.Clear();
  EXPECT_EQ(rig.Band(8, 8), 0);
  EXPECT_EQ(rig.Band(40, 8), 0);
  EXPECT_EQ(rig.stage->FlushBand(1), 0);
  EXPECT_EQ(rig.stage->FlushLines(0), 0);
  EXPECT_EQ(Places(rig.Images()), (std::vector<std::string>{"0 8 64 8 8", "0 40 64 8 40"}));
}

// With no band written at all, the whole page height of 16 counts as blank and goes out as two
// white images.
TEST(CompressedImageStage, AWhollyBlankPageIsWhiteFromItsFirstLine) {
  StageRig rig;
  rig.settings.gapFill = true;
  rig.settings.pageHeight = 16;
  rig.Build();
  rig.out.recorder.Clear();
  EXPECT_EQ(rig.stage->FlushBand(1), 0);
  EXPECT_EQ(rig.stage->FlushLines(0), 0);
  EXPECT_EQ(Places(rig.Images()), (std::vector<std::string>{"0 0 64 8 0", "0 8 64 8 8"}));
}

// In a continuous job the white tail of one page is written when the next
// page's first band comes; that band stays on its own page.
TEST(CompressedImageStage, ContinuousGapFillKeepsThePageOffset) {
  CompressedStageSettings settings = tagged_test::GreySettings();
  settings.gapFill = true;
  settings.pageHeight = 16;
  StageRig rig(settings, 16);
  rig.Build();
  rig.out.recorder.Clear();
  EXPECT_EQ(rig.Band(0, 8), 0);
  EXPECT_EQ(rig.stage->FlushBand(1), 0);  // the page end in continuous mode
  rig.bands.AdvancePage();
  EXPECT_EQ(rig.stage->FlushLines(0), 0);  // the next page's first band entry
  EXPECT_EQ(rig.Band(0, 8), 0);
  EXPECT_EQ(rig.bands.pageOffset(), 16);
  EXPECT_EQ(Places(rig.Images()), (std::vector<std::string>{"0 0 64 8 0", "0 8 64 8 8", "0 16 64 8 16"}));
}

// The band leaves the next line at 8. Accepting a page must put it back to 0, or the new page
// would start with the old page's position.
TEST(CompressedImageStage, AcceptPageAsksTheInstanceAndStartsThePageOver) {
  StageRig rig;
  rig.Build();
  EXPECT_EQ(rig.Band(0, 8), 0);
  EXPECT_EQ(rig.stage->nextLine(), 8);
  const PageStageParams params{};
  EXPECT_TRUE(rig.stage->AcceptPage(params));
  EXPECT_EQ(rig.stage->nextLine(), 0);
  EXPECT_EQ(rig.log.accepted, 1);
}

TEST(CompressedImageStage, AFailedImageFailsTheBand) {
  StageRig rig;
  rig.Build();
  // Counts the calls made while building, so the first output call of the band is the one that
  // fails, and later calls fail as well.
  rig.out.recorder.failOnCall = static_cast<int>(rig.out.recorder.calls().size()) + 1;
  rig.out.recorder.failFromThenOn = true;
  EXPECT_EQ(rig.Band(0, 16), -203);
}

// Three inputs fail with -203: null pixels, a clip whose top and bottom are both 8 and so holds no
// line, and a bitmap with 0 in place of the 64 used elsewhere. An all-zero band rectangle, by
// contrast, is accepted with 0.
TEST(CompressedImageStage, BadBandsFail) {
  StageRig rig;
  rig.Build();
  std::vector<uint8_t> pixels(64 * 8, 0);
  EXPECT_EQ(rig.stage->WriteBand(BandRect{0, 0, 64, 8}, BandBitmap{64, 0, nullptr}, nullptr, BandRect{0, 0, 64, 8},
                                 BandOffset{}),
            -203);
  EXPECT_EQ(rig.stage->WriteBand(BandRect{0, 0, 64, 8}, BandBitmap{64, 0, pixels.data()}, nullptr,
                                 BandRect{0, 8, 64, 8}, BandOffset{}),
            -203);
  EXPECT_EQ(rig.stage->WriteBand(BandRect{0, 0, 64, 8}, BandBitmap{0, 0, pixels.data()}, nullptr,
                                 BandRect{0, 0, 64, 8}, BandOffset{}),
            -203);
}

}  // namespace
}  // namespace chromel
