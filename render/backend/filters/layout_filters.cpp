#include "render/backend/filters/layout_filters.h"

#include <cstddef>
#include <utility>

#include "render/backend/filters/grey_value.h"

namespace chromel {

// The narrowing layouts write byte i after reading pixel i, which starts at
// 3i or 4i: a forward pass never overwrites a pixel it has yet to read.

void SwapFilter::ChangeLayout(uint8_t* line, uint32_t count, uint8_t*) {
  for (size_t i = 0; i < count; ++i) {
    uint8_t* p = line + 3 * i;
    std::swap(p[0], p[2]);
  }
}

void GreyFromThreeFilter::ChangeLayout(uint8_t* line, uint32_t count, uint8_t*) {
  for (size_t i = 0; i < count; ++i) line[i] = GreyOfThreeBytePixel(line + 3 * i);
  line[count] = 255;
}

void GreyFromFourFilter::ChangeLayout(uint8_t* line, uint32_t count, uint8_t* plane) {
  for (size_t i = 0; i < count; ++i) {
    const uint8_t* p = line + 4 * i;
    const uint8_t fourth = p[3];
    const uint8_t grey = GreyOfFourBytePixel(p);
    if (plane) plane[i] = fourth;
    line[i] = grey;
  }
  line[count] = 255;
}

void ByteRotateFilter::ChangeLayout(uint8_t* line, uint32_t count, uint8_t*) {
  for (size_t i = 0; i < count; ++i) {
    uint8_t* p = line + 4 * i;
    const uint8_t b3 = p[3];
    p[3] = p[2];
    p[2] = p[1];
    p[1] = p[0];
    p[0] = b3;
  }
}

void FourthByteFilter::ChangeLayout(uint8_t* line, uint32_t count, uint8_t*) {
  for (size_t i = 0; i < count; ++i) line[i] = line[4 * i + 3];
  line[count] = 0;
}

}  // namespace chromel
