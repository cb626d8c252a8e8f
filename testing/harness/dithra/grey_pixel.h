// A grey input pixel of both engines' kernels: level g in each colour
// channel, `tag` in the fourth byte.
#pragma once

#include <array>
#include <cstdint>

namespace dithra_test {

inline std::array<uint8_t, 4> Grey(int32_t g, uint8_t tag = 0) {
  return {static_cast<uint8_t>(g), static_cast<uint8_t>(g), static_cast<uint8_t>(g), tag};
}

}  // namespace dithra_test
