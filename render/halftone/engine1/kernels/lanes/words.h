// The output words of the two-bit lanes walk (two_bit_lanes.h): every
// lane's two words built a block at a time and stored a full pair at a
// time to each plane's lines.
//
// Built once per instruction set: a lane operations header
// (ops_*.h) comes first.
#pragma once

#include <cstdint>

#include "render/halftone/engine1/kernels/two_bit/two_bit_line.h"

#ifndef DITHRA_LANES_ISA
#error "include a lane operations header (ops_*.h) before words.h"
#endif

namespace dithra {
namespace lanes {
namespace DITHRA_LANES_ISA {

// The two output words of every lane and where each lane's next pair of
// words goes (TwoBitWords in lanes). A block's codes come in at the top of
// each word and the words move down four bits a block, so that no block
// works out a shift of its own: the block at position p sits at bit 2p
// once the word is full. Swapping the two nibbles of every byte then puts
// it at TwoBitWords::PairShift(p) (2p + 4 for the first pair of a byte,
// 2p - 4 for the second).
class LaneWords {
 public:
  // The planes share their start position (the band's).
  LANES_FN LaneWords(const TwoBitLineArgs* planes, int32_t count)
      : planes_(planes), count_(count), position_(count > 0 ? planes[0].startPosition : 0) {
    alignas(32) int32_t lead[2][kLanes] = {};
    for (int32_t l = 0; l < count; ++l) {
      lead[0][l] = static_cast<int32_t>(planes[l].leadIn[0]);
      lead[1][l] = static_cast<int32_t>(planes[l].leadIn[1]);
    }
    lead_[0] = Load(lead[0]);
    lead_[1] = Load(lead[1]);
    words_[0] = words_[1] = Zero();
  }
  // A block's codes: line 0's in bits 0-3, line 1's in bits 4-7. A full
  // pair of words is stored.
  LANES_FN void Put(V codes) {
    words_[0] = Or(Srl(words_[0], 4), Sll(codes, 28));
    words_[1] = Or(Srl(words_[1], 4), Sll(Srl(codes, 4), 28));
    position_ += 2;
    if (position_ == kTwoBitPositions) StorePair();
  }
  // The walk's end: each plane's words so far and the band's last bytes,
  // through the plane's own TwoBitWords (taken up where the walk's stores
  // have got to).
  LANES_FN void Finish(const HtEngine1Work& w) const {
    alignas(32) int32_t word[2][kLanes];
    Store(word[0], lead_[0]);
    Store(word[1], lead_[1]);
    if (position_ != 0) {  // (else a shift by 32 would be needed)
      const int32_t down = 2 * (kTwoBitPositions - position_);
      Store(word[0], Or(lead_[0], SwapNibbles(Srl(words_[0], down))));
      Store(word[1], Or(lead_[1], SwapNibbles(Srl(words_[1], down))));
    }
    for (int32_t l = 0; l < count_; ++l) {
      TwoBitWords words(planes_[l]);
      words.Resume(static_cast<uint32_t>(word[0][l]), static_cast<uint32_t>(word[1][l]), position_, offset_);
      words.Finish(w.band.bitOffset, w.band.width);
    }
  }

 private:
  // A full pair of words to every plane's lines (as TwoBitWords stores
  // them); the next pair starts empty at position 0.
  LANES_FN void StorePair() {
    alignas(32) int32_t word[2][kLanes];
    Store(word[0], Or(lead_[0], SwapNibbles(words_[0])));
    Store(word[1], Or(lead_[1], SwapNibbles(words_[1])));
    const size_t at = offset_;
    if (count_ == kLanes) {
#pragma GCC unroll 8
      for (int32_t l = 0; l < kLanes; ++l) StoreWords(planes_[l], at, word[0][l], word[1][l]);
    } else {
      for (int32_t l = 0; l < count_; ++l) StoreWords(planes_[l], at, word[0][l], word[1][l]);
    }
    offset_ = static_cast<uint32_t>(at) + 4;
    words_[0] = words_[1] = lead_[0] = lead_[1] = Zero();
    position_ = 0;
  }
  static void StoreWords(const TwoBitLineArgs& plane, size_t at, int32_t word0, int32_t word1) {
    TwoBitWords::StorePair(plane.out, at, static_cast<uint32_t>(word0), static_cast<uint32_t>(word1));
  }
  LANES_FN static V SwapNibbles(V v) {
    const V low = Set(0x0F0F0F0F);
    return Or(Sll(And(v, low), 4), And(Srl(v, 4), low));
  }

  const TwoBitLineArgs* planes_;
  int32_t count_;
  V words_[2];
  V lead_[2];
  int32_t position_;
  uint32_t offset_ = 0;  // bytes of each line stored
};

}  // namespace DITHRA_LANES_ISA
}  // namespace lanes
}  // namespace dithra
