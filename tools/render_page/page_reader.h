// How the main job reads its stream back: the raster reader's setup for a
// print mode, so that the page picture puts each plane's rows where the
// head prints them.
#pragma once

#include "testing/harness/raster/raster_reader.h"
#include "tools/render_page/print_mode.h"

namespace render_page {

// The mode's resolution and, in the modes that print with the head's plane
// offsets, the lines each plane's nozzles stand behind the first plane's:
// a row the stream sends for a lagging plane lands that many lines further
// down the paper than the same pass's rows of the first plane. Those modes'
// pass tables start the page's first passes above it: the page's first line
// lies their top override below the first paper position, and the reader
// counts lines from there, so that the page picture's top is the page's.
raster::ReaderSetup PageReaderSetup(const PrintMode& mode);

}  // namespace render_page
