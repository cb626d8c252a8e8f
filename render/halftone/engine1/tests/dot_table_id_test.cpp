// A mode without a dot-table id (ratio code 4 has no default, and no
// explicit id): the engine still initialises, with the chain reading the
// same resource again for its matrix, so its tables can be exported; only
// its bands are refused.
#include <gtest/gtest.h>

#include "render/halftone/engine1/tests/engine_world.h"

namespace dithra {
namespace {

using dithra_test::EngineWorld;
using dithra_test::kNoId;

TEST(DotTableId, ARatioFourModeInitialisesAndExportsButPrintsNoBand) {
  for (uint32_t bits : {1u, 2u}) {
    SCOPED_TRACE(bits);
    EngineWorld world(8, bits);  // the export needs 8 bytes per node
    world.config.resX = 2160;
    world.config.resY = 720;
    world.record().dotTableIds[0] = kNoId;
    ASSERT_EQ(world.Create(), kOk);
    world.nextId = world.firstId;
    ASSERT_EQ(world.Step1(), kOk);
    EXPECT_EQ(world.nextId, 600);  // the chain loads the HT-id resource again
    ASSERT_EQ(world.Step2(), kOk);
    EXPECT_EQ(world.nextId, -1);
    EXPECT_EQ(world.work().ratioCode, 4u);

    uint32_t size = 0;
    EXPECT_NE(BuildHtDataBlock(world.engine(), &size), nullptr);
    EXPECT_GT(size, 0u);

    uint8_t in[64] = {}, out[256] = {};
    uint8_t* lines[2] = {in, in};
    uint8_t* outs[2] = {out, out};
    EXPECT_EQ(HtEngine1Band(*world.engine(), BandArgs{lines, outs, 16, 0, 8, 0, 2, 0, 0, 0}), kBadArgument);
  }
}

}  // namespace
}  // namespace dithra
