// Grey values of colour pixels, as the grey filters write them. Pure black
// and pure white stay exact; any other pixel is weighted 30/59/11 in one
// integer division. Three-byte lines carry blue first, four-byte lines red.
#pragma once

#include <cstdint>

namespace chromel {

inline uint8_t GreyOfColourBytes(uint32_t red, uint32_t green, uint32_t blue) {
  if (red == 0 && green == 0 && blue == 0) return 0;
  if (red == 255 && green == 255 && blue == 255) return 255;
  return static_cast<uint8_t>((30 * red + 59 * green + 11 * blue) / 100);
}

inline uint8_t GreyOfThreeBytePixel(const uint8_t* p) { return GreyOfColourBytes(p[2], p[1], p[0]); }
inline uint8_t GreyOfFourBytePixel(const uint8_t* p) { return GreyOfColourBytes(p[0], p[1], p[2]); }

}  // namespace chromel
