// The short hash that the stand-ins' call logs give for bytes they cannot
// list whole (a dot line, a file handed through a parameter item): 32-bit
// FNV-1a, written as eight upper-case hex digits. Tests compute the same
// value from the bytes they expect.
#pragma once

#include <cstddef>
#include <cstdint>

namespace doubles {

inline uint32_t LogHash(const uint8_t* bytes, size_t size) {
  uint32_t hash = 2166136261u;
  for (size_t i = 0; i < size; ++i) {
    hash ^= bytes[i];
    hash *= 16777619u;
  }
  return hash;
}

}  // namespace doubles
