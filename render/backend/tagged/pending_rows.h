// The lines a band writer holds back until they fill a whole 8-line block
// row. Lines are kept in page columns at a fixed internal stride, so bands
// of different line lengths (caller's rows, converted grey rows, rotated
// rows, white rows) can share one block row: column c of every held line is
// page column c. The stride grows (keeping the held lines) when a band
// reaches further right than any before; pixels no band gave stay white.
#pragma once

#include <cstdint>

#include "render/backend/output/global_block.h"
#include "render/backend/tagged/band_image.h"

namespace chromel {

class PendingRows {
 public:
  static constexpr int32_t kRowLines = 8;

  // Lines held now, 0 to 8.
  int32_t count() const { return count_; }
  bool empty() const { return count_ == 0; }
  // Where the held block row goes (its first line at place().j).
  ImagePlace& place() { return place_; }
  const ImagePlace& place() const { return place_; }

  // Starts a new block row; the lines come by Append.
  void Start(const ImagePlace& place, int32_t pixelSize);
  // Adds a white line.
  bool AppendWhite();
  // Adds a line of `width` pixels starting at `pixels`, whose first pixel is
  // page column `pageColumn`; the held row widens to take it in. False when
  // the row is full or the buffer cannot grow.
  bool Append(const uint8_t* pixels, int32_t width, int32_t pageColumn);
  // The held lines as a band of `lines` lines over the held columns.
  JpegBand Band(int32_t lines) const;
  uint32_t stride() const { return stride_; }
  void Clear() { count_ = 0; }

 private:
  bool Reserve(int64_t columnsEnd);
  uint8_t* Line(int32_t i) const { return static_cast<uint8_t*>(block_.get()) + static_cast<size_t>(i) * stride_; }

  GlobalBlock block_;
  uint32_t stride_ = 0;
  int32_t pixelSize_ = 1;
  int32_t count_ = 0;
  int32_t left_ = 0;   // held pixel span, page columns
  int32_t right_ = 0;
  ImagePlace place_{};
};

}  // namespace chromel
