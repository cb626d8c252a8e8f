// Where the mode-3 diffusion sends the error d that a light block (demand 1
// to 640) keeps after its one dot: shares to the band below (offsets -17 to
// -3 and the cell below-left), to later blocks of this band (+4 to +18) and
// into the pass state, by the block's demand band. A row's shares add up to
// d (the last band's to 63/64 of d), but for the shifts' rounding.
#pragma once

#include <cstdint>

namespace dithra {

struct LightBlockShares {
  static constexpr int32_t kReach = 17;
  int32_t cell[2 * kReach + 2];  // added to E[c + k] at cell[k + kReach], k = -17..18; 0 where nothing goes
  int32_t below;                 // E[c - 1] = pendC + below
  int32_t pendA;                 // pendA = pendB + pendA
  int32_t pendB;
  int32_t pendC;
  int32_t carry1;
  int32_t carry0;
};

void Mode3LightShares(int32_t demand, int32_t d, LightBlockShares* out);

}  // namespace dithra
