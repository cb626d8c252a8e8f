#include "render/halftone/adjust/node_adjusters.h"

#include <algorithm>

#include "common/numeric.h"

namespace dithra {
namespace {

// e x q / 100, rounded half away from zero.
int32_t Percent(int32_t e, int32_t q) {
  const int32_t sign = q > 0 ? 1 : (q < 0 ? -1 : 0);
  return (e * q + 50 * sign) / 100;
}

}  // namespace

void CorrectGreyShare(CmyNode& n, const uint8_t toneCurve[256]) {
  const int32_t g = std::min({n.c, n.m, n.y});
  for (int32_t* u : {&n.c, &n.m, &n.y}) {
    if (*u <= 0 || *u > 255) continue;
    *u = (g * toneCurve[*u] + (*u - g) * *u + *u / 2) / *u;
  }
}

void ReduceDominant(CmyNode& n, int32_t pC, int32_t pM, int32_t pY) {
  if (n.c > n.m && n.c > n.y) {
    n.c = std::max(0, n.c - (n.c - std::max(n.m, n.y)) * pC / 100);
  } else if (n.m > n.c && n.m > n.y) {
    n.m = std::max(0, n.m - (n.m - std::max(n.c, n.y)) * pM / 100);
  } else if (n.y > n.c && n.y > n.m) {
    n.y = std::max(0, n.y - (n.y - std::max(n.m, n.c)) * pY / 100);
  }
}

void ReduceSecondary(CmyNode& n, int32_t pR, int32_t pG, int32_t pB) {
  if (n.c < n.m && n.c < n.y) {
    const int32_t r = (std::min(n.m, n.y) - n.c) * pR / 100;
    n.m = std::max(0, n.m - r);
    n.y = std::max(0, n.y - r);
  } else if (n.m < n.c && n.m < n.y) {
    const int32_t r = (std::min(n.c, n.y) - n.m) * pG / 100;
    n.c = std::max(0, n.c - r);
    n.y = std::max(0, n.y - r);
  } else if (n.y < n.c && n.y < n.m) {
    const int32_t r = (std::min(n.c, n.m) - n.y) * pB / 100;
    n.c = std::max(0, n.c - r);
    n.m = std::max(0, n.m - r);
  }
}

void ShiftHue(CmyNode& n, int32_t qR, int32_t qG, int32_t qB) {
  // For the smallest amount: the one lowered by a positive and by a
  // negative percentage.
  int32_t* up = nullptr;
  int32_t* down = nullptr;
  int32_t e = 0, q = 0;
  if (n.c < n.m && n.c < n.y) {
    e = std::min(n.m, n.y) - n.c, q = qR, up = &n.m, down = &n.y;
  } else if (n.m < n.c && n.m < n.y) {
    e = std::min(n.c, n.y) - n.m, q = qG, up = &n.y, down = &n.c;
  } else if (n.y < n.c && n.y < n.m) {
    e = std::min(n.c, n.m) - n.y, q = qB, up = &n.c, down = &n.m;
  }
  if (up) {
    const int32_t r = Percent(e, q);
    if (q > 0) *up -= r;
    if (q < 0) *down -= -r;
  }
  n.c = common::SaturateCast<uint8_t>(n.c);
  n.m = common::SaturateCast<uint8_t>(n.m);
  n.y = common::SaturateCast<uint8_t>(n.y);
}

}  // namespace dithra
