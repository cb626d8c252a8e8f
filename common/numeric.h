// Small integer helpers every subsystem needs once: a saturating conversion,
// an addition that wraps as the hardware does, a remainder that is never
// negative, a bit test and the value of a hex digit.
#pragma once

#include <cstdint>
#include <limits>
#include <type_traits>

namespace common {

// `value` clamped into the range of To (both integer types).
template <typename To, typename From>
constexpr To SaturateCast(From value) {
  static_assert(std::is_integral_v<To> && std::is_integral_v<From>, "integers only");
  using ToLimits = std::numeric_limits<To>;
  if constexpr (std::is_signed_v<From>) {
    if constexpr (std::is_signed_v<To>) {
      if (static_cast<intmax_t>(value) < static_cast<intmax_t>(ToLimits::min())) return ToLimits::min();
    } else {
      if (value < 0) return 0;
    }
  }
  if (value > 0 && static_cast<uintmax_t>(value) > static_cast<uintmax_t>(ToLimits::max())) return ToLimits::max();
  return static_cast<To>(value);
}

// a + b modulo 2^32: callers' numbers may be anything, and the sum is defined.
constexpr int32_t WrappingAdd(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

// value modulo a positive modulus, in [0, modulus): the remainder of a
// negative value counts up from the modulus (-1 mod 4 is 3), so that lines
// and passes before a cycle's start still land on its slots. The result
// fits in 32 bits for any modulus that does.
constexpr int32_t PositiveMod(int64_t value, int64_t modulus) {
  const int64_t r = value % modulus;
  return static_cast<int32_t>(r < 0 ? r + modulus : r);
}

// Bit `bit` (0 = lowest) of an unsigned word; false for a bit beyond the word.
template <typename Word>
constexpr bool TestBit(Word word, unsigned bit) {
  static_assert(std::is_unsigned_v<Word>, "unsigned words only");
  return bit < std::numeric_limits<Word>::digits && ((word >> bit) & 1u) != 0;
}

// The value of one hex digit (either case) of any character type; -1 for any
// other character.
constexpr int HexDigitValue(uint32_t c) {
  if (c >= '0' && c <= '9') return static_cast<int>(c - '0');
  if (c >= 'A' && c <= 'F') return static_cast<int>(c - 'A' + 10);
  if (c >= 'a' && c <= 'f') return static_cast<int>(c - 'a' + 10);
  return -1;
}

}  // namespace common
