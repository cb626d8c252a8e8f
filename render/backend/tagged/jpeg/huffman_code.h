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

  static HuffmanCode From(const HuffmanSpec& spec);
};

}  // namespace chromel
