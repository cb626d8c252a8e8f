/*
 * Carries bytes that do not fit a chunk into the next one, in stream order, and completes the last
 * byte; bits still in the accumulator cross chunk boundaries untouched.
 */
#include "render/backend/tagged/jpeg/jpeg_output.h"

#include <cstring>

#include "render/backend/tagged/jpeg/jpeg_error.h"

namespace chromel {

void JpegOutput::BeginChunk(uint8_t* buffer, uint32_t capacity) {
  chunk_ = buffer;
  capacity_ = capacity;
  const uint32_t moved = overflowFill_ < capacity ? overflowFill_ : capacity;
  if (moved) std::memcpy(chunk_, overflow_.data(), moved);
  overflowFill_ -= moved;
  if (overflowFill_) std::memmove(overflow_.data(), overflow_.data() + moved, overflowFill_);
  fill_ = moved;
}

void JpegOutput::PutOverflowByte(uint8_t byte) {
  if (overflowFill_ >= kOverflowBytes) throw JpegError(ERR::kOverflow);
  overflow_[overflowFill_++] = byte;
  if (overflowFill_ > overflowHighWater_) overflowHighWater_ = overflowFill_;
}

void JpegOutput::FlushBitsWithOnes() {
  FlushWholeBytes();
  if (pending_ == 0) return;
  // With 3 bits pending, five 1 bits follow; on a byte boundary the early return adds nothing.
  const int padding = 8 - pending_;
  PutBits((1u << padding) - 1, padding);
  FlushWholeBytes();
}

void JpegOutput::TrimToMultipleOf16() {
  const uint32_t cut = fill_ % 16;
  if (cut == 0) return;
  if (overflowFill_ + cut > kOverflowBytes) throw JpegError(ERR::kOverflow);
  // Bytes already carried come later in the stream than the cut ones, so they move up first. A
  // fill of 100 cuts 4 and leaves 96.
  std::memmove(overflow_.data() + cut, overflow_.data(), overflowFill_);
  std::memcpy(overflow_.data(), chunk_ + fill_ - cut, cut);
  overflowFill_ += cut;
  if (overflowFill_ > overflowHighWater_) overflowHighWater_ = overflowFill_;
  fill_ -= cut;
}

}  // namespace chromel
