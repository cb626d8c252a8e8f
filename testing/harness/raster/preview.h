// A picture of a printed page: each dot darkens its pixel by its ink (chosen
// by the plane's colour code) and the share of a full dot's ink its size
// holds, over white paper. With two-bit dots a small dot holds a quarter and
// a medium one half, as in the house data's dot-size model (small dots alone
// cover the area at a quarter of the level scale, medium ones at half); a
// one-bit dot is a full dot. Written as a binary PPM; tools turn it into PNG
// with ImageMagick.
#pragma once

#include <cstdint>
#include <vector>

#include "testing/harness/raster/raster_reader.h"

namespace raster {

// How many dot positions across and how many lines one picture pixel takes.
struct PreviewScale {
  int32_t across = 1;
  int32_t down = 1;
};

// The picture drawn as the rows are read, so that no dot is kept: the page's
// lines [firstLine, firstLine + lines) and dots [0, width) land in a picture
// `scale.across` times narrower and `scale.down` times shorter. A picture
// pixel shows the light its across x down cells give back on average, as an
// eye sees them from afar: each plane's ink covers the pixel by the mean of
// its cells' shares, and the planes' inks darken that in turn (the planes'
// dots taken as falling independently of each other); at 1 x 1 a pixel is a
// dot position, darkened by each of its dots. A dot on a cell in half the
// cells lets (1 + its light) / 2 through, not the square root of its light:
// dots are not spread thinner over a pixel, they sit beside paper.
class PreviewPainter : public RowListener {
 public:
  PreviewPainter(int32_t firstLine, int32_t lines, int32_t width, PreviewScale scale = {});

  void Row(const RasterRow& row) override;
  void Dot(int plane, int32_t line, int32_t x, int code, int bitsPerDot);

  // The picture as P6 bytes, cut to the lines and dots that carry dots (at
  // least 1 x 1).
  std::vector<uint8_t> Ppm() const;
  // The picture of a whole page as P6 bytes: its lines [0, pageLines) and
  // every dot position across, white where nothing printed, and beyond them
  // the lines that carry dots above or below the page (within the lines
  // given to the painter). Page line 0 starts a picture row when firstLine
  // is a multiple of scale.down.
  std::vector<uint8_t> PagePpm(int32_t pageLines) const;
  PreviewScale scale() const { return scale_; }
  // Dots that fell outside the page given (not drawn).
  uint64_t outside() const { return outside_; }

 private:
  // Picture rows [top, bottom] and columns [0, right] as P6 bytes.
  std::vector<uint8_t> Picture(int32_t top, int32_t bottom, int32_t right) const;
  // The picture row of a line of the page, within the picture.
  int32_t RowOf(int32_t line) const;

  int32_t firstLine_;
  int32_t lines_;
  int32_t width_;
  PreviewScale scale_;
  int32_t columns_;  // picture pixels a line
  int32_t cells_;    // dot positions a picture pixel takes
  // Per picture pixel and plane, the ink its cells hold, in quarters of a
  // full dot (a one-bit dot or a two-bit large dot is 4).
  std::vector<uint16_t> quarters_;
  bool any_ = false;
  int32_t minLine_ = 0;
  int32_t maxLine_ = 0;
  int32_t maxX_ = 0;
  uint64_t outside_ = 0;
};

// The smallest scale that brings the picture of a page `width` dots wide and
// `lines` lines long, printed at `dpiAcross` x `dpiDown`, to at most `maxSide`
// pixels each way with square pixels: a page printed with narrow dots (1440 x
// 720) takes twice the dots across a pixel as lines down, so the picture
// keeps the page's shape.
PreviewScale ChoosePreviewScale(int32_t width, int32_t lines, int32_t maxSide, int32_t dpiAcross = 1,
                                int32_t dpiDown = 1);

// The page's dots as P6 bytes, one pixel per dot position, cut to the lines
// and dots that carry dots (at least 1 x 1).
std::vector<uint8_t> PreviewPpm(const RasterPage& page);

}  // namespace raster
