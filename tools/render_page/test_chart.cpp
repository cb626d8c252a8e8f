/*
 * Draws a fixed RGB picture in memory: colour bars on top, a grey ramp under them, then line
 * patterns and small text on white. TestChart sizes and whitens the pixel buffer first, because
 * Canvas keeps only a reference to the image and writes straight into its pixels. All drawing ends
 * in Canvas::Set, which drops whatever falls outside the image.
 */
#include "tools/render_page/test_chart.h"

#include <cstring>

namespace render_page {
namespace {

struct Rgb {
  uint8_t r, g, b;
};

const Rgb kBars[8] = {{255, 255, 255}, {255, 255, 0}, {0, 255, 255}, {0, 255, 0},
                      {255, 0, 255},   {255, 0, 0},   {0, 0, 255},   {0, 0, 0}};

// 5 x 7 dot glyphs, one byte per row, bit 4 the leftmost dot.
struct Glyph {
  char c;
  uint8_t rows[7];
};
// A row's low five bits are its dots: in 'T', 0x1F sets all five columns and 0x04 only the middle
// one.
const Glyph kGlyphs[] = {
    {'0', {0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E}}, {'1', {0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E}},
    {'2', {0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F}}, {'3', {0x1F, 0x02, 0x04, 0x02, 0x01, 0x11, 0x0E}},
    {'4', {0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02}}, {'5', {0x1F, 0x10, 0x1E, 0x01, 0x01, 0x11, 0x0E}},
    {'6', {0x06, 0x08, 0x10, 0x1E, 0x11, 0x11, 0x0E}}, {'7', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08}},
    {'8', {0x0E, 0x11, 0x11, 0x0E, 0x11, 0x11, 0x0E}}, {'9', {0x0E, 0x11, 0x11, 0x0F, 0x01, 0x02, 0x0C}},
    {'A', {0x0E, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}}, {'C', {0x0E, 0x11, 0x10, 0x10, 0x10, 0x11, 0x0E}},
    {'E', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x1F}}, {'H', {0x11, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}},
    {'R', {0x1E, 0x11, 0x11, 0x1E, 0x14, 0x12, 0x11}}, {'S', {0x0F, 0x10, 0x10, 0x0E, 0x01, 0x01, 0x1E}},
    {'T', {0x1F, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04}},
};

// Null for any character without a glyph, so lower case comes out as a gap.
const uint8_t* GlyphRows(char c) {
  for (const Glyph& g : kGlyphs) {
    if (g.c == c) return g.rows;
  }
  return nullptr;  // a space
}

class Canvas {
 public:
  explicit Canvas(PageImage& image) : image_(image) {}
  void Set(int32_t x, int32_t y, Rgb c) {
    if (x < 0 || y < 0 || x >= image_.width || y >= image_.height) return;
    // Three bytes per pixel are assumed, so the image must have three channels.
    uint8_t* p = image_.pixels.data() + static_cast<size_t>(y) * image_.stride() + static_cast<size_t>(x) * 3;
    p[0] = c.r;
    p[1] = c.g;
    p[2] = c.b;
  }
  // x1 and y1 are exclusive, so neighbouring areas can share an edge value.
  void Fill(int32_t x0, int32_t y0, int32_t x1, int32_t y1, Rgb c) {
    for (int32_t y = y0; y < y1; ++y) {
      for (int32_t x = x0; x < x1; ++x) Set(x, y, c);
    }
  }
  // Text with one pixel per dot and one column between letters.
  void Text(int32_t x, int32_t y, const char* text, Rgb c) {
    for (; *text; ++text, x += 6) {
      const uint8_t* rows = GlyphRows(*text);
      if (!rows) continue;
      for (int32_t row = 0; row < 7; ++row) {
        for (int32_t col = 0; col < 5; ++col) {
          if (rows[row] & (0x10 >> col)) Set(x + col, y + row, c);
        }
      }
    }
  }

 private:
  PageImage& image_;
};

}  // namespace

PageImage TestChart() {
  PageImage image;
  image.width = kChartWidth;
  image.height = kChartHeight;
  image.channels = 3;
  image.pixels.assign(image.stride() * static_cast<size_t>(image.height), 255);
  Canvas canvas(image);
  const Rgb black{0, 0, 0};

  for (int32_t bar = 0; bar < 8; ++bar) canvas.Fill(bar * 60, 0, bar * 60 + 60, 120, kBars[bar]);
  for (int32_t x = 0; x < kChartWidth; ++x) {
    // Dividing by the width less one makes the ramp run from 0 in the first column to exactly 255
    // in the last.
    const uint8_t v = static_cast<uint8_t>(x * 255 / (kChartWidth - 1));
    canvas.Fill(x, 120, x + 1, 200, Rgb{v, v, v});
  }
  for (int32_t y = 200; y < kChartHeight; y += 2) canvas.Fill(0, y, 160, y + 1, black);
  for (int32_t x = 160; x < 320; x += 2) canvas.Fill(x, 200, x + 1, kChartHeight, black);
  canvas.Text(324, 210, "TEST CHART", black);
  canvas.Text(324, 222, "0123456789", black);
  // Eleven rows per line leave four blank below the seven-row glyphs; the last line starts at 240
  // + 99 = 339.
  for (int32_t line = 0; line < 10; ++line) canvas.Text(324, 240 + line * 11, "SHARE THE CHART 13", black);
  return image;
}

}  // namespace render_page
