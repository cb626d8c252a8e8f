// Digits in the cartridge texts: hex pairs of chip replies and profile
// entries, decimal numbers of profile entries and stored dates.
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/numeric.h"

namespace pellark {

using common::HexDigitValue;

// `count` characters (one to five) as a decimal number that fits 16 bits;
// false for anything else (signs and blanks included).
template <typename Char>
bool ParseDecimal16(const Char* text, size_t count, uint16_t& out) {
  if (count == 0 || count > 5) return false;
  uint32_t v = 0;
  for (size_t i = 0; i < count; ++i) {
    const uint32_t c = static_cast<uint32_t>(text[i]);
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
  }
  if (v > 0xFFFF) return false;
  out = static_cast<uint16_t>(v);
  return true;
}

}  // namespace pellark
