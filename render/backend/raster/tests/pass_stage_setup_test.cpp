/*
 * Checks how PassModeValuesOf narrows the print-mode values to the ones the pass stage needs: flag
 * numbers become booleans, bit 0 is picked out of mode word 3, and plain numbers are carried over.
 */
#include "render/backend/raster/pass_stage_setup.h"

#include <gtest/gtest.h>

namespace chromel {
namespace {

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

  // Bits 1 to 30 are set and bit 0 is clear, so a test for a non-zero word would fail here.
  values.modeWord3 = 0x7FFFFFFE;
  EXPECT_FALSE(PassModeValuesOf(values).modeWord3Bit0);
}

}  // namespace
}  // namespace chromel
