// The colour table's own adjustments of a kind-2 separation, applied to the
// cyan, magenta and yellow amounts of one ink-table node, in place.
#pragma once

#include <cstdint>

namespace dithra {

struct CmyNode {
  int32_t c, m, y;
};

// Moves each amount toward the grey share through the tone curve T: with g
// the smallest amount, u > 0 becomes (g T[u] + (u - g) u + u / 2) / u.
// Amounts outside 0..255 are left alone.
void CorrectGreyShare(CmyNode& n, const uint8_t toneCurve[256]);
// A strictly largest amount loses its lead over the next by p / 100.
void ReduceDominant(CmyNode& n, int32_t pC, int32_t pM, int32_t pY);
// Under a strictly smallest amount, the other two lose their common lead
// by p / 100 (pR for cyan smallest, pG magenta, pB yellow); not below 0.
void ReduceSecondary(CmyNode& n, int32_t pR, int32_t pG, int32_t pB);
// Under a strictly smallest amount, a signed percentage of the common lead
// (rounded half away from zero) is taken from one of the other two; all
// three are then clamped to 0..255.
void ShiftHue(CmyNode& n, int32_t qR, int32_t qG, int32_t qB);

}  // namespace dithra
