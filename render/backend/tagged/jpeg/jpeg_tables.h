// The fixed tables of the encoder: zig-zag order, the quantisation pairs and
// the Huffman table specifications it writes into the stream.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace chromel {

// Natural (row-order) index of each zig-zag position.
extern const std::array<uint8_t, 64> kZigZag;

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
