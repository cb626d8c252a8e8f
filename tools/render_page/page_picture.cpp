#include "tools/render_page/page_picture.h"

namespace render_page {
namespace {

// Lines the picture may take above and below the page for dots the stream
// places there, at least: rounded up to whole picture rows so that the
// page's first line starts one.
constexpr int32_t kMarginLines = 256;

raster::PreviewPainter PainterFor(int32_t dotsWide, int32_t dotLines, int32_t resX, int32_t resY, int32_t maxSide) {
  const raster::PreviewScale scale = raster::ChoosePreviewScale(dotsWide, dotLines, maxSide, resX, resY);
  const int32_t margin = (kMarginLines + scale.down - 1) / scale.down * scale.down;
  return raster::PreviewPainter(-margin, dotLines + 2 * margin, dotsWide, scale);
}

}  // namespace

PagePicture::PagePicture(int32_t dotsWide, int32_t dotLines, int32_t resX, int32_t resY, int32_t maxSide)
    : dotLines_(dotLines), painter_(PainterFor(dotsWide, dotLines, resX, resY, maxSide)) {}

}  // namespace render_page
