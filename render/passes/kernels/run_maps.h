// Bit maps of a row for the run-length packer: which bytes begin a run long
// enough for a repeat block, and which bytes equal the byte after them. Made
// 64 bytes at a time as the packer reaches them, the equal neighbours a
// vector compare at a time where the row allows and the run starts from
// those bits by shifts, so a block costs a few bit operations instead of a
// loop with a hard-to-predict exit per byte.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

namespace weftrun {
namespace run_maps_detail {

inline constexpr uint64_t kDeBruijn = 0x03F79D71B4CB0A89ull;

constexpr std::array<uint8_t, 64> DeBruijnIndex() {
  std::array<uint8_t, 64> index{};
  for (unsigned k = 0; k < 64; ++k) index[((uint64_t{1} << k) * kDeBruijn) >> 58] = static_cast<uint8_t>(k);
  return index;
}
inline constexpr std::array<uint8_t, 64> kLowestBit = DeBruijnIndex();

// The index of the lowest set bit of `bits` (not 0): portably, and through
// the compiler's count of trailing zeros where there is one (one instruction
// instead of a multiply and a table load on the path from block to block).
inline size_t LowestBitPortable(uint64_t bits) { return kLowestBit[((bits & (0 - bits)) * kDeBruijn) >> 58]; }
inline size_t LowestBit(uint64_t bits) {
#if defined(__GNUC__) || defined(__clang__)
  return static_cast<size_t>(__builtin_ctzll(bits));
#else
  return LowestBitPortable(bits);
#endif
}

// Bit k set when byte k of the 65 bytes at `bytes` equals byte k + 1: eight
// bytes a step, and sixteen through SSE2 where the target has it. Both read
// exactly bytes 0 .. 64.
uint64_t RepeatsPortable(const uint8_t* bytes);
uint64_t Repeats(const uint8_t* bytes);

}  // namespace run_maps_detail

class RunMaps {
 public:
  // `span` is the shortest run that counts; 0 and 1 count every byte.
  RunMaps(const uint8_t* source, size_t length, size_t span) : source_(source), length_(length), span_(span) {}

  // Whether bytes pos .. pos + span - 1 are in the row and all equal.
  bool StartsRun(size_t pos) { return (Word(pos >> 6).starts >> (pos & 63)) & 1; }
  // The first byte in [from, limit) that starts a run, or `limit`.
  size_t NextStart(size_t from, size_t limit);
  // The first byte in [from, limit) that differs from the byte after it (or
  // is the row's last), or `limit`.
  size_t NextChange(size_t from, size_t limit);

 private:
  struct Bits {
    uint64_t starts = 0;
    uint64_t repeats = 0;  // byte equals the next one
  };
  const Bits& Word(size_t word) {
    if (word != word_) Make(word);
    return bits_;
  }
  void Make(size_t word);
  // The repeat bits of the 64 bytes from `base`. A run start near a word's
  // end looks into the next word's bits, which are kept for when the scan
  // gets there.
  uint64_t RepeatsAt(size_t base) const;
  bool StartsRunSlowly(size_t pos);

  const uint8_t* source_;
  size_t length_;
  size_t span_;
  size_t word_ = static_cast<size_t>(-1);
  Bits bits_;
  size_t nextWord_ = static_cast<size_t>(-1);
  uint64_t nextRepeats_ = 0;
  // [sameFrom_, sameTo_) holds equal bytes: the byte-wise test's memory.
  size_t sameFrom_ = 0;
  size_t sameTo_ = 0;
};

inline size_t RunMaps::NextStart(size_t from, size_t limit) {
  if (from >= limit) return limit;
  size_t word = from >> 6;
  uint64_t bits = Word(word).starts & (~uint64_t{0} << (from & 63));
  while (!bits) {
    if (++word >= (limit + 63) >> 6) return limit;
    bits = Word(word).starts;
  }
  return std::min(limit, (word << 6) + run_maps_detail::LowestBit(bits));
}

inline size_t RunMaps::NextChange(size_t from, size_t limit) {
  if (from >= limit) return limit;
  size_t word = from >> 6;
  uint64_t bits = ~Word(word).repeats & (~uint64_t{0} << (from & 63));
  while (!bits) {
    if (++word >= (limit + 63) >> 6) return limit;
    bits = ~Word(word).repeats;
  }
  return std::min(limit, (word << 6) + run_maps_detail::LowestBit(bits));
}

}  // namespace weftrun
