// The encoder's side of one Huffman table: the code and length of every
// symbol, assigned from a table's counts and symbol list the standard way (codes of
// each length in symbol order). A symbol without a code has length 0.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "render/backend/tagged/jpeg/jpeg_tables.h"

namespace chromel {

struct HuffmanCode {
  std::array<uint16_t, 256> code{};
  std::array<uint8_t, 256> length{};
  // A symbol's low nibble is the count of magnitude bits that follow its
  // code (DC symbols are that count alone): the code moved up by that count,
  // ready for the bits, and the length of both, so that a coefficient costs
  // one put. A symbol without a code has 0 here too.
  std::array<uint32_t, 256> codeBeforeBits{};
  std::array<uint8_t, 256> lengthWithBits{};

  static HuffmanCode From(const HuffmanSpec& spec);
};

}  // namespace chromel
