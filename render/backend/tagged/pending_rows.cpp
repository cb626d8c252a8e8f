/*
 * Gathers up to 8 lines in one white-filled buffer addressed by page column. Start sets the
 * origin, both append methods let Reserve widen the buffer before they write, and Band points into
 * that buffer without copying. A band is therefore valid only until the buffer grows or Start
 * changes the pixel size.
 */
#include "render/backend/tagged/pending_rows.h"

#include <algorithm>
#include <cstring>

namespace chromel {
namespace {

// No image is wider than the encoder's 65535 columns.
constexpr int64_t kMostColumns = 65535;

}  // namespace

void PendingRows::Start(const ImagePlace& place, int32_t pixelSize) {
  if (pixelSize != pixelSize_) {
    // Lines of another pixel size cannot be read at the new one.
    block_.reset();
    stride_ = 0;
    pixelSize_ = pixelSize;
  }
  place_ = place;
  count_ = 0;
  // Equal edges mark an empty span, which tells Append to set the span from its line instead of
  // widening it.
  left_ = place.x;
  right_ = place.x;
}

bool PendingRows::Reserve(int64_t columnsEnd) {
  if (columnsEnd > kMostColumns) return false;
  const int64_t needed = columnsEnd * pixelSize_;
  if (needed <= static_cast<int64_t>(stride_) && block_) return true;
  // At least one byte per line, so a row with no columns yet still gets a block.
  const uint32_t stride = static_cast<uint32_t>(std::max<int64_t>(needed, 1));
  GlobalBlock grown(static_cast<size_t>(stride) * kRowLines);
  if (!grown) return false;
  auto* bytes = static_cast<uint8_t*>(grown.get());
  std::memset(bytes, kWhiteSample, static_cast<size_t>(stride) * kRowLines);
  for (int32_t i = 0; i < count_; ++i) std::memcpy(bytes + static_cast<size_t>(i) * stride, Line(i), stride_);
  block_ = std::move(grown);
  stride_ = stride;
  return true;
}

bool PendingRows::AppendWhite() {
  if (count_ >= kRowLines || !Reserve(right_)) return false;
  std::memset(Line(count_), kWhiteSample, stride_);
  ++count_;
  return true;
}

bool PendingRows::Append(const uint8_t* pixels, int32_t width, int32_t pageColumn) {
  if (count_ >= kRowLines || pageColumn < 0 || width < 0) return false;
  const int64_t end = static_cast<int64_t>(pageColumn) + width;
  if (!Reserve(std::max<int64_t>(end, right_))) return false;
  // Taken only after Reserve, which may have moved the lines to another block.
  uint8_t* out = Line(count_);
  std::memset(out, kWhiteSample, stride_);
  std::memcpy(out + static_cast<size_t>(pageColumn) * pixelSize_, pixels, static_cast<size_t>(width) * pixelSize_);
  if (right_ == left_) {
    left_ = pageColumn;
    right_ = static_cast<int32_t>(end);
  } else {
    left_ = std::min(left_, pageColumn);
    right_ = std::max(right_, static_cast<int32_t>(end));
  }
  ++count_;
  return true;
}

JpegBand PendingRows::Band(int32_t lines) const {
  JpegBand band;
  band.pixels = static_cast<const uint8_t*>(block_.get());
  band.size = stride_ * static_cast<uint32_t>(kRowLines);
  band.left = left_;
  band.top = 0;
  band.right = right_;
  band.bottom = lines;
  return band;
}

}  // namespace chromel
