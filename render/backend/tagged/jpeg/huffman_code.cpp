/*
 * Numbers the codes length by length, then derives the shifted forms the AC coder puts in one go.
 */
#include "render/backend/tagged/jpeg/huffman_code.h"

namespace chromel {

HuffmanCode HuffmanCode::From(const HuffmanSpec& spec) {
  HuffmanCode table;
  uint32_t next = 0;
  int symbol = 0;
  for (int bits = 1; bits <= 16; ++bits) {
    for (int i = 0; i < spec.counts[static_cast<size_t>(bits - 1)]; ++i) {
      const uint8_t s = spec.symbols[symbol++];
      table.code[s] = static_cast<uint16_t>(next++);
      table.length[s] = static_cast<uint8_t>(bits);
    }
    // One bit longer: if 00 is the only 2-bit code, next goes from 1 to 2 and the 3-bit codes
    // start at 010.
    next <<= 1;
  }
  for (size_t s = 0; s < 256; ++s) {
    if (table.length[s] == 0) continue;
    const int bits = static_cast<int>(s & 15);
    table.codeBeforeBits[s] = static_cast<uint32_t>(table.code[s]) << bits;
    table.lengthWithBits[s] = static_cast<uint8_t>(table.length[s] + bits);
  }
  return table;
}

}  // namespace chromel
