// The summary's lines about the job: the printed size from the image's pixels
// and the mode's dots, and the bands the page went in.
#include "tools/render_page/job_lines.h"

#include <gtest/gtest.h>

namespace {

TEST(JobLines, PrintedSizeFromPixelsAndTheModesDots) {
  struct Row {
    const char* mode;
    int32_t width, height;
    const char* expected;
  };
  const Row rows[] = {
      {"plain-band", 720, 477, "2.0 x 1.3 inches (50.8 x 33.7 mm), 360 pixels an inch, each 2 x 2 dots"},
      {"plane-offsets", 720, 477, "2.0 x 1.3 inches (50.8 x 33.7 mm), 360 pixels an inch, each 1 x 1 dots"},
      {"split-2", 8640, 12960, "24.0 x 36.0 inches (609.6 x 914.4 mm), 360 pixels an inch, each 4 x 2 dots"},
      {"grey-8-2880", 70, 46, "0.2 x 0.1 inches (4.9 x 3.2 mm), 360 pixels an inch, each 8 x 2 dots"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.mode);
    const render_page::PrintMode* mode = render_page::FindPrintMode(row.mode);
    ASSERT_NE(mode, nullptr);
    EXPECT_EQ(render_page::FormatPrintedSize(row.width, row.height, *mode), row.expected);
  }
}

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

}  // namespace
