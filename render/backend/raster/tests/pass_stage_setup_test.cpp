#include "render/backend/raster/pass_stage_setup.h"

#include <gtest/gtest.h>

namespace chromel {
namespace {

JobDesc Desc() {
  JobDesc d{};
  d.version = 11;
  d.imageResX = 360;
  d.imageResY = 360;
  d.outputResX = 720;
  d.outputResY = 1440;
  d.imageWidth = 100;
  d.wideImageWidth = 300;
  d.originX = 4;
  d.bitsPerDot = 2;
  d.flags2 = 1u << 31;
  return d;
}

TEST(PassStageSetupTest, GeometryOfTheJob) {
  PrintModeValues values;
  values.inkSet = 6;
  JobDesc desc = Desc();
  auto g = MakeBandGeometry(desc, values, false);
  EXPECT_EQ(g->inkCount(), 6);
  EXPECT_EQ(g->bitsPerDot(), 2);
  EXPECT_EQ(g->originX(), 4);
  EXPECT_EQ(g->width(), 100);
  EXPECT_EQ(g->linePairs(), 2);
  EXPECT_EQ(g->verticalMultiple(), 4);
  EXPECT_EQ(g->buffer(), nullptr);

  desc.flags2 |= kFlags2WideImage;
  EXPECT_EQ(MakeBandGeometry(desc, values, true)->width(), 300);
}

TEST(PassStageSetupTest, PassModeValues) {
  PrintModeValues values;
  values.modeFlag60 = 1;
  values.modeWord1Bit11 = 1;
  values.modeWord3 = 0x01000001;
  values.value10001 = 7;
  values.value10005Set = 1;
  values.value11018Set = 1;
  values.value11022Set = 0;
  values.horizontalBaseFactor = 3;
  values.leadInLength = 12;
  PassModeValues mode = PassModeValuesOf(values);
  EXPECT_TRUE(mode.modeFlag60);
  EXPECT_TRUE(mode.modeWord1Bit11);
  EXPECT_TRUE(mode.modeWord3Bit0);
  EXPECT_EQ(mode.value10001, 7);
  EXPECT_TRUE(mode.value10005Set);
  EXPECT_TRUE(mode.value11018Set);
  EXPECT_FALSE(mode.value11022Set);
  EXPECT_EQ(mode.horizontalBaseFactor, 3);
  EXPECT_EQ(mode.leadIn, 12);

  values.modeWord3 = 0x7FFFFFFE;
  EXPECT_FALSE(PassModeValuesOf(values).modeWord3Bit0);
}

}  // namespace
}  // namespace chromel
