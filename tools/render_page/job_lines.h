// The summary's lines about the job itself (as opposed to the stream's):
// the size the page prints at and the bands it went in.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "tools/render_page/print_mode.h"

namespace render_page {

// "2.0 x 1.3 inches (50.8 x 33.7 mm), 360 pixels an inch, each 2 x 2 dots"
// for a 720 x 477 image in a 720 x 720 dpi mode.
std::string FormatPrintedSize(int32_t width, int32_t height, const PrintMode& mode);

// "8 of 64 image lines each, the last of 29" (the last only when it is
// shorter).
std::string FormatBands(size_t bands, int32_t bandLines, int32_t height);

}  // namespace render_page
