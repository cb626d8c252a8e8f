// The page picture shows the whole page the image covers, margins
// included, drawn from the rows the stream's raster commands place.
#include "tools/render_page/page_picture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace render_page {
namespace {

// A picture's size and its pixels' red samples.
struct Picture {
  int32_t width = 0;
  int32_t height = 0;
  std::vector<uint8_t> rgb;

  explicit Picture(const std::vector<uint8_t>& ppm) {
    const std::string text(ppm.begin(), ppm.end());
    size_t at = 0;
    EXPECT_EQ(std::sscanf(text.c_str(), "P6\n%d %d\n255\n%zn", &width, &height, &at), 2);
    rgb.assign(ppm.begin() + static_cast<std::ptrdiff_t>(at), ppm.end());
    EXPECT_EQ(rgb.size(), static_cast<size_t>(width) * static_cast<size_t>(height) * 3);
  }
  int Red(int32_t x, int32_t y) const { return rgb[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 3]; }
};

// Full black dots over lines [first, first + count) and dots [x, x + 4 x bytes).
void Black(PagePicture& picture, int32_t first, int32_t count, int32_t x, size_t bytes) {
  const std::vector<uint8_t> data(bytes, 0xFF);
  for (int32_t line = first; line < first + count; ++line) {
    raster::RasterRow row;
    row.plane = 0;
    row.line = line;
    row.x = x;
    row.bitsPerDot = 2;
    row.data = data.data();
    row.bytes = data.size();
    picture.rows().Row(row);
  }
}

// A 200 x 300 white image with a black square of 100 x 100 in its middle,
// at 720 x 720 dpi: a page of 400 x 600 dots, the square's dots on lines
// 200 to 399 and across 100 to 299. The picture is the whole page with the
// square in its middle, white above, below and beside it.
TEST(PagePicture, ShowsTheWholePageWithItsMargins) {
  PagePicture picture(400, 600, 720, 720, 4000);
  Black(picture, 200, 200, 100, 50);
  const Picture page(picture.Ppm());
  ASSERT_EQ(page.width, 400);
  ASSERT_EQ(page.height, 600);
  struct Row {
    const char* name;
    int32_t x, y;
    bool dark;
  } rows[] = {
      {"top left corner", 0, 0, false},         {"above the square", 200, 199, false},
      {"the square's top", 200, 200, true},     {"the middle", 200, 300, true},
      {"the square's bottom", 200, 399, true},  {"below the square", 200, 400, false},
      {"bottom right corner", 399, 599, false}, {"right of the square", 300, 300, false},
      {"left of the square", 99, 300, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(page.Red(row.x, row.y) < 128, row.dark);
  }
  EXPECT_EQ(picture.outside(), 0u);
}

// Nothing printed: a white page of the page's size.
TEST(PagePicture, AnEmptyPageIsWhite) {
  PagePicture picture(400, 600, 720, 720, 4000);
  const Picture page(picture.Ppm());
  ASSERT_EQ(page.width, 400);
  ASSERT_EQ(page.height, 600);
  EXPECT_EQ(page.rgb, std::vector<uint8_t>(page.rgb.size(), 255));
}

// Dots the stream places below the page (a lagging plane's last rows) widen
// the picture to take them in; none is left out.
TEST(PagePicture, DotsBelowThePageWidenIt) {
  PagePicture picture(40, 60, 720, 720, 4000);
  Black(picture, 58, 4, 0, 10);
  const Picture page(picture.Ppm());
  ASSERT_EQ(page.width, 40);
  ASSERT_EQ(page.height, 62);
  EXPECT_LT(page.Red(0, 61), 128);
  EXPECT_EQ(picture.outside(), 0u);
}

// Scaled down (a page of 9000 lines is drawn 1:3), the page's first line
// starts a picture row: a print on lines 0 to 2 fills the first row, and
// the next is white.
TEST(PagePicture, ScaledDownThePageStartsARow) {
  PagePicture picture(300, 9000, 720, 720, 4000);
  ASSERT_EQ(picture.scale().down, 3);
  Black(picture, 0, 3, 0, 75);
  const Picture page(picture.Ppm());
  ASSERT_EQ(page.width, 100);
  ASSERT_EQ(page.height, 3000);
  EXPECT_LT(page.Red(50, 0), 128);
  EXPECT_EQ(page.Red(50, 1), 255);
}

}  // namespace
}  // namespace render_page
