/*
 * Feeds stream bytes to a packet reader, which calls back with payload, and passes that payload to
 * a command reader and, when rows are wanted, a raster reader. Each reader is no longer fed after
 * its first failure, while the total byte count goes on. Finish must come last, since it ends the
 * readers and settles the verdict.
 */
#include "tools/render_page/stream_check.h"

namespace render_page {
namespace {

// The page-end pair opens with this marker.
constexpr uint16_t kPageEndOpen = 3;

}  // namespace

// noRows_ is declared before raster_, so the fallback listener exists when raster_ is bound to it.
StreamCheck::StreamCheck(raster::RowListener* rows, const raster::ReaderSetup& setup)
    : readRaster_(rows != nullptr), packets_(*this), raster_(setup, rows ? *rows : noRows_) {}

void StreamCheck::Feed(const uint8_t* data, size_t size) {
  summary_.bytes += size;
  if (!framingBroken_ && !packets_.Feed(data, size)) framingBroken_ = true;
}

void StreamCheck::Payload(const uint8_t* data, size_t size, uint16_t) {
  summary_.payloadBytes += size;
  if (!commandsBroken_) {
    if (!commands_.Feed(data, size)) commandsBroken_ = true;
    // Runs after a failed feed too, so commands already split off still count.
    TakeCommands();
  }
  if (readRaster_ && !rasterBroken_ && !raster_.Feed(data, size)) rasterBroken_ = true;
}

void StreamCheck::GroupEnd(size_t packets, uint16_t) { summary_.packets += packets; }

void StreamCheck::Marker(uint16_t code) {
  ++summary_.markers;
  if (code == kPageEndOpen) ++summary_.pages;
}

void StreamCheck::TakeCommands() {
  for (const stream::Command& command : commands_.commands()) ++summary_.commands[CommandKind(command.text)];
  commands_.commands().clear();
}

StreamSummary StreamCheck::Finish() {
  if (!framingBroken_ && !packets_.Finish()) framingBroken_ = true;
  if (!commandsBroken_) {
    if (!commands_.Finish()) commandsBroken_ = true;
    TakeCommands();
  }
  if (readRaster_ && !rasterBroken_ && !raster_.Finish()) rasterBroken_ = true;
  // A raster failure stays out of the summary: clean can be true while rasterError_ is set.
  if (rasterBroken_) rasterError_ = raster_.error();
  StreamSummary summary = summary_;
  if (framingBroken_) {
    summary.error = "the framing does not read back: " + packets_.error();
  } else if (commandsBroken_) {
    summary.error = "the commands do not read back: " + commands_.error();
  } else {
    summary.clean = true;
  }
  return summary;
}

}  // namespace render_page
