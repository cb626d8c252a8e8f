#include "render/halftone/adjust/gamma_level.h"

#include <cstdint>

namespace dithra {
namespace {

// round(5000 x ln p) for the 97 primes from 2 to 509, rising.
constexpr int32_t kPrimeLogs[97] = {
    3466,  5493,  8047,  9730,  11989, 12825, 14166, 14722, 15677, 16836, 17170, 18055, 18568, 18806, 19251,
    19851, 20388, 20554, 21023, 21313, 21452, 21847, 22094, 22443, 22874, 23076, 23174, 23364, 23457, 23637,
    24221, 24376, 24600, 24672, 25020, 25086, 25281, 25469, 25590, 25766, 25937, 25992, 26261, 26313, 26416,
    26467, 26759, 27036, 27125, 27169, 27255, 27382, 27424, 27627, 27745, 27861, 27974, 28011, 28120, 28192,
    28227, 28401, 28634, 28699, 28731, 28795, 29011, 29100, 29247, 29275, 29332, 29417, 29527, 29608, 29688,
    29740, 29818, 29920, 29970, 30069, 30189, 30213, 30331, 30354, 30422, 30468, 30535, 30623, 30667, 30689,
    30732, 30859, 30941, 30982, 31063, 31103, 31162};

constexpr uint32_t kPrimes[97] = {
    2,   3,   5,   7,   11,  13,  17,  19,  23,  29,  31,  37,  41,  43,  47,  53,  59,  61,  67,  71,
    73,  79,  83,  89,  97,  101, 103, 107, 109, 113, 127, 131, 137, 139, 149, 151, 157, 163, 167, 173,
    179, 181, 191, 193, 197, 199, 211, 223, 227, 229, 233, 239, 241, 251, 257, 263, 269, 271, 277, 281,
    283, 293, 307, 311, 313, 317, 331, 337, 347, 349, 353, 359, 367, 373, 379, 383, 389, 397, 401, 409,
    419, 421, 431, 433, 439, 443, 449, 457, 461, 463, 467, 479, 487, 491, 499, 503, 509};
// The factors divided out before the rest is looked up.
constexpr int kSmallPrimeCount = 9;

// 5000 x ln 255, and the constant term of the level search.
constexpr int64_t kLog255 = 27706;
constexpr int64_t kOffset = 63855256;

}  // namespace

int32_t LogByFactors(uint32_t n) {
  if (n < 1 || n > 511) return -1;
  int32_t sum = 0;
  for (int i = 0; i < kSmallPrimeCount; ++i) {
    while (n % kPrimes[i] == 0) {
      n /= kPrimes[i];
      sum += kPrimeLogs[i];
    }
  }
  if (n == 1) return sum;
  // Below 512 what is left is a prime from 29 on (29 x 29 is past 511).
  for (int i = kSmallPrimeCount; i < 97; ++i) {
    if (kPrimes[i] == n) return sum + kPrimeLogs[i];
  }
  return -1;
}

int32_t GammaLevel(int32_t v, int32_t r) {
  if (v <= 0) return 0;
  if (v >= 255) return 255;
  // Wide sums: the values stay in 32 bits for ratios up to several hundred,
  // and a larger ratio must not wrap.
  const int64_t g = int64_t{2048} * r / 100;
  const int64_t target = int64_t{LogByFactors(static_cast<uint32_t>(v))} * g;
  const int64_t z = g * kLog255 - kOffset;
  if (target < z) return 0;
  for (uint32_t k = 3; k < 512; k += 2) {
    if (2048 * int64_t{LogByFactors(k)} + z > target) return static_cast<int32_t>(k / 2);
  }
  return 255;
}

}  // namespace dithra
