// Copies a command template to the start of a build buffer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace chromel {

template <size_t N>
inline uint16_t CopyTemplate(uint8_t* out, const uint8_t (&bytes)[N]) {
  static_assert(N <= 0xFFFF, "a command length is a u16");
  std::memcpy(out, bytes, N);
  return static_cast<uint16_t>(N);
}

}  // namespace chromel
