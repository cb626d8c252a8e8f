// The two-bit line kernels' common ground: the output word layout, the
// arguments every kernel takes, and the walk through the zones of a band
// with the dot values each zone reads.
//
// A two-bit output word holds 16 pixel positions; position j sits in bits
// shift[j] and shift[j] + 1, so that the word stored little-endian reads as a
// plain stream of four pixels a byte, the first pixel in bits 7-6. Codes: 0
// no dot, 1 small, 2 medium, 3 large. Line 1 is always stored before line 0,
// so a one-line band (both plane pointers the same) keeps line 0's codes.
#pragma once

#include <cstdint>
#include <cstring>
#include <type_traits>

#include "render/halftone/engine1/kernels/band/work_block.h"
#include "render/halftone/engine1/kernels/band/zone_walk.h"
#include "render/halftone/kernels/line_window.h"
#include "render/halftone/kernels/matrix_indices.h"
#include "render/halftone/kernels/two_bit_tables.h"

namespace dithra {

// One plane's band, as a driver hands it to a line kernel.
struct TwoBitLineArgs {
  HtEngine1Work* work;
  const LineWindow* window;   // the line window clipped to the band
  uint32_t leadIn[2];         // first words of line 0 and line 1
  const DotLevelTable* table;  // the plane's level table
  int32_t bandSet;
  int32_t startPosition;      // 0, 2 or 4
  uint32_t matrixIndex;       // the cell group before the first pair
  const uint32_t* levels;     // the plane's level array
  const uint32_t* detail;     // the band's detail bitmap
  uint8_t* out[2];            // the plane's output lines
  int32_t* mediumErrors;      // the plane's even error line
  int32_t* smallErrors;       // the plane's odd error line
  const uint32_t* bitTable;
  const uint32_t* code1;
  const uint32_t* code2;
  const uint32_t* code3;
};
using TwoBitLineKernel = void (*)(const TwoBitLineArgs& a);

// The two output words of a plane and where the next pair goes.
class TwoBitWords {
 public:
  explicit TwoBitWords(const TwoBitLineArgs& a) : line_{a.out[0], a.out[1]}, p_(a.startPosition) {
    word_[0] = a.leadIn[0];
    word_[1] = a.leadIn[1];
  }
  int32_t position() const { return p_; }
  uint32_t& word(int32_t line) { return word_[line]; }
  uint32_t word(int32_t line) const { return word_[line]; }
  // After a pair: the next two positions; a full pair of words is stored.
  void NextPair() {
    p_ += 2;
    if (p_ == kTwoBitPositions) Store();
  }
  // The band's last bytes: ((bitOffset + width) mod 16 + 3) / 4 of each word.
  void Finish(uint32_t bitOffset, uint32_t width);
  // Bit of the second position of the current pair (the first is 2 above it).
  int32_t pairShift() const { return PairShift(p_); }
  // ORs the codes of the current pair into a line: first position, then second.
  void OrPair(int32_t line, uint32_t first, uint32_t second) { word_[line] |= (first << 2 | second) << pairShift(); }
  // For a walk that keeps the words in locals: stores a full pair of words
  // (line 1 first) and moves on, and takes the words and position back at its end.
  void StoreWords(uint32_t word0, uint32_t word1) {
    word_[0] = word0;
    word_[1] = word1;
    Store();
  }
  void Resume(uint32_t word0, uint32_t word1, int32_t position) {
    word_[0] = word0;
    word_[1] = word1;
    p_ = position;
  }
  // The same for a walk that also stored its full pairs itself (StorePair):
  // `stored` bytes of each line.
  void Resume(uint32_t word0, uint32_t word1, int32_t position, uint32_t stored) {
    Resume(word0, word1, position);
    offset_ = stored;
  }
  static int32_t PairShift(int32_t position) { return 8 * (position >> 2) + 4 - 2 * (position & 3); }
  // A full pair of words at byte `offset` of the two lines, line 1 first:
  // with one line both pointers are the same and line 0's word stays.
  static void StorePair(uint8_t* const line[2], size_t offset, uint32_t word0, uint32_t word1) {
    StoreLe32(line[1] + offset, word1);
    StoreLe32(line[0] + offset, word0);
  }

