// The built-in chart: its size, and a pixel of each of its areas.
#include <gtest/gtest.h>

#include <array>

#include "tools/render_page/test_chart.h"

namespace render_page {
namespace {

// The caller must pass an RGB image and a point inside it, as the step is three bytes a pixel and
// nothing is checked here. The samples become int so that a failure prints numbers, not
// characters.
std::array<int, 3> At(const PageImage& image, int32_t x, int32_t y) {
  const uint8_t* p = image.Line(y) + x * 3;
  return {p[0], p[1], p[2]};
}

TEST(TestChartTest, AreasHoldWhatTheChartPromises) {
  const PageImage chart = TestChart();
  // Size and channels are asserted first because At reads the pixels by them.
  ASSERT_EQ(chart.width, kChartWidth);
  ASSERT_EQ(chart.height, kChartHeight);
  ASSERT_EQ(chart.channels, 3);
  ASSERT_EQ(chart.pixels.size(), size_t{kChartWidth} * kChartHeight * 3);
  struct Row {
    const char* name;
    int32_t x, y;
    // Several points lie on an area's edge, so a shift by one pixel shows. The ramp at 240 of 479
    // is 127.8 of 255, and 127 is expected, rounded down.
    std::array<int, 3> rgb;
  } rows[] = {
      {"white bar", 30, 60, {255, 255, 255}},   {"yellow bar", 90, 0, {255, 255, 0}},
      {"cyan bar", 179, 119, {0, 255, 255}},    {"red bar", 300, 60, {255, 0, 0}},
      {"black bar", 479, 60, {0, 0, 0}},        {"ramp starts black", 0, 150, {0, 0, 0}},
      {"ramp ends white", 479, 199, {255, 255, 255}},
      {"ramp halfway", 240, 160, {127, 127, 127}},
      {"horizontal line", 100, 200, {0, 0, 0}}, {"between horizontal lines", 100, 201, {255, 255, 255}},
      {"vertical line", 160, 300, {0, 0, 0}},   {"between vertical lines", 161, 300, {255, 255, 255}},
      {"top of the T", 324, 210, {0, 0, 0}},    {"beside the T's stem", 325, 211, {255, 255, 255}},
      {"stem of the T", 326, 216, {0, 0, 0}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(At(chart, row.x, row.y), row.rgb);
  }
}

}  // namespace
}  // namespace render_page
