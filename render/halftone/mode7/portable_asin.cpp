#include "render/halftone/mode7/portable_asin.h"

#include <cmath>

namespace dithra {
namespace {

constexpr double kHalfPi = 1.5707963267948966;

// The series z + (1/2) z^3/3 + (1.3/2.4) z^5/5 + ... for |z| <= 1/2, where a
// term is below 2^-60 of the first after 30 steps.
double AsinSeries(double z) {
  constexpr int kTerms = 30;
  double coefficient[kTerms];
  double a = 1.0;
  for (int n = 0; n < kTerms; ++n) {
    coefficient[n] = a / (2 * n + 1);
    a = a * (2 * n + 1) / (2 * n + 2);
  }
  const double z2 = z * z;
  double sum = coefficient[kTerms - 1];
  for (int n = kTerms - 2; n >= 0; --n) sum = sum * z2 + coefficient[n];
  return z * sum;
}

}  // namespace

double PortableAsin(double z) {
  if (!(z > -1)) return -kHalfPi;
  if (!(z < 1)) return kHalfPi;
  if (z < 0) return -PortableAsin(-z);
  if (z <= 0.5) return AsinSeries(z);
  // asin z = pi/2 - 2 asin(sqrt((1 - z) / 2)), the inner argument below 1/2.
  return kHalfPi - 2 * AsinSeries(std::sqrt((1 - z) / 2));
}

}  // namespace dithra
