// Turning a caller's band into the pixels the band writer encodes:
// rotation by 90 degrees, grey conversion of four-byte pixels and the two
// mirrors. Each step writes into a buffer of the stage's own; the caller's
// pixels are only read, and never beyond the band's lines.
#pragma once

#include <cstdint>

#include "render/backend/output/global_block.h"
#include "render/backend/records/page_records.h"

namespace chromel {

// A block that is reused while it is large enough and replaced (zero-filled)
// when not.
class GrowBuffer {
 public:
  // Null when the block cannot be had.
  uint8_t* Ensure(uint64_t size);
  void Release() {
    block_.reset();
    size_ = 0;
  }
  uint64_t size() const { return size_; }

 private:
  GlobalBlock block_;
  uint64_t size_ = 0;
};

// Pixels with their rectangles: `page` the band's place on the page (its
// height is the band's line count), `clip` the part to print, relative to
// the band.
struct WorkingBand {
  const uint8_t* pixels = nullptr;
  uint64_t size = 0;  // bytes readable from `pixels`
  int32_t lineLength = 0;
  int32_t pixelSize = 1;
  BandRect page{};
  BandRect clip{};
  bool own = false;  // the pixels are in one of the stage's buffers
};

// Turns the band by 90 degrees: output line x holds source column x, read
// upwards from the clip's last line and placed from column (band height -
// clip bottom). The working page becomes lines page.left..page.right and
// columns 0..band height; untouched pixels are white.
bool RotateBand(const WorkingBand& in, GrowBuffer& buffer, WorkingBand& out);

// Four-byte pixels to one grey byte each (0 and 255 kept exactly, else
// 30 %, 59 % and 11 % of the first three bytes, each truncated), each line
// padded with white to a multiple of 8 pixels.
bool GreyBand(const WorkingBand& in, GrowBuffer& buffer, WorkingBand& out);

// The grey value of one pixel's first three bytes.
uint8_t GreyOf(uint8_t a, uint8_t b, uint8_t c);

// Copies the band's lines into `buffer` when they are not there yet, so the
// mirrors may change them.
bool OwnPixels(WorkingBand& band, GrowBuffer& buffer);

// Left for right within the page width, and the clip with it.
void MirrorColumns(WorkingBand& band);
// Top for bottom within the band's lines; the band moves to the mirrored
// place on a page of `pageHeight` lines.
void FlipLines(WorkingBand& band, int32_t pageHeight);

}  // namespace chromel
