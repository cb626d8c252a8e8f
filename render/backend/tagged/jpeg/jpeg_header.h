// The header segments of an image, from the start-of-image marker to the end
// of the scan header, padded by an alignment segment so that the header ends
// on a multiple of 16 bytes.
#pragma once

#include <cstdint>
#include <vector>

#include "render/backend/tagged/jpeg/jpeg_tables.h"

namespace chromel {

struct HeaderLayout {
  int components;         // 1 or 3
  bool twelveBit;         // frame marker FF C1, precision 12, extended DC tables
  bool extendedAc;        // extended AC tables
  uint16_t height;
  uint16_t frameWidth;    // image width plus the padding MCUs
  uint8_t sampling0;      // sampling byte of component 0
  const QuantTable* luma;
  const QuantTable* chroma;
  int32_t scale;          // multiplier of the written AC quantisation values
  int32_t tableSet;       // 0, 1 or 2, named in the identification text
  int32_t variant;        // bits 0 and 1 name the sampling variant
  int32_t quality;        // 1..8
};

std::vector<uint8_t> BuildHeader(const HeaderLayout& layout);

}  // namespace chromel
