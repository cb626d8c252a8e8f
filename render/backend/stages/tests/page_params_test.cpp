/*
 * Checks how page stage parameters are derived from a job description, print mode values, the band
 * geometry and a page description. ComputeHeadPosition is called directly; the rest goes through
 * BuildPageStageParams, which gets its inputs through the pointers in PageParamSources. The table
 * tests copy the mode values for a row before setting flag bits, so one row's flags do not reach
 * the next.
 */
#include "render/backend/stages/page_params_builder.h"

#include <gtest/gtest.h>

#include <vector>

#include "render/backend/geometry/band_geometry.h"

namespace chromel {
namespace {

// sources points at members of this fixture, so a later change to values or desc reaches the next
// build without setting the pointers again.
struct ParamsTest : ::testing::Test {
  ParamsTest() : geometry(4, 1, 0, 800, {360, 360}, {720, 720}, 2, false) {
    desc.imageResY = 360;
    desc.paperWidth = 700;
    desc.paperLength = 1100;
    desc.wideImageWidth = 800;
    desc.wideImageLength = 1000;
    desc.imageWidth = 640;
    desc.imageLength = 900;
    values.marginV1 = 10;
    values.marginV2 = 20;
    values.marginH1 = 5;
    values.marginH2 = 6;
    sources.desc = &desc;
    sources.values = &values;
    sources.geometry = &geometry;
  }
  JobDesc desc{};
  PrintModeValues values;
  BandGeometry geometry;
  PageParamSources sources;
};

// Bit 16 fills all four values and gives code 15; bit 10 alone fills the first and third and gives
// code 3. Values not filled are -1, and with all margins 0 bit 16 has no effect. The area changes
// just the fourth value, from -244 to -2760.
TEST_F(ParamsTest, HeadPositions) {
  const JobAreaDesc area{0, 0, 0, 0, 300, 0, 0};
  struct Row {
    const char* name;
    bool bit10, bit16, withArea, noMargins;
    HeadPosition expected;
  } rows[] = {
      {"neither bit", false, false, false, false, {{-1, -1, -1, -1}, 0}},
      {"bit 16, lead-in 42 at 360 dpi", false, true, false, false, {{110, 104, 112, -244}, 15}},
      {"bit 16 with an area", false, true, true, false, {{110, 104, 112, -2760}, 15}},
      {"bit 10 only", true, false, false, false, {{110, -1, 112, -1}, 3}},
      {"bit 16 but no margins", false, true, false, true, {{-1, -1, -1, -1}, 0}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    PrintModeValues v = values;
    v.flags2[10] = row.bit10;
    v.flags2[16] = row.bit16;
    if (row.noMargins) v.marginV1 = v.marginV2 = v.marginH1 = v.marginH2 = 0;
    JobDesc d = desc;
    d.areaDesc = row.withArea ? &area : nullptr;
    const HeadPosition head = ComputeHeadPosition(d, v, geometry);
    EXPECT_EQ(std::vector<int32_t>(head.values, head.values + 4),
              std::vector<int32_t>(row.expected.values, row.expected.values + 4));
    EXPECT_EQ(head.code, row.expected.code);
  }
}

TEST_F(ParamsTest, DotKindsGapFillAndWeaveMode) {
  // The ninth tone value sits at index 9, behind a leading entry. Of the nine values this array
  // sets just the last, the other array all but the last, which shows that gap-fill depends on
  // that one.
  int32_t toneWithNinth[10] = {1, 0, 0, 0, 0, 0, 0, 0, 0, 5};
  int32_t toneWithoutNinth[10] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 0};
  // The dot kinds stay 1 and 0 unless flags1 bit 4 comes with separationFlags bit 1, mask 2. A
  // dots value of 1 does not qualify, and then flags2 bits 17 and 20 give no weave mode either.
  // Once both are there, flags1 bit 5 selects second kind 1 and bit 6 second kind 2, which also
  // turns on gap-fill.
  struct Row {
    const char* name;
    bool f1b4, f1b5, f1b6, f1b9;
    uint16_t dots;
    const int32_t* tone;
    bool f2b17, f2b20;
    int32_t dotKind0, dotKind1, gapFill, weaveMode;
  } rows[] = {
      {"plain", false, false, false, false, 0, nullptr, false, false, 1, 0, 0, 0},
      {"dot kinds, second 1", true, true, false, false, 2, nullptr, true, false, 0, 1, 0, 1},
      {"dot kinds, second 2 fills gaps", true, false, true, false, 2, nullptr, false, true, 0, 2, 1, 2},
      {"bit 4 without dot bit 1", true, true, false, false, 1, nullptr, true, true, 1, 0, 0, 0},
      {"tone settings with a ninth value fill gaps", false, false, false, false, 0, toneWithNinth, false, false, 1, 0,
       1, 0},
      {"unless flags1 bit 9", false, false, false, true, 0, toneWithNinth, false, false, 1, 0, 0, 0},
      {"a zero ninth value", false, false, false, false, 0, toneWithoutNinth, false, false, 1, 0, 0, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    PrintModeValues v = values;
    v.flags1[4] = row.f1b4;
    v.flags1[5] = row.f1b5;
    v.flags1[6] = row.f1b6;
    v.flags1[9] = row.f1b9;
    v.flags2[17] = row.f2b17;
    v.flags2[20] = row.f2b20;
    v.separationFlags = row.dots;
    PageParamSources s = sources;
    s.values = &v;
    PageDesc page{};
    page.version = 4;
    page.toneSettings = row.tone;
    const PageStageParams params = BuildPageStageParams(s, page);
    EXPECT_EQ(params.dotKind[0], row.dotKind0);
    EXPECT_EQ(params.dotKind[1], row.dotKind1);
    EXPECT_EQ(params.gapFill, row.gapFill);
    EXPECT_EQ(params.GapFill(), row.gapFill != 0);
    EXPECT_EQ(params.weaveMode, row.weaveMode);
  }
}

TEST_F(ParamsTest, ImageSizeAndTaggedPath) {
  PageDesc page{};
  page.version = 4;
  PageStageParams params = BuildPageStageParams(sources, page);
  EXPECT_EQ(params.imageWidth, 640);
  EXPECT_EQ(params.imageLength, 900);
  values.flags2[4] = 1;
  values.flags2[17] = 1;
  sources.tagged = true;
  params = BuildPageStageParams(sources, page);
  EXPECT_EQ(params.imageWidth, 800) << "the wide pair with flags2 bit 4";
  EXPECT_EQ(params.imageLength, 1000);
  EXPECT_EQ(params.weaveMode, 0) << "the tagged path never weaves";
  EXPECT_EQ(params.pass, nullptr);
}

}  // namespace
}  // namespace chromel
