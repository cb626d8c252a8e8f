// The dots the halftone stand-in writes, so tests can predict a band's
// output: dot value of plane p, page line y and pixel x for `bits` bits per
// dot. Halftone writes pixels xStart to width - 1 of each line; pixel x lands
// at bit bitOffset + (x - xStart) x bits of its plane, counted from the most
// significant bit of the first byte; plane k starts k x planeStride bytes
// after the line's output pointer.
#pragma once

#include <cstdint>

namespace standin {

inline uint32_t HalftoneDot(uint32_t plane, uint32_t y, uint32_t x, uint32_t bits) {
  return (plane * 5u + y * 3u + x) & ((1u << bits) - 1u);
}

}  // namespace standin
