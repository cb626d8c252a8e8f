/*
 * Checks that MakeBandGeometry takes each value from the right place: the ink count from the
 * settings, the rest from the description.
 */
#include "render/backend/geometry/job_geometry.h"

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
  // Non-zero but without the wide-image bit, so testing flags2 as a whole would wrongly pick 300.
  d.flags2 = 1u << 31;
  return d;
}

TEST(JobGeometryTest, GeometryOfTheJob) {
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

  // Adding this one bit switches the width from 100 to 300.
  desc.flags2 |= kFlags2WideImage;
  EXPECT_EQ(MakeBandGeometry(desc, values, true)->width(), 300);
}

}  // namespace
}  // namespace chromel
