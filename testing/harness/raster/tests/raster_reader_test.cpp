// The raster reader on streams written by hand from the command table.
#include <gtest/gtest.h>

#include <algorithm>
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

// The incremental reader fed in pieces of every size from 1 byte to the whole
// payload: the same rows, dots and counts as one read.
TEST(RasterReader, PiecesReadAsTheWhole) {
  const std::vector<uint8_t> stream = Hex(
      "1B 28 52 08 00 00 52 45 4D 4F 54 45 31 50 4D 02 00 00 00 1B 00 00 00 "
      "1B 28 44 04 00 40 38 28 14 1B 28 76 04 00 05 00 00 00 1B 28 24 04 00 10 00 00 00 "
      "1B 69 02 00 01 01 00 02 00 80 01 0D 1B 69 04 01 02 02 00 01 00 FF 40 0C "
      "1B 28 76 02 00 01 00 1B 69 00 00 01 01 00 01 00 01 0D 1B 5C 02 00 1B 69 12 01 02 03 00 02 00 02 C0 00 03 FE FF");
  raster::ReaderSetup setup;
  std::vector<raster::RasterPage> whole;
  ASSERT_TRUE(raster::ReadRaster(stream.data(), stream.size(), setup, whole));
  struct Collect : raster::RowListener {
    std::vector<std::vector<Dot>> pages{1};
    void Row(const raster::RasterRow& row) override {
      raster::ForEachDot(row, [&](int32_t x, int code) { pages.back().emplace_back(row.plane, row.line, x, code); });
    }
    void PageOut() override { pages.emplace_back(); }
  };
  for (size_t piece = 1; piece <= stream.size(); ++piece) {
    SCOPED_TRACE(piece);
    Collect collect;
    raster::RasterReader reader(setup, collect);
    for (size_t at = 0; at < stream.size(); at += piece) {
      ASSERT_TRUE(reader.Feed(stream.data() + at, std::min(piece, stream.size() - at))) << reader.error();
    }
    ASSERT_TRUE(reader.Finish()) << reader.error();
    ASSERT_EQ(reader.pages().size(), whole.size());
    for (size_t p = 0; p < whole.size(); ++p) {
      EXPECT_EQ(collect.pages[p], whole[p].dots);
      EXPECT_EQ(reader.pages()[p].headers, whole[p].headers);
      EXPECT_EQ(reader.pages()[p].advances, whole[p].advances);
      EXPECT_EQ(reader.pages()[p].rowBytes, whole[p].rowBytes);
      EXPECT_EQ(reader.pages()[p].dots, whole[p].dots.size());
      uint64_t byCode[4] = {};
      for (const Dot& d : whole[p].dots) ++byCode[std::get<3>(d)];
      for (int code = 1; code < 4; ++code) EXPECT_EQ(reader.pages()[p].dotsByCode[code], byCode[code]) << code;
    }
  }
  // A command cut off by the end of the payload shows only at Finish.
  struct Nothing : raster::RowListener {
    void Row(const raster::RasterRow&) override {}
  } nothing;
  raster::RasterReader reader(setup, nothing);
  EXPECT_TRUE(reader.Feed(stream.data(), 30));
  EXPECT_FALSE(reader.Finish());
  EXPECT_FALSE(reader.error().empty());
}

// The picture keeps the page's shape: square pixels, each taking as many
// dots across as the print mode has more dots per inch across than down, and
// no side above the limit.
TEST(RasterPreview, ScaleKeepsThePageShape) {
  struct Row {
    int32_t width, lines, maxSide, dpiAcross, dpiDown, across, down;
  };
  const Row rows[] = {
      {17280, 25920, 4000, 720, 720, 7, 7},  // a poster
      {4000, 10, 4000, 720, 720, 1, 1},
      {4001, 10, 4000, 720, 720, 2, 2},
      {2880, 954, 4000, 1440, 720, 2, 1},   // narrow dots: two across a pixel
      {5760, 954, 4000, 2880, 720, 4, 1},
      {34560, 25920, 4000, 1440, 720, 14, 7},  // narrow dots on a poster
      {720, 1440, 4000, 720, 1440, 1, 2},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::to_string(r.width) + " x " + std::to_string(r.lines) + " at " + std::to_string(r.dpiAcross) +
                 " x " + std::to_string(r.dpiDown));
    const raster::PreviewScale s = raster::ChoosePreviewScale(r.width, r.lines, r.maxSide, r.dpiAcross, r.dpiDown);
    EXPECT_EQ(s.across, r.across);
    EXPECT_EQ(s.down, r.down);
  }
}

