// The summary's lines about the job: the printed size from the image's pixels
// and the mode's dots, and the bands the page went in.
#include "tools/render_page/job_lines.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Sizes are pixels / 360 inches, whatever the mode's dots: 477 / 360 = 1.325 inches, shown as 1.3,
// and 33.7 mm. The mode changes only the dots named for each pixel.
TEST(JobLines, PrintedSizeFromPixelsAndTheModesDots) {
  struct Row {
    const char* mode;
    int32_t width, height;
    const char* expected;
  };
  // Both sides share the decimals the smaller one needs: 10 / 360 = 0.028 inches would show as 0.0
  // with one decimal, so 720 x 10 pixels reads 2.00 x 0.03.
  const Row rows[] = {
      {"plain-band", 720, 477, "2.0 x 1.3 inches (50.8 x 33.7 mm), 360 pixels an inch, each 2 x 2 dots"},
      {"plane-offsets", 720, 477, "2.0 x 1.3 inches (50.8 x 33.7 mm), 360 pixels an inch, each one dot"},
      {"split-2", 8640, 12960, "24.0 x 36.0 inches (609.6 x 914.4 mm), 360 pixels an inch, each 4 x 2 dots"},
      {"grey-8-2880", 70, 46, "0.2 x 0.1 inches (4.9 x 3.2 mm), 360 pixels an inch, each 8 x 2 dots"},
      // Small pages take the decimals that show them as more than nothing.
      {"plain-band", 1, 1, "0.003 x 0.003 inches (0.1 x 0.1 mm), 360 pixels an inch, each 2 x 2 dots"},
      {"plane-offsets", 1, 1, "0.003 x 0.003 inches (0.1 x 0.1 mm), 360 pixels an inch, each one dot"},
      {"plain-band", 720, 10, "2.00 x 0.03 inches (50.8 x 0.7 mm), 360 pixels an inch, each 2 x 2 dots"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.mode) + " " + std::to_string(row.width) + " x " + std::to_string(row.height));
    const render_page::PrintMode* mode = render_page::FindPrintMode(row.mode);
    // A fatal check, because the next line dereferences the mode; an unknown name ends the test
    // here.
    ASSERT_NE(mode, nullptr);
    EXPECT_EQ(render_page::FormatPrintedSize(row.width, row.height, *mode), row.expected);
  }
}

// The last band holds what the full ones leave: 7949 - 124 x 64 = 13 lines. It is named only when
// shorter than the rest, and a single short band gives its own height instead of 64.
TEST(JobLines, BandsSayTheirLines) {
  struct Row {
    size_t bands;
    int32_t height;
    const char* expected;
  };
  const Row rows[] = {
      {125, 7949, "125 of 64 image lines each, the last of 13"},
      {8, 477, "8 of 64 image lines each, the last of 29"},
      {2, 128, "2 of 64 image lines each"},
      {1, 64, "1 of 64 image lines each"},
      {1, 46, "1 of 46 image lines"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.expected);
    EXPECT_EQ(render_page::FormatBands(row.bands, 64, row.height), row.expected);
  }
}

// Small pages are counted in pixels and get no rate. For the large one, 720 x 477 = 343440 pixels
// in 0.3 s gives 1.1 Mpx/s.
TEST(JobLines, TimeSaysWhatItCovers) {
  const char* covers =
      " (the job through chromel: image read, rendered, stream written, checked and read back into the picture; not "
      "the program's start or the picture's file)";
  struct Row {
    int32_t width, height;
    double seconds;
    // A std::string, not a pointer as in the other tables: the rows are joined at run time, and a
    // pointer into such a temporary would dangle.
    std::string expected;
  };
  const Row rows[] = {
      {720, 477, 0.3, "0.3 Mpx in 0.30 s, 1.1 Mpx/s" + std::string(covers)},
      {200, 300, 0.17, "60000 pixels in 0.17 s" + std::string(covers)},
      {1, 1, 0.01, "1 pixel in 0.01 s" + std::string(covers)},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.expected);
    EXPECT_EQ(render_page::FormatTime(row.width, row.height, row.seconds), row.expected);
  }
}

// Counts of one take the singular, and zero takes the plural.
TEST(JobLines, PassesCountedInWords) {
  raster::PageTally one;
  one.advances = 1;
  one.headers = 1;
  one.dots = 1;
  // Index 3 counts the large dots, index 1 the small ones; each tally's codes add up to its dots,
  // as in 10 + 39990 = 40000.
  one.dotsByCode[3] = 1;
  raster::PageTally many;
  many.advances = 4;
  many.headers = 4;
  many.dots = 40000;
  many.dotsByCode[1] = 10;
  many.dotsByCode[3] = 39990;
  // All seven dots have code 1, and the expected line leaves out the size breakdown instead of
  // calling them small.
  raster::PageTally oneBit;
  oneBit.headers = 2;
  oneBit.dots = 7;
  oneBit.dotsByCode[1] = 7;
  struct Row {
    const char* name;
    raster::PageTally page;
    const char* expected;
  };
  const Row rows[] = {
      {"one of each", one, "page 1, 1 paper advance, 1 raster header, 1 dot (0 small, 0 medium, 1 large)"},
      {"many", many, "page 1, 4 paper advances, 4 raster headers, 40000 dots (10 small, 0 medium, 39990 large)"},
      {"one-bit dots have no sizes", oneBit, "page 1, 0 paper advances, 2 raster headers, 7 dots"},
      {"nothing printed", raster::PageTally{}, "page 1, 0 paper advances, 0 raster headers, 0 dots"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(render_page::FormatPasses(row.page), row.expected);
  }
}

}  // namespace
