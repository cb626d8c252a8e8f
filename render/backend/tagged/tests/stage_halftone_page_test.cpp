/*
 * Checks that StageHalftonePage sets up a halftone library, passes its handle on and closes it
 * again. A fake library gives out handle 42 and records the calls, and a table entry made by the
 * fixture supplies a six-byte block. The fixture fills one set of page parameters, which serves
 * the page itself, a CompressedImageStage built over it, and the conversion to stage settings. The
 * parameters hold the addresses of the fixture's library and geometry, so pages must not outlive
 * the fixture.
 */
#include "render/backend/tagged/stage_halftone_page.h"

#include <gtest/gtest.h>

#include <vector>

#include "render/backend/geometry/band_geometry.h"
#include "render/backend/tagged/tests/band_writer_rig.h"

namespace chromel {
namespace {

// Each call succeeds by returning 0, so the tests see which calls are made and with which handle,
// not any halftoning.
class CountingLibrary : public HalftoneLibrary {
 public:
  uint32_t Init(uint64_t* handle, uint32_t, const InitParams* params) override {
    ++inits;
    lastConfig = *params->config;
    *handle = 42;
    return 0;
  }
  uint32_t End(uint64_t handle) override {
    ends.push_back(handle);
    return 0;
  }
  uint32_t Halftone(uint64_t, uint8_t**, uint8_t**, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t,
                    uint32_t, uint64_t) override {
    ++halftones;
    return 0;
  }
  int32_t PageEnd(uint64_t handle) override {
    pageEnds.push_back(handle);
    return 0;
  }
  bool HasDutyEntry() const override { return false; }

  int inits = 0;
  int halftones = 0;
  HtConfig lastConfig{};
  std::vector<uint64_t> ends;
  std::vector<uint64_t> pageEnds;
};

class StageHalftonePageTest : public ::testing::Test {
 protected:
  StageHalftonePageTest() : geometry(4, 2, 0, 64, Resolution{360, 360}, Resolution{720, 720}, 2, false) {
    params.colourType = 0;
    params.colourMode = 1;
    params.imageWidth = 64;
    params.imageLength = 100;
    params.geometry = &geometry;
    params.halftone = &library;
    params.page.version = 4;
    params.page.intent = 2;
    params.page.halftoneMode = 3;
    params.value11030 = 9;
    params.imageResX = 360;
    params.imageResY = 720;
    params.outputResX = 720;
    params.outputResY = 720;
  }

  // The returned function captures this fixture. It notes the handle it was asked with and gives
  // the address of block itself, which lets a test compare pointers to see that the table is
  // passed on as it is.
  StageHalftonePage::TableEntry Tables() {
    return [this](uint64_t handle, uint32_t* size) -> const void* {
      askedHandle = handle;
      *size = static_cast<uint32_t>(block.size());
      return block.data();
    };
  }

  CountingLibrary library;
  BandGeometry geometry;
  HalftonePageParams params;
  std::vector<uint8_t> block{9, 8, 7, 6, 5, 4};
  uint64_t askedHandle = 0;
};

// The inner scope destroys the page before the last check, since End is expected from its
// destruction and not from FinishPage. FinishPage returns the library's own result, 0, and reaches
// it with handle 42.
TEST_F(StageHalftonePageTest, SetsTheLibraryUpAndHandsOnItsTables) {
  {
    StageHalftonePage page(params, Tables());
    EXPECT_EQ(library.inits, 1);
    EXPECT_EQ(page.handle(), 42u);
    uint32_t size = 0;
    EXPECT_EQ(page.TableBlock(&size), block.data());
    EXPECT_EQ(size, 6u);
    EXPECT_EQ(askedHandle, 42u);
    EXPECT_EQ(page.FinishPage(), 0);
    EXPECT_EQ(library.pageEnds, (std::vector<uint64_t>{42}));
    EXPECT_EQ(library.halftones, 0);
  }
  EXPECT_EQ(library.ends, (std::vector<uint64_t>{42}));
}

TEST_F(StageHalftonePageTest, WithoutTheTableEntryThereIsNoBlock) {
  StageHalftonePage page(params, nullptr);
  // Starts at a value other than 0 so that the check shows TableBlock writing the size even when
  // it has no block.
  uint32_t size = 77;
  EXPECT_EQ(page.TableBlock(&size), nullptr);
  EXPECT_EQ(size, 0u);
}

// No method of the stage is called, so both commands come from its construction. The first carries
// the library's block as data, and S of the second is 9, taken from value11030.
TEST_F(StageHalftonePageTest, AStageOverItSendsTheLibrarysTables) {
  tagged_test::BandWriterRig rig;
  CompressedImageStage stage(CompressedSettingsFrom(params), std::make_unique<StageHalftonePage>(params, Tables()),
                             rig.out.output, rig.set, rig.bands);
  const std::vector<stream::TaggedItem> items = rig.Items();
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0].command.name, "slut");
  EXPECT_EQ(items[0].command.data, block);
  EXPECT_EQ(items[1].command.Field('F'), 0u);  // halftone mode 3, value 12000 not 4
  EXPECT_EQ(items[1].command.Field('S'), 9u);
}

TEST_F(StageHalftonePageTest, SettingsFromThePageParameters) {
  // The parameters hold these switches as integers and the settings hold them as booleans;
  // reverseLines arrives under the name flip.
  params.mirror = 1;
  params.reverseLines = 1;
  params.gapFill = 1;
  params.page.rotate = 5;
  const CompressedStageSettings s = CompressedSettingsFrom(params);
  EXPECT_EQ(s.colourType, 0);
  EXPECT_EQ(s.colourMode, 1);
  EXPECT_EQ(s.pageWidth, 64);
  EXPECT_EQ(s.pageHeight, 100);
  EXPECT_TRUE(s.mirror);
  EXPECT_TRUE(s.flip);
  EXPECT_TRUE(s.gapFill);
  EXPECT_EQ(s.lineWidth, geometry.width());
  EXPECT_EQ(s.evenFirstColumn, geometry.ratioCode() == -1);
  // The fixture never sets this value, so -1 is what an untouched parameter gives.
  EXPECT_EQ(s.value12000, -1);
  EXPECT_EQ(s.value11030, 9);
  EXPECT_EQ(s.halftoneMode, 3);
  EXPECT_EQ(s.rotate, 5);
  EXPECT_EQ(s.imageResX, 360);
  EXPECT_EQ(s.imageResY, 720);
}

}  // namespace
}  // namespace chromel
