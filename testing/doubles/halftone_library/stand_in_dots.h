// The dots the halftone stand-in writes, so tests can predict a band's
// output: dot value of plane p, page line y and pixel x for `bits` bits per
// dot.
#pragma once

#include <cstdint>

namespace standin {

inline uint32_t HalftoneDot(uint32_t plane, uint32_t y, uint32_t x, uint32_t bits) {
  return (plane * 5u + y * 3u + x) & ((1u << bits) - 1u);
}

}  // namespace standin
