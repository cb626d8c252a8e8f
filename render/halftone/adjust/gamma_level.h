// An integer gamma: level v of 0..255 raised to r / 100, in half steps,
// through a table of logarithms of the primes below 512.
#pragma once

#include <cstdint>

namespace dithra {

// 5000 x ln n, summed from the logarithms of n's prime factors, for n in
// 1..511 (0 for 1); -1 outside that range.
int32_t LogByFactors(uint32_t n);

// About 255 x (v / 255)^(r / 100): 0 and 255 stay, other levels go to the
// smallest odd k >= 3 whose logarithm passes the target, halved (255 when
// no k below 512 does).
int32_t GammaLevel(int32_t v, int32_t r);

}  // namespace dithra
