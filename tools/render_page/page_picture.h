// The page picture: the raster read back from the stream drawn over the
// whole page the job printed on, margins included, so that it shows where on
// the paper the print lands.
//
// The page is the paper the job gives the back end: the image's size, in
// the print mode's dots its width across and its length down (the stream's
// page format repeats it: a page of that length with its top margin at 0).
// Its top is where the page's first line lies on the paper: the raster
// reader counts the stream's paper advances from the first paper position,
// less the lines by which the mode's passes start above the page
// (PageReaderSetup), so the white above the first print is the advance the
// stream makes before it. Nothing is drawn that the stream does not print:
// where no dot falls the picture is paper white (an all-white image gives a
// white page), and dots the stream places above or below the page widen the
// picture to take them in, up to a margin beyond which they are only
// counted.
#pragma once

#include <cstdint>
#include <vector>

#include "testing/harness/raster/preview.h"
#include "testing/harness/raster/raster_reader.h"

namespace render_page {

class PagePicture {
 public:
  // A page `dotsWide` dots wide and `dotLines` lines long printed at
  // `resX` x `resY` dpi, drawn scaled down to at most `maxSide` pixels
  // each way (square pixels).
  PagePicture(int32_t dotsWide, int32_t dotLines, int32_t resX, int32_t resY, int32_t maxSide);

  // Where the reader's rows go.
  raster::RowListener& rows() { return painter_; }
  // The picture as P6 bytes.
  std::vector<uint8_t> Ppm() const { return painter_.PagePpm(dotLines_); }
  raster::PreviewScale scale() const { return painter_.scale(); }
  // Dots beyond the page's width or the margin around it (not drawn).
  uint64_t outside() const { return painter_.outside(); }

 private:
  int32_t dotLines_;
  raster::PreviewPainter painter_;
};

}  // namespace render_page
