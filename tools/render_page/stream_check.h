// The printer stream checked as chromel writes it, piece by piece: the
// packet framing, the printer commands of its payload (counted by kind) and,
// when asked, the raster commands read back into rows for a listener (the
// page picture) with the dots counted page by page. Nothing but the command
// in hand is kept, so a page of any length is checked in bounded memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "testing/harness/raster/raster_reader.h"
#include "testing/harness/stream/command_splitter.h"
#include "testing/harness/stream/packet_stream.h"
#include "tools/render_page/stream_summary.h"

namespace render_page {

class StreamCheck final : private stream::PacketListener {
 public:
  // Without a row listener the raster commands are only counted as commands.
  explicit StreamCheck(raster::RowListener* rows = nullptr, const raster::ReaderSetup& setup = {});

  void Feed(const uint8_t* data, size_t size);
  // The summary, once the stream has ended. A broken framing is reported
  // before broken commands.
  StreamSummary Finish();

  // The raster pages read back, and why not all of them (empty when they
  // read back whole); meaningful after Finish.
  const std::vector<raster::PageTally>& rasterPages() const { return raster_.pages(); }
  const std::string& rasterError() const { return rasterError_; }

 private:
  void Payload(const uint8_t* data, size_t size, uint16_t openMarker) override;
  void GroupEnd(size_t packets, uint16_t openMarker) override;
  void Marker(uint16_t code) override;
  void TakeCommands();

  struct NoRows final : raster::RowListener {
    void Row(const raster::RasterRow&) override {}
  };

  NoRows noRows_;
  bool readRaster_;
  StreamSummary summary_;
  stream::PacketReader packets_;
  stream::CommandReader commands_;
  raster::RasterReader raster_;
  bool framingBroken_ = false;
  bool commandsBroken_ = false;
  bool rasterBroken_ = false;
  std::string rasterError_;
};

}  // namespace render_page
