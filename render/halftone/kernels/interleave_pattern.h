// How input pixels repeat over output pixel pairs under interleaving: one
// row of nine entries per interleave code; a non-zero entry moves the input
// on by one pixel after the pair at that position, -1 ends the row.
#pragma once

#include <cstdint>

namespace dithra {

constexpr int32_t kInterleaveCodes = 16;
constexpr int32_t kPatternLength = 9;

// Copies row `code` of the table. Callers pass only codes the band rules
// admit (0, 1, 3, 7, 15); any code outside 0..15 gives a row of -1, so a
// stray code never reads outside the table.
void GetInterleavePattern(int32_t code, int32_t out[kPatternLength]);

// A walk along a pattern row: Advance() answers whether the input moves on
// after the current pair, then steps to the next entry, back to 0 at -1.
class PatternWalk {
 public:
  PatternWalk(const int32_t row[kPatternLength], int32_t index) : row_(row), index_(index) {}
  bool Advance() {
    bool moves = row_[index_] != 0;
    ++index_;
    if (index_ >= kPatternLength || row_[index_] == -1) index_ = 0;
    return moves;
  }
  int32_t index() const { return index_; }

 private:
  const int32_t* row_;
  int32_t index_;
};

}  // namespace dithra
