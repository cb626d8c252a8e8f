// The fixed tables of the encoder: zig-zag order, the quantisation pairs and
// the Huffman table specifications it writes into the stream.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace chromel {

// Natural (row-order) index of each zig-zag position; a constant the
// quantiser's reordering unrolls into fixed moves.
inline constexpr std::array<uint8_t, 64> kZigZag = {
    0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,  12, 19, 26, 33, 40, 48,
    41, 34, 27, 20, 13, 6,  7,  14, 21, 28, 35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23,
    30, 37, 44, 51, 58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63,
};

using QuantTable = std::array<uint16_t, 64>;  // row order, unscaled

struct QuantPair {
  const QuantTable& luma;
  const QuantTable& chroma;
};

// Pair 0, 1 or 2 by the table set, or the alternative pair.
QuantPair QuantPairFor(int32_t tableSet, bool alternative);

// A Huffman table as a DHT segment carries it: the count of codes of each
// length 1..16, then the symbols in code order.
struct HuffmanSpec {
  std::array<uint8_t, 16> counts;
  const uint8_t* symbols;
  int symbolCount;
};

// DC tables: 8-bit precision (12 symbols) or 12-bit precision (16 symbols).
const HuffmanSpec& DcSpec(bool chroma, bool twelveBit);
// AC tables: the standard ones (162 symbols) or the extended 12-bit ones (242).
const HuffmanSpec& AcSpec(bool chroma, bool extended);

}  // namespace chromel
