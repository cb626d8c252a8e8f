// The raster reader on streams written by hand from the command table.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "testing/harness/raster/preview.h"
#include "testing/harness/raster/raster_reader.h"
#include "testing/harness/stream/hex.h"

namespace {

using raster::Dot;

using chromel::testing::Hex;

TEST(RasterReader, DotsOfTwoPages) {
  const std::vector<uint8_t> stream = Hex(
      "1B 40 "                                        // reset
      "1B 28 52 08 00 00 52 45 4D 4F 54 45 31 "       // remote mode
      "50 4D 02 00 00 00 1B 00 00 00 "                // PM, end of remote mode
      "1B 28 44 04 00 40 38 28 14 "                   // rows 2 lines apart at 720, step 1 at 720
      "1B 28 76 04 00 05 00 00 00 "                   // paper 5
      "1B 28 24 04 00 10 00 00 00 "                   // x 16
      "1B 69 02 00 01 01 00 02 00 80 01 "             // plane 1, raw, 1 bit, 1 byte, 2 rows
      "0D "
      "1B 69 04 01 02 02 00 01 00 FF 40 "             // plane 3, packed: 2 x 40, two bits
      "0C "                                           // page out
      "1B 28 76 02 00 01 00 1B 69 00 00 01 01 00 01 00 01 0D");
  raster::ReaderSetup setup;
  std::vector<raster::RasterPage> pages;
  std::string error;
  ASSERT_TRUE(raster::ReadRaster(stream.data(), stream.size(), setup, pages, &error)) << error;
  ASSERT_EQ(pages.size(), 2u);
  const std::set<Dot> first(pages[0].dots.begin(), pages[0].dots.end());
  const std::set<Dot> expected = {{1, 5, 16, 1}, {1, 7, 23, 1}, {3, 5, 0, 1}, {3, 5, 4, 1}};
  EXPECT_EQ(first, expected);
  EXPECT_EQ(pages[0].headers, 2);
  EXPECT_EQ(pages[0].advances, 1);
  ASSERT_EQ(pages[1].dots.size(), 1u);
  EXPECT_EQ(pages[1].dots[0], Dot(0, 1, 7, 1));
}

TEST(RasterReader, OffsetsTopAndCutCommands) {
  raster::ReaderSetup setup;
  setup.top = 3;
  setup.planeOffsets[2] = 2;
  const std::vector<uint8_t> stream = Hex("1B 69 01 00 01 01 00 01 00 01");
  std::vector<raster::RasterPage> pages;
  ASSERT_TRUE(raster::ReadRaster(stream.data(), stream.size(), setup, pages));
  ASSERT_EQ(pages[0].dots.size(), 1u);
  EXPECT_EQ(pages[0].dots[0], Dot(2, -1, 7, 1));
  const char* bad[] = {
      "1B 69 01 00 01 02 00 01 00 01",  // a row shorter than its header
      "1B 69 01 01 01 04 00 01 00 FD",  // a packed row cut off
      "1B 69 01 01 01 02 00 01 00 02 01 02 03",  // a packed row longer than its header
      "1B 28 76 04 00 01",              // a command cut off
      "1B 69 05 00 01 01 00 01 00 01",  // no such colour code
  };
  for (const char* text : bad) {
    SCOPED_TRACE(text);
    const std::vector<uint8_t> b = Hex(text);
    std::string error;
    EXPECT_FALSE(raster::ReadRaster(b.data(), b.size(), setup, pages, &error));
    EXPECT_FALSE(error.empty());
  }
}

TEST(RasterPreview, ADotPerPixel) {
  raster::RasterPage page;
  page.dots = {{0, 10, 2, 3}, {3, 11, 0, 1}};
  const std::vector<uint8_t> ppm = raster::PreviewPpm(page);
  const std::string header = "P6\n3 2\n255\n";
  ASSERT_EQ(ppm.size(), header.size() + 3 * 2 * 3);
  EXPECT_EQ(std::string(ppm.begin(), ppm.begin() + static_cast<long>(header.size())), header);
  const uint8_t* px = ppm.data() + header.size();
  EXPECT_LT(px[2 * 3], 64) << "a large black dot is dark";
  EXPECT_EQ(px[0], 255) << "paper stays white";
  EXPECT_GT(px[(3 + 0) * 3 + 0], px[(3 + 0) * 3 + 2]) << "yellow takes blue";
  raster::RasterPage empty;
  EXPECT_EQ(raster::PreviewPpm(empty).size(), std::string("P6\n1 1\n255\n").size() + 3);
}

// A dot darkens its pixel by the share of a full dot's ink its size holds:
// with two bits a medium black dot (the house model's half level) shows
// mid-grey, not black, and a one-bit dot is as dark as a large one.
TEST(RasterPreview, DotSizesDarkenByTheirShareOfInk) {
  struct Case {
    int32_t bits, code;
    int low, high;  // the pixel's red value
  };
  const Case cases[] = {{2, 1, 180, 210}, {2, 2, 130, 160}, {2, 3, 20, 30}, {1, 1, 20, 30}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.bits) + " bits, code " + std::to_string(c.code));
    raster::RasterPage page;
    page.bitsPerDot = c.bits;
    page.dots = {{0, 0, 0, c.code}};
    const std::vector<uint8_t> ppm = raster::PreviewPpm(page);
    const int red = ppm[ppm.size() - 3];
    EXPECT_GE(red, c.low);
    EXPECT_LE(red, c.high);
  }
}

}  // namespace