 private:
  void Store() {
    StorePair(line_, offset_, word_[0], word_[1]);
    offset_ += 4;
    word_[0] = word_[1] = 0;
    p_ = 0;
  }
  static void StoreLe32(uint8_t* p, uint32_t v) {
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    std::memcpy(p, &v, sizeof v);  // one store where the word is already in byte order
#else
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
    p[2] = static_cast<uint8_t>(v >> 16);
    p[3] = static_cast<uint8_t>(v >> 24);
#endif
  }
  uint8_t* line_[2];
  uint32_t word_[2];
  int32_t p_;
  uint32_t offset_ = 0;
};

// For a walk whose blocks return their codes: the two words and the position
// in plain locals for the length of the walk, taken from `words` at its start
// and handed back by Return().
class LocalTwoBitWords {
 public:
  explicit LocalTwoBitWords(TwoBitWords& words)
      : words_(words), word0_(words.word(0)), word1_(words.word(1)), position_(words.position()) {}
  // A pair's codes, line 0's in bits 0-3 and line 1's in bits 4-7; a full
  // pair of words is stored.
  void Put(uint32_t codes) {
    const int32_t shift = TwoBitWords::PairShift(position_);
    word0_ |= (codes & 15u) << shift;
    word1_ |= (codes >> 4) << shift;
    position_ += 2;
    if (position_ == kTwoBitPositions) {
      words_.StoreWords(word0_, word1_);
      word0_ = word1_ = 0;
      position_ = 0;
    }
  }
  void Return() { words_.Resume(word0_, word1_, position_); }

 private:
  TwoBitWords& words_;
  uint32_t word0_;
  uint32_t word1_;
  int32_t position_;
};

// Where pixel k of a block keeps its code while the block is decided: line
// 0's pair in bits 3-0 (p0 high), line 1's in bits 7-4, each pair as the
// output words take it. A kernel that builds its codes in such a value
// keeps them in a register instead of read-modify-writes of the words.
constexpr int32_t BlockCodeShift(int32_t k) { return 4 * (k >> 1) + ((k & 1) ? 0 : 2); }

// The block walk every two-bit line kernel makes: zone by zone, a block per
// pixel pair, the matrix index stepped before use. For each block it calls
// block(x, blank, values, cells): blank for a flat block of ink byte 0
// (values then zero), else the dot values of p0..p3; cells points at the
// block's four cells (p0 at 0, p1 at 2, p2 at 1, p3 at 3). The words move on
// after each block. A block that returns its codes (by BlockCodeShift) has
// them ORed in at its pair by the walk, which keeps the words in locals and
// hands them back at the end. The positions from the band's start position
// on are clear when the walk begins (the lead-in keeps only the positions
// before it), so a block's codes start from zero.
template <typename Block>
void ForEachBlock(const TwoBitLineArgs& a, TwoBitWords& words, Block&& block) {
  constexpr bool kReturnsCodes =
      !std::is_void_v<std::invoke_result_t<Block&, int32_t, bool, const DotValues*, const int16_t*>>;
  LocalTwoBitWords local(words);
  const HtEngine1Work& w = *a.work;
  const uint32_t wrap = MatrixWrapMask(w.matrix);
  uint32_t i = a.matrixIndex;
  PairWalk walk(a.levels, a.detail, a.bitTable);
  for (int32_t k = 0; k < kZoneCount; ++k) {
    const ZoneRecord& z = a.window->zone[k];
    if (z.start >= z.end) continue;
    ZoneLevels zone(w, *a.table, z, k, a.bandSet);
    for (int32_t x = z.start; x < z.end; x += 2) {
      i = (i + 4) & wrap;
      zone.AtColumn(x);
      DotValues px[4] = {};
      bool blank = false;
      const uint32_t level = walk.level();
      if (walk.detail()) {
        for (int32_t p = 0; p < 4; ++p) px[p] = zone.Entry(DetailEntry(level, p));
      } else if ((level & 255u) == 0) {
        blank = true;
      } else {
        px[0] = zone.Entry(2 * (level & 255u));
        px[1] = px[2] = px[3] = px[0];
      }
      walk.Next();
      if constexpr (kReturnsCodes) {
        local.Put(block(x, blank, px, w.matrix.cells + i));
      } else {
        block(x, blank, px, w.matrix.cells + i);
        words.NextPair();
      }
    }
  }
  if constexpr (kReturnsCodes) local.Return();
}

// Cell of pixel k of a block (p0, p1, p2, p3 at offsets 0, 2, 1, 3).
inline int32_t BlockCell(const int16_t* cells, int32_t k) {
  static constexpr int32_t kOffset[4] = {0, 2, 1, 3};
  return cells[kOffset[k]];
}

}  // namespace dithra
