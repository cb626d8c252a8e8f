#include "render/halftone/resample/portable_pow.h"

#include <cmath>

namespace dithra {
namespace {

// ln 2 split so that k x kLn2Hi is exact for the k that occur here.
constexpr double kLn2Hi = 6.93147180369123816490e-01;
constexpr double kLn2Lo = 1.90821492927058770002e-10;
constexpr double kSqrtHalf = 0.70710678118654752440;

// ln x for x > 0: x = m 2^e with m in [sqrt(1/2), sqrt(2)), and
// ln m = 2 atanh(s), s = (m - 1) / (m + 1), |s| < 0.1716, by its series.
double Log(double x, double& hiPart) {
  int e = 0;
  double m = std::frexp(x, &e);  // exact
  if (m < kSqrtHalf) {
    m *= 2;
    --e;
  }
  const double s = (m - 1) / (m + 1);
  const double s2 = s * s;
  double series = 1.0 / 23;
  for (int n = 21; n >= 1; n -= 2) series = series * s2 + 1.0 / n;
  hiPart = e * kLn2Hi;
  return e * kLn2Lo + 2 * s * series;
}

// e^t for |t| below a few hundred: t = k ln 2 + r, |r| <= ln 2 / 2, and e^r
// by its Taylor series.
double Exp(double t) {
  const double k = std::floor(t / (kLn2Hi + kLn2Lo) + 0.5);
  const double r = (t - k * kLn2Hi) - k * kLn2Lo;
  double sum = 1.0;
  for (int n = 20; n >= 1; --n) sum = 1.0 + sum * r / n;
  return std::ldexp(sum, static_cast<int>(k));  // exact
}

}  // namespace

double PortablePow(double x, double y) {
  if (!(y > 0)) return 1.0;  // y = 0 (and NaN) -> 1
  if (!(x > 0)) return 0.0;
  if (x >= 1) return 1.0;
  if (y == 1) return x;
  if (std::isinf(y)) return 0.0;
  double hi = 0;
  const double lo = Log(x, hi);
  const double t = y * hi + y * lo;
  if (t < -745) return 0.0;  // below the smallest subnormal
  return Exp(t);
}

}  // namespace dithra
