/*
 * Checks the steps that prepare a band's pixels: grey conversion, rotation, and mirroring on a
 * private copy. Small bands with distinct pixel values make each expected byte traceable, and the
 * page and clip rectangles are checked along with the pixels where a step moves them. Clips count
 * from the band's own first line, while page rectangles count from the page's.
 */
#include "render/backend/tagged/band_preparation.h"

#include <gtest/gtest.h>

#include <vector>

namespace chromel {
namespace {

// The three pure colours give 76 + 150 + 28 = 254, yet white must give 255, so adding up
// separately rounded channels would not pass. One step down in the first channel already takes
// white to 254.
TEST(BandPreparation, GreyValues) {
  struct Row {
    uint8_t a, b, c, grey;
  } rows[] = {{255, 255, 255, 255}, {0, 0, 0, 0}, {100, 100, 100, 100}, {254, 255, 255, 254},
              {255, 0, 0, 76},      {0, 255, 0, 150}, {0, 0, 255, 28}, {1, 0, 0, 0}};
  for (const Row& row : rows) {
    SCOPED_TRACE(std::to_string(row.a) + "," + std::to_string(row.b) + "," + std::to_string(row.c));
    EXPECT_EQ(GreyOf(row.a, row.b, row.c), row.grey);
  }
}

TEST(BandPreparation, GreyLinesArePaddedToEightWithWhite) {
  // A page 1 pixel wide: 4 bytes per caller line, 8 per grey line, in the
  // stage's buffer; the caller's bytes stay as they are.
  std::vector<uint8_t> pixels = {100, 100, 100, 7, 0, 0, 0, 9, 255, 255, 255, 0};
  // The fourth byte of each pixel (7, 9, 0) must not reach the grey value, and this copy shows
  // that the input is left alone.
  const std::vector<uint8_t> before = pixels;
  WorkingBand in;
  in.pixels = pixels.data();
  in.size = pixels.size();
  in.lineLength = 4;
  in.pixelSize = 4;
  in.page = BandRect{0, 0, 1, 3};
  in.clip = in.page;
  GrowBuffer buffer;
  WorkingBand out;
  ASSERT_TRUE(GreyBand(in, buffer, out));
  EXPECT_EQ(out.lineLength, 8);
  EXPECT_EQ(out.pixelSize, 1);
  EXPECT_EQ(std::vector<uint8_t>(out.pixels, out.pixels + 24),
            (std::vector<uint8_t>{100, 255, 255, 255, 255, 255, 255, 255, 0,   255, 255, 255,
                                  255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255}));
  EXPECT_EQ(pixels, before);
}

TEST(BandPreparation, RotationTurnsColumnsIntoLines) {
  // 3 lines of 4 one-byte pixels, value 10 x line + column.
  std::vector<uint8_t> pixels;
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x) pixels.push_back(static_cast<uint8_t>(10 * y + x));
  WorkingBand in;
  in.pixels = pixels.data();
  in.size = pixels.size();
  in.lineLength = 4;
  in.pixelSize = 1;
  in.page = BandRect{0, 0, 4, 3};
  in.clip = BandRect{1, 0, 3, 3};
  GrowBuffer buffer;
  WorkingBand out;
  ASSERT_TRUE(RotateBand(in, buffer, out));
  EXPECT_EQ(out.lineLength, 3);
  EXPECT_EQ(out.page.left, 0);
  EXPECT_EQ(out.page.top, 0);
  EXPECT_EQ(out.page.right, 3);
  EXPECT_EQ(out.page.bottom, 4);
  EXPECT_EQ(out.clip.left, 0);
  EXPECT_EQ(out.clip.top, 1);
  EXPECT_EQ(out.clip.right, 3);
  EXPECT_EQ(out.clip.bottom, 3);
  // Line x is column x read upwards; columns outside the clip stay white.
  EXPECT_EQ(std::vector<uint8_t>(out.pixels, out.pixels + 12),
            (std::vector<uint8_t>{255, 255, 255, 21, 11, 1, 22, 12, 2, 255, 255, 255}));
}

TEST(BandPreparation, RotationOfALowerBandStaysInItsBuffer) {
  std::vector<uint8_t> pixels(2 * 4, 5);
  WorkingBand in;
  in.pixels = pixels.data();
  in.size = pixels.size();
  in.lineLength = 4;
  in.pixelSize = 1;
  in.page = BandRect{0, 100, 4, 102};
  in.clip = BandRect{0, 0, 4, 2};
  GrowBuffer buffer;
  WorkingBand out;
  ASSERT_TRUE(RotateBand(in, buffer, out));
  EXPECT_EQ(out.size, 8u);
  EXPECT_EQ(std::vector<uint8_t>(out.pixels, out.pixels + 8), std::vector<uint8_t>(8, 5));
}

TEST(BandPreparation, MirrorsWorkOnTheStagesCopy) {
  std::vector<uint8_t> pixels = {1, 2, 3, 4, 5, 6};  // 2 lines of 3
  const std::vector<uint8_t> before = pixels;
  WorkingBand band;
  band.pixels = pixels.data();
  band.size = pixels.size();
  band.lineLength = 3;
  band.pixelSize = 1;
  band.page = BandRect{0, 10, 3, 12};
  band.clip = BandRect{0, 0, 1, 1};
  GrowBuffer copy;
  // From here the band points at the copy, which the two in-place steps below change.
  ASSERT_TRUE(OwnPixels(band, copy));
  MirrorColumns(band);
  EXPECT_EQ(std::vector<uint8_t>(band.pixels, band.pixels + 6), (std::vector<uint8_t>{3, 2, 1, 6, 5, 4}));
  // Clip columns 0 to 1 of a 3-pixel line become 3 - 1 = 2 to 3 - 0 = 3.
  EXPECT_EQ(band.clip.left, 2);
  EXPECT_EQ(band.clip.right, 3);
  FlipLines(band, 100);
  EXPECT_EQ(std::vector<uint8_t>(band.pixels, band.pixels + 6), (std::vector<uint8_t>{6, 5, 4, 3, 2, 1}));
  EXPECT_EQ(band.page.top, 88);
  EXPECT_EQ(band.page.bottom, 90);
  EXPECT_EQ(band.clip.top, 1);
  EXPECT_EQ(band.clip.bottom, 2);
  EXPECT_EQ(pixels, before);
}

}  // namespace
}  // namespace chromel
