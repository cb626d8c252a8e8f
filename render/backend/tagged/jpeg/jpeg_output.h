// Where the encoder's bytes go: the caller's chunk buffer while it has room,
// then an overflow area that carries the excess into the next chunk. Bits are
// packed most significant first and every 0xFF byte of entropy-coded data is
// followed by a stuffed 0x00.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "common/byte_reader.h"

namespace chromel {

class JpegOutput {
 public:
  static constexpr uint32_t kOverflowBytes = 9216;

  // Starts a chunk in `buffer`: the bytes carried in the overflow area move to
  // its front first (as many as fit; the rest stays in order behind them).
  void BeginChunk(uint8_t* buffer, uint32_t capacity);

  uint32_t fill() const { return fill_; }
  uint32_t capacity() const { return capacity_; }
  bool ChunkFull() const { return fill_ == capacity_; }
  uint32_t overflowFill() const { return overflowFill_; }
  uint32_t overflowHighWater() const { return overflowHighWater_; }

  // One byte to the chunk, or to the overflow area when the chunk is full;
  // JpegError ERR 2 when both are full.
  void PutByte(uint8_t byte) {
    if (fill_ < capacity_) {
      chunk_[fill_++] = byte;
    } else {
      PutOverflowByte(byte);
    }
  }

  // The low `count` bits of `bits` (count 0..32). Bits collect in the
  // accumulator and leave as bytes, with byte stuffing, four at a time;
  // FlushWholeBytes sends every complete byte.
  void PutBits(uint32_t bits, int count) {
    accumulator_ = (accumulator_ << count) | (bits & LowMask(count));
    pending_ += count;
    if (pending_ >= 32) {
      pending_ -= 32;
      PutWord(static_cast<uint32_t>(accumulator_ >> pending_));
    }
  }

  // The bit accumulator held in locals while one block is coded, so that the
  // byte stores into the chunk do not make every put reload it; it goes
  // back into the output when the block ends, by a throw too.
  class BlockBits {
   public:
    explicit BlockBits(JpegOutput& out) : out_(out), accumulator_(out.accumulator_), pending_(out.pending_) {}
    ~BlockBits() {
      out_.accumulator_ = accumulator_;
      out_.pending_ = pending_;
    }
    BlockBits(const BlockBits&) = delete;
    BlockBits& operator=(const BlockBits&) = delete;
    // As JpegOutput::PutBits.
    void PutBits(uint32_t bits, int count) {
      accumulator_ = (accumulator_ << count) | (bits & LowMask(count));
      pending_ += count;
      if (pending_ >= 32) {
        pending_ -= 32;
        out_.PutWord(static_cast<uint32_t>(accumulator_ >> pending_));
      }
    }

   private:
    JpegOutput& out_;
    uint64_t accumulator_;
    int pending_;
  };

  // Whether `bytes` more fit the chunk itself.
  bool RoomFor(uint32_t bytes) const { return capacity_ - fill_ >= bytes; }

  // As BlockBits, for a block known to fit the chunk (RoomFor its worst
  // case): the bytes go straight to the chunk through a local pointer, with
  // no room check per byte, eight at a time from a full 64-bit accumulator,
  // so that the test for a full word comes once per 64 bits. The whole bytes
  // left at the block's end follow, and the fill and the fewer than 8 bits
  // that stay go back to the output.
  class DirectBits {
   public:
    explicit DirectBits(JpegOutput& out)
        : out_(out), next_(out.chunk_ + out.fill_), accumulator_(out.accumulator_), free_(64 - out.pending_) {}
    ~DirectBits() {
      int pending = 64 - free_;
      while (pending >= 8) {
        pending -= 8;
        PutByte(static_cast<uint8_t>(accumulator_ >> pending));
      }
      out_.fill_ = static_cast<uint32_t>(next_ - out_.chunk_);
      out_.accumulator_ = accumulator_;
      out_.pending_ = pending;
    }
    DirectBits(const DirectBits&) = delete;
    DirectBits& operator=(const DirectBits&) = delete;
    // As JpegOutput::PutBits, but `bits` must have nothing above its low
    // `count` bits (count 0..31).
    void PutBits(uint32_t bits, int count) {
      if (count < free_) {
        accumulator_ = (accumulator_ << count) | bits;
        free_ -= count;
        return;
      }
      // The word fills up: its free low bits take the top of `bits`, the
      // rest of `bits` starts the next word. `free_` is 1..count here.
      const int rest = count - free_;
      PutWord((accumulator_ << (free_ - 1) << 1) | (static_cast<uint64_t>(bits) >> rest));
      accumulator_ = bits;
      free_ = 64 - rest;
    }

   private:
    void PutByte(uint8_t byte) {
      *next_++ = byte;
      if (byte == 0xFF) *next_++ = 0x00;
    }
    void PutWord(uint64_t word) {
      const uint64_t inverted = ~word;  // an FF byte is a zero byte here
      if (((inverted - 0x0101010101010101u) & ~inverted & 0x8080808080808080u) == 0) {
        common::StoreU32BE(next_, static_cast<uint32_t>(word >> 32));
        common::StoreU32BE(next_ + 4, static_cast<uint32_t>(word));
        next_ += 8;
        return;
      }
      for (int shift = 56; shift >= 0; shift -= 8) PutByte(static_cast<uint8_t>(word >> shift));
    }

    JpegOutput& out_;
    uint8_t* next_;
    uint64_t accumulator_;
    int free_;  // bits not yet taken in the accumulator, 1..64
  };

  // Sends every complete byte of the accumulator; fewer than 8 bits stay.
  void FlushWholeBytes() {
    while (pending_ >= 8) {
      pending_ -= 8;
      PutStuffedByte(static_cast<uint8_t>(accumulator_ >> pending_));
    }
  }

  // Completes the last byte with 1 bits (stuffed like any other byte).
  void FlushBitsWithOnes();

  // Cuts the chunk down to a multiple of 16 bytes; the cut bytes move to the
  // front of the overflow area and begin the next chunk.
  void TrimToMultipleOf16();

 private:
  static uint64_t LowMask(int count) { return (uint64_t{1} << count) - 1; }
  void PutOverflowByte(uint8_t byte);
  void PutStuffedByte(uint8_t byte) {
    PutByte(byte);
    if (byte == 0xFF) PutByte(0x00);
  }
  static bool HasFFByte(uint32_t word) {
    const uint32_t inverted = ~word;  // an FF byte is a zero byte here
    return ((inverted - 0x01010101u) & ~inverted & 0x80808080u) != 0;
  }
  // Four bytes, most significant first: stored at once when none of them is
  // FF and the chunk has room, else one by one.
  void PutWord(uint32_t word) {
    if (!HasFFByte(word) && capacity_ - fill_ >= 4) {
      common::StoreU32BE(chunk_ + fill_, word);
      fill_ += 4;
      return;
    }
    for (int shift = 24; shift >= 0; shift -= 8) PutStuffedByte(static_cast<uint8_t>(word >> shift));
  }

  uint8_t* chunk_ = nullptr;
  uint32_t capacity_ = 0;
  uint32_t fill_ = 0;
  std::array<uint8_t, kOverflowBytes> overflow_{};
  uint32_t overflowFill_ = 0;
  uint32_t overflowHighWater_ = 0;
  uint64_t accumulator_ = 0;
  int pending_ = 0;
};

}  // namespace chromel
