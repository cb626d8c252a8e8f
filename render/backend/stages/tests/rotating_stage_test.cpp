/*
 * Exercises the stage that turns a band by a quarter, so that band columns become page lines.
 * StageFixture supplies the fakes, and the checks read the input lines the library recorded and
 * the calls the pass stage received. Lines go out in pairs, gaps between bands become skips, and
 * the band's x range, not its y range, decides where it falls along the page.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "render/backend/stages/tests/stage_fixture.h"

namespace fakes {
namespace {

using chromel::BandOffset;
using chromel::BandRect;

class RotatingStageTest : public StageFixture {
 protected:
  RotatingStageTest() { rotating = true; }

  // Takes the band's place first and the clip second, the reverse of WriteBand, which wants the
  // clip first. Both are BandRect, so a swap would compile.
  int32_t Write(chromel::HalftoneStage& stage, const Band& band, BandRect rect, BandRect clip) {
    return stage.WriteBand(clip, band.Bitmap(), nullptr, rect, BandOffset{0, 0, 0});
  }
  // The page line built from column `x`, lines `from` down to `to`, as the
  // stage hands it on (first `pixels` pixels): the library reads four bytes
  // a pixel, so each 3-byte pixel comes as (b0, b1, b2, 0).
  static std::vector<uint8_t> Column(const Band& band, int32_t x, int32_t from, int32_t to) {
    std::vector<uint8_t> bytes;
    // Both ends are included in either direction: 5 to 0 collects six pixels upwards, 0 to 5 six
    // downwards. The test for the last line comes before the step, so equal ends give one pixel.
    const int32_t step = from >= to ? 1 : -1;
    for (int32_t y = from;; y -= step) {
      const uint8_t* p = band.Pixel(x, y);
      bytes.insert(bytes.end(), {p[0], p[1], p[2], 0});
      if (y == to) break;
    }
    return bytes;
  }
};

TEST_F(RotatingStageTest, CasesOfTurnedBands) {
  struct Row {
    const char* name;
    int32_t mirror, reverse;
    BandRect rect;
    BandRect clip;
    const char* passText;
    uint32_t xStart, width;
    int32_t firstColumn, fromLine, toLine;  // the first call's first line
  } rows[] = {
      {"columns become lines", 0, 0, {0, 0, 8, 6}, {0, 0, 8, 6}, "W2@0 W2@2 W2@4 W2@6", 0, 6, 0, 5, 0},
      {"placed at bottom minus y1", 0, 0, {0, 10, 8, 16}, {0, 0, 8, 6}, "W2@0 W2@2 W2@4 W2@6", 10, 6, 0, 5, 0},
      {"lines beyond the image width are left out", 0, 0, {0, 30, 8, 36}, {0, 0, 8, 6}, "W2@0 W2@2 W2@4 W2@6", 30,
       2, 0, 5, 4},
      {"reverse starts at the right column", 0, 1, {0, 0, 8, 6}, {0, 0, 8, 6}, "W2@0 W2@2 W2@4 W2@6", 0, 6, 7, 5, 0},
      {"mirror flips the lines", 1, 0, {0, 0, 8, 6}, {0, 0, 8, 6}, "W2@0 W2@2 W2@4 W2@6", 0, 6, 0, 0, 5},
      {"clipped columns are skipped", 0, 0, {0, 0, 8, 6}, {4, 0, 8, 6}, "S2@0 S2@2 W2@4 W2@6", 0, 6, 4, 5, 0},
      {"a clip beyond the band is clamped", 0, 0, {0, 0, 8, 6}, {-3, -9, 99, 99}, "W2@0 W2@2 W2@4 W2@6", 0, 6, 0, 5, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    MakeGeometry();
    params.mirror = row.mirror;
    params.reverseLines = row.reverse;
    library.halftones.clear();
    pass.calls.clear();
    library.keepBytes = 4 * (std::abs(row.fromLine - row.toLine) + 1);
    auto stage = MakeStage();
    const Band band(8, 6, 3);
    const std::vector<uint8_t> before = band.bytes;
    ASSERT_EQ(Write(*stage, band, row.rect, row.clip), 0);
    EXPECT_EQ(pass.Text(), row.passText);
    ASSERT_FALSE(library.halftones.empty());
    EXPECT_EQ(library.halftones[0].xStart, row.xStart);
    EXPECT_EQ(library.halftones[0].width, row.width);
    EXPECT_EQ(library.halftones[0].in[0], Column(band, row.firstColumn, row.fromLine, row.toLine));
    EXPECT_EQ(band.bytes, before);
  }
}

TEST_F(RotatingStageTest, TurnedLinesEndWithAWhitePixel) {
  auto stage = MakeStage();
  library.keepBytes = 4 * 7;
  const Band band(2, 6, 3);
  ASSERT_EQ(Write(*stage, band, {0, 0, 2, 6}, {0, 0, 2, 6}), 0);
  ASSERT_EQ(library.halftones.size(), 1u);
  std::vector<uint8_t> expected = Column(band, 0, 5, 0);
  expected.insert(expected.end(), {0xFF, 0xFF, 0xFF, 0});
  EXPECT_EQ(library.halftones[0].in[0], expected);
}

TEST_F(RotatingStageTest, GapsRunAlongColumns) {
  auto stage = MakeStage();
  const Band band(4, 6, 3);
  ASSERT_EQ(Write(*stage, band, {0, 0, 4, 6}, {0, 0, 4, 6}), 0);
  ASSERT_EQ(Write(*stage, band, {7, 0, 11, 6}, {0, 0, 4, 6}), 0);
  ASSERT_EQ(Write(*stage, band, {9, 0, 13, 6}, {0, 0, 4, 6}), 0) << "a band that overlaps skips nothing";
  EXPECT_EQ(pass.Text(), "W2@0 W2@2 S3@4 W2@7 W2@9 W2@11 W2@13");
  EXPECT_EQ(stage->nextLine(), 13);
}

}  // namespace
}  // namespace fakes

namespace fakes {
namespace {

TEST_F(RotatingStageTest, PageLinesOfATurnedBandRunAlongItsColumns) {
  auto stage = MakeStage();
  const Band band(4, 6, 3);
  // Rows 34..40 lie beyond the image length 40 only as columns would; a
  // turned band is on the page while its columns are.
  EXPECT_EQ(Write(*stage, band, {0, 34, 4, 40}, {0, 0, 4, 6}), 0);
  EXPECT_EQ(Write(*stage, band, {41, 0, 45, 6}, {0, 0, 4, 6}), -203) << "columns beyond the image length";
}

}  // namespace
}  // namespace fakes
