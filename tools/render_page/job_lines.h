// The summary's lines about the job itself (as opposed to the stream's):
// the size the page prints at, the bands it went in, the time they took and
// the passes read back from the stream.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "testing/harness/raster/raster_reader.h"
#include "tools/render_page/print_mode.h"

namespace render_page {

// "2.0 x 1.3 inches (50.8 x 33.7 mm), 360 pixels an inch, each 2 x 2 dots"
// for a 720 x 477 image in a 720 x 720 dpi mode; a page under a tenth of an
// inch (or of a millimetre) takes the decimals that show it as more than 0,
// and a pixel of one dot is "each one dot".
std::string FormatPrintedSize(int32_t width, int32_t height, const PrintMode& mode);

// "8 of 64 image lines each, the last of 29" (the last only when it is
// shorter).
std::string FormatBands(size_t bands, int32_t bandLines, int32_t height);

// The "time:" line: the page's pixels, the seconds and the rate, and what
// the seconds cover (a page under 0.1 Mpx in pixels, without a rate: its
// time is mostly the job's start).
std::string FormatTime(int32_t width, int32_t height, double seconds);

// "page 1, 4 paper advances, 4 raster headers, 40000 dots (...)": what the
// page's raster commands held, read back.
std::string FormatPasses(const raster::PageTally& page);

}  // namespace render_page
