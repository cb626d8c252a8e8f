// One-bit output: 32 pixel positions gather in a word whose four bytes,
// stored little-endian, read as a plain bit stream (first pixel in bit 7 of
// the first byte). One word per band line; line 1 is stored before line 0,
// so a one-line band, whose two plane pointers are the same, keeps line 0.
#pragma once

#include <cstdint>

namespace dithra {

// The tables the one-bit drivers build for each band.
struct OneBitTables {
  int32_t bitPosition[33];   // bit of position j: 8 (j / 8) + 7 - j mod 8; then -1
  uint32_t positionMask[34];  // 1 << bitPosition[j]; then two zero entries
  uint32_t bitTable[33];     // 1 << i, walking the detail bitmap; then 0
};
void BuildOneBitTables(OneBitTables* t);

// The output of one plane for one band.
class OneBitPlaneOutput {
 public:
  // `line0` and `line1` are the plane's output lines (the same pointer for a
  // one-line band); `position` the first position the pair loop fills.
  OneBitPlaneOutput(uint8_t* line0, uint8_t* line1, const OneBitTables& tables, int32_t position)
      : line_{line0, line1}, tables_(tables), position_(position) {}

  int32_t position() const { return position_; }
  uint32_t word(int32_t line) const { return word_[line]; }
  // Keeps bits already in a word (the caller's bits before bitOffset).
  void SetWord(int32_t line, uint32_t word) { word_[line] = word; }

  // Sets the dots of the pair at the current position: bit 0 of each
  // argument is the first pixel, bit 1 the second.
  void PutPair(uint32_t line0Dots, uint32_t line1Dots) {
    if (line0Dots & 1) word_[0] |= tables_.positionMask[position_];
    if (line0Dots & 2) word_[0] |= tables_.positionMask[position_ + 1];
    if (line1Dots & 1) word_[1] |= tables_.positionMask[position_];
    if (line1Dots & 2) word_[1] |= tables_.positionMask[position_ + 1];
    position_ += 2;
    if (tables_.positionMask[position_ + 1] == 0) StoreWords();
  }

  // Stores what the band's last word holds: ((bitOffset + width) mod 32 + 7) / 8 bytes.
  void Finish(uint32_t bitOffset, uint32_t width) {
    StoreLastBytes(line_, offset_, word_[0], word_[1], position_, bitOffset, width);
  }

  // The same stores for a kernel that keeps its words itself: a full pair of
  // words at `offset` (line 1 first), and the band's last bytes.
  static void StoreWordPair(uint8_t* const line[2], uint32_t offset, uint32_t word0, uint32_t word1) {
    for (int32_t k = 0; k < 4; ++k) line[1][offset + k] = static_cast<uint8_t>(word1 >> (8 * k));
    for (int32_t k = 0; k < 4; ++k) line[0][offset + k] = static_cast<uint8_t>(word0 >> (8 * k));
  }
  static void StoreLastBytes(uint8_t* const line[2], uint32_t offset, uint32_t word0, uint32_t word1,
                             int32_t position, uint32_t bitOffset, uint32_t width);

 private:
  void StoreWords();

  uint8_t* line_[2];
  const OneBitTables& tables_;
  int32_t position_;
  uint32_t word_[2] = {0, 0};
  uint32_t offset_ = 0;
};

}  // namespace dithra