// Two dots side by side at 1440 x 720 make one pixel: a pair of large dots
// looks like one large dot, one of the pair alone is lighter.
TEST(RasterPreview, NarrowDotsShareAPixel) {
  raster::PreviewPainter wide(0, 1, 1, {1, 1});
  raster::PreviewPainter narrow(0, 1, 4, {2, 1});
  wide.Dot(0, 0, 0, 3, 2);
  narrow.Dot(0, 0, 0, 3, 2);
  narrow.Dot(0, 0, 1, 3, 2);
  narrow.Dot(0, 0, 3, 3, 2);
  const std::vector<uint8_t> a = wide.Ppm();
  const std::vector<uint8_t> b = narrow.Ppm();
  const std::string header = "P6\n2 1\n255\n";
  ASSERT_EQ(b.size(), header.size() + 2 * 3);
  EXPECT_EQ(std::string(b.begin(), b.begin() + static_cast<long>(header.size())), header);
  const uint8_t dark = a[std::string("P6\n1 1\n255\n").size()];
  EXPECT_NEAR(b[header.size()], dark, 1);
  EXPECT_GT(b[header.size() + 3], dark);
  EXPECT_LT(b[header.size() + 3], 255);
}

// A large page drawn smaller: each picture pixel takes its cells' share, so
// a pixel whose cells all hold the same dot looks like that dot, and one
// with half its cells empty is lighter, but not white.
TEST(RasterPreview, ScaledDown) {
  raster::PreviewPainter full(0, 4, 4, {1, 1});
  raster::PreviewPainter half(0, 4, 4, {2, 2});
  for (int32_t line = 0; line < 4; ++line) {
    for (int32_t x = 0; x < 4; ++x) {
      full.Dot(0, line, x, 3, 2);
      if (x < 2 || line < 2 || (x + line) % 2 == 0) half.Dot(0, line, x, 3, 2);
    }
  }
  half.Dot(0, 9, 0, 3, 2);  // beyond the page: counted, not drawn
  EXPECT_EQ(half.outside(), 1u);
  const std::vector<uint8_t> a = full.Ppm();
  const std::vector<uint8_t> b = half.Ppm();
  const std::string header = "P6\n2 2\n255\n";
  ASSERT_EQ(b.size(), header.size() + 2 * 2 * 3);
  EXPECT_EQ(std::string(b.begin(), b.begin() + static_cast<long>(header.size())), header);
  const uint8_t* px = b.data() + header.size();
  const uint8_t dark = a[std::string("P6\n4 4\n255\n").size()];
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(px[i * 3], dark, 1) << "every cell of pixel " << i << " inked";
  EXPECT_GT(px[3 * 3], dark) << "half the cells inked";
  EXPECT_LT(px[3 * 3], 255);
  raster::PreviewPainter sparse(0, 4, 4, {2, 2});
  sparse.Dot(0, 0, 0, 3, 2);
  sparse.Dot(0, 3, 3, 3, 2);
  const std::vector<uint8_t> c = sparse.Ppm();
  const uint8_t* cp = c.data() + header.size();
  EXPECT_GT(cp[0], dark) << "one cell of four inked is lighter";
  EXPECT_LT(cp[0], 255);
  EXPECT_EQ(cp[3], 255) << "a pixel without dots stays white";
}

// A picture pixel of several cells shows the light they give back on
// average, as the page seen from afar: a dot on one cell of two lets half
// of the paper's light through beside it, (dot + paper) / 2, for one-bit
// and two-bit dots alike and with two planes; pages of 1440 dots across
// (two cells a pixel) then look as dark as the same ink at 720.
TEST(RasterPreview, APixelAveragesTheLightOfItsCells) {
  struct Case {
    const char* name;
    int bits;
    std::vector<int> planes;  // planes whose large (or one-bit) dot lies on cell 0
  };
  const Case cases[] = {{"one bit, black", 1, {0}}, {"two bits, black", 2, {0}}, {"two bits, cyan and yellow", 2, {1, 3}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    raster::PreviewPainter one(0, 1, 1, {1, 1});
    raster::PreviewPainter pair(0, 1, 2, {2, 1});
    for (int plane : c.planes) {
      one.Dot(plane, 0, 0, c.bits == 1 ? 1 : 3, c.bits);
      pair.Dot(plane, 0, 0, c.bits == 1 ? 1 : 3, c.bits);
    }
    const size_t header = std::string("P6\n1 1\n255\n").size();
    const std::vector<uint8_t> a = one.Ppm();
    const std::vector<uint8_t> b = pair.Ppm();
    ASSERT_EQ(b.size(), header + 3);
    for (int ch = 0; ch < 3; ++ch) EXPECT_NEAR(b[header + ch], (a[header + ch] + 255) / 2.0, 1.0) << "channel " << ch;
  }
}

}  // namespace
