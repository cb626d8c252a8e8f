// What the two-bit colour pass's forms share about a pixel pair: when it is
// flat, when a flat pair is smoothed against the flat pair before it, and
// the byte-wise average that smooths it; and how the detail bitmap is written.
#pragma once

#include <cstdint>

namespace dithra {

constexpr int32_t kFlatSpread = 25;  // channel differences within a flat pair
// How far a flat pair's first pixel may move from the last flat pair's for
// the two to be averaged, per channel.
constexpr int32_t kSmoothLimit[3] = {8, 8, 20};

// 1 when -limit <= d <= limit (one unsigned comparison), else 0.
inline uint32_t Within(int32_t d, int32_t limit) {
  return static_cast<uint32_t>(static_cast<uint32_t>(d + limit) <= static_cast<uint32_t>(2 * limit));
}

// (a + b + roundBit) >> 1 in each byte of a word (32 or 64 bits) at once;
// the bytes of `keep` stay as `now` has them. The rounding bit is random,
// so it is added rather than branched on: the floor average plus the odd
// bytes' lost half, which never carries out of its byte.
template <typename Word>
Word AverageBytes(Word now, Word before, uint32_t roundBit, Word keep) {
  constexpr Word kLow7 = static_cast<Word>(0x7F7F7F7F7F7F7F7Full);
  constexpr Word kLow1 = static_cast<Word>(0x0101010101010101ull);
  const Word odd = now ^ before;
  const Word average = (now & before) + ((odd >> 1) & kLow7) + (odd & kLow1 & (Word{0} - Word{roundBit}));
  return (average & ~keep) | (now & keep);
}

// The detail bitmap written a word at a time as the pairs go by, in locals
// while the pass runs: the bit table gives each pair's bit, and a zero entry
// ends the word.
class DetailBitmapWriter {
 public:
  DetailBitmapWriter(uint32_t* bitmap, const uint32_t* bitTable) : bitmap_(bitmap), bitTable_(bitTable) {}
  void MarkDetail() { word_ |= bitTable_[bit_]; }
  void NextPair() {
    ++bit_;
    if (bitTable_[bit_] == 0) {
      *bitmap_++ = word_;
      word_ = 0;
      bit_ = 0;
    }
  }
  // The last word, when it holds any pair.
  void Finish() {
    if (bit_ != 0) *bitmap_ = word_;
  }

 private:
  uint32_t* bitmap_;
  const uint32_t* bitTable_;
  uint32_t bit_ = 0;
  uint32_t word_ = 0;
};

}  // namespace dithra
