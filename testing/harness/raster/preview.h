// A picture of a printed page: each dot of a RasterPage darkens its pixel by
// its ink (chosen by the plane's colour code) and the share of a full dot's
// ink its size holds, over white paper. With two-bit dots a small dot holds a
// quarter and a medium one half, as in the house data's dot-size model (small
// dots alone cover the area at a quarter of the level scale, medium ones at
// half); a one-bit dot is a full dot.
// Written as a binary PPM; tools turn it into PNG with ImageMagick.
#pragma once

#include <cstdint>
#include <vector>

#include "testing/harness/raster/raster_reader.h"

namespace raster {

// The page as P6 bytes, one pixel per dot position, cut to the lines and
// dots that carry dots (at least 1 x 1).
std::vector<uint8_t> PreviewPpm(const RasterPage& page);

}  // namespace raster
