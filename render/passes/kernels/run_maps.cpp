#include "render/passes/kernels/run_maps.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// Longest run the starts are made for by shifting: a start in a word's last
// byte then looks at most into the next word's last bit but one.
constexpr size_t kShiftedSpan = 65;

inline uint64_t RepeatsOfWords(const uint8_t* bytes) {
  uint64_t repeats = 0;
  for (size_t group = 0; group < 64; group += 8) {
    repeats |= GatherMarks(ZeroMarks(Load8(bytes + group) ^ Load8(bytes + group + 1))) << group;
  }
  return repeats;
}

// Declared inline so that even a lightly optimising build makes it part of
// the map's making, which runs once per 64 bytes of every row.
inline uint64_t RepeatsOfVectors(const uint8_t* bytes) {
#if defined(__SSE2__)
  uint64_t repeats = 0;
  for (size_t group = 0; group < 64; group += 16) {
    const __m128i here = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + group));
    const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + group + 1));
    const uint32_t mask = static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(here, next)));
    repeats |= static_cast<uint64_t>(mask) << group;
  }
  return repeats;
#else
  return RepeatsOfWords(bytes);
#endif
}

}  // namespace

namespace run_maps_detail {

uint64_t RepeatsPortable(const uint8_t* bytes) { return RepeatsOfWords(bytes); }
uint64_t Repeats(const uint8_t* bytes) { return RepeatsOfVectors(bytes); }

}  // namespace run_maps_detail

inline uint64_t RunMaps::RepeatsAt(size_t base) const {
  if (base >= length_) return 0;
  // The last byte of the row equals no successor; a word that reaches it is
  // read byte by byte.
  if (length_ - base >= 65) return RepeatsOfVectors(source_ + base);
  uint64_t repeats = 0;
  for (size_t k = 0; base + k + 1 < length_; ++k) {
    repeats |= static_cast<uint64_t>(source_[base + k] == source_[base + k + 1]) << k;
  }
  return repeats;
}

void RunMaps::Make(size_t word) {
  const size_t base = word * 64;
  Bits bits;
  bits.repeats = word == nextWord_ ? nextRepeats_ : RepeatsAt(base);
  if (span_ <= 1) {
    const size_t inRow = length_ > base ? length_ - base : 0;
    bits.starts = inRow >= 64 ? ~uint64_t{0} : (uint64_t{1} << inRow) - 1;
  } else if (span_ <= kShiftedSpan) {
    // A run of `span` starts at byte k when bytes k .. k + span - 2 each
    // equal their successor; the repeat bits end at the row's last byte, so
    // no start lies where the rest of the row is too short. The two words'
    // bits are ANDed with themselves shifted, doubling the covered stretch
    // each step. The next word's bits are kept for when the scan gets there.
    uint64_t low = bits.repeats;
    uint64_t high = 0;
    if (span_ > 2) {
      high = RepeatsAt(base + 64);
      nextWord_ = word + 1;
      nextRepeats_ = high;
    }
    size_t covered = 1;
    while (covered < span_ - 1) {
      const size_t shift = std::min(covered, span_ - 1 - covered);
      low &= (low >> shift) | (high << (64 - shift));
      high &= high >> shift;
      covered += shift;
    }
    bits.starts = low;
  } else {
    for (size_t k = 0; k < 64 && base + k < length_; ++k) {
      bits.starts |= static_cast<uint64_t>(StartsRunSlowly(base + k)) << k;
    }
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
