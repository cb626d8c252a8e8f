#include "render/passes/kernels/run_maps.h"

namespace weftrun {
namespace {

// A word holds eight row bytes, byte k in bits 8k..8k+7 on any host; a
// "mark" word flags byte k by its bit 8k+7.
constexpr uint64_t kHighs = 0x8080808080808080ull;

// Spelled out so that compilers see one little-endian load.
uint64_t Load8(const uint8_t* p) {
  return static_cast<uint64_t>(p[0]) | static_cast<uint64_t>(p[1]) << 8 | static_cast<uint64_t>(p[2]) << 16 |
         static_cast<uint64_t>(p[3]) << 24 | static_cast<uint64_t>(p[4]) << 32 | static_cast<uint64_t>(p[5]) << 40 |
         static_cast<uint64_t>(p[6]) << 48 | static_cast<uint64_t>(p[7]) << 56;
}

// Marks the zero bytes exactly: no carry crosses a byte.
uint64_t ZeroMarks(uint64_t word) { return ~(((word & ~kHighs) + ~kHighs) | word) & kHighs; }

// The eight marks as bits 0..7: each mark's multiple lands on its own bit of
// the top byte, and no two partial products share a bit.
uint64_t GatherMarks(uint64_t marks) { return ((marks >> 7) * 0x0102040810204080ull) >> 56; }

}  // namespace

void RunMaps::Make(size_t word) {
  const size_t base = word * 64;
  Bits bits;
  for (size_t group = 0; group < 64 && base + group < length_; group += 8) {
    const size_t at = base + group;
    uint64_t starts = 0;
    uint64_t repeats = 0;
    if (at + 9 <= length_) {
      const uint64_t head = Load8(source_ + at);
      const uint64_t step = head ^ Load8(source_ + at + 1);
      repeats = GatherMarks(ZeroMarks(step));
      if (span_ <= 1) {
        starts = 0xFF;
      } else if (span_ <= 8 && at + span_ + 7 <= length_) {
        // Zero in byte k when bytes at + k .. at + k + span - 1 all match.
        uint64_t differ = step;
        for (size_t k = 2; k < span_; ++k) differ |= head ^ Load8(source_ + at + k);
        starts = GatherMarks(ZeroMarks(differ));
      } else {
        for (size_t k = 0; k < 8; ++k) starts |= static_cast<uint64_t>(StartsRunSlowly(at + k)) << k;
      }
    } else {
      for (size_t k = 0; k < 8 && at + k < length_; ++k) {
        repeats |= static_cast<uint64_t>(at + k + 1 < length_ && source_[at + k] == source_[at + k + 1]) << k;
        starts |= static_cast<uint64_t>(StartsRunSlowly(at + k)) << k;
      }
    }
    bits.starts |= starts << group;
    bits.repeats |= repeats << group;
  }
  bits_ = bits;
  word_ = word;
}

bool RunMaps::StartsRunSlowly(size_t pos) {
  if (pos >= length_ || length_ - pos < span_) return false;
  if (pos < sameFrom_ || pos >= sameTo_) {
    // Measured to its end once, so long runs cost one pass however they are
    // asked.
    sameFrom_ = pos;
    sameTo_ = pos + 1;
    while (sameTo_ < length_ && source_[sameTo_] == source_[pos]) ++sameTo_;
  }
  return sameTo_ - pos >= span_;
}

}  // namespace weftrun
