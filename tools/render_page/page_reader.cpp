/*
 * Builds the raster reader's setup from a print mode: resolution and dot depth for every mode,
 * per-plane line offsets and the top override only where the mode sets planeOffsets; otherwise
 * those two keep ReaderSetup's defaults.
 */
#include "tools/render_page/page_reader.h"

#include <array>

#include "testing/fixtures/house_data/house_data.h"

namespace render_page {

raster::ReaderSetup PageReaderSetup(const PrintMode& mode) {
  raster::ReaderSetup setup;
  setup.resX = static_cast<uint16_t>(mode.outputResX);
  setup.resY = static_cast<uint16_t>(mode.outputResY);
  setup.bitsPerDot = 2;
  if (mode.planeOffsets) {
    const std::array<int32_t, 8> lines = house_data::HousePlaneOffsetLines(mode.outputResY);
    for (size_t plane = 0; plane < lines.size(); ++plane) setup.planeOffsets[plane] = lines[plane];
    setup.top = house_data::HouseTopOverrideLines(mode.outputResX, mode.outputResY);
  }
  return setup;
}

}  // namespace render_page
