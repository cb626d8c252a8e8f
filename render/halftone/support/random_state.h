// The noise generator every halftone kernel draws from: four words of state,
// reseeded at each page end so that every page gets the same noise.
#pragma once

#include <cstdint>

namespace dithra {

struct RandomState {
  uint32_t s0, s1, s2, s3;
};
static_assert(sizeof(RandomState) == 16, "RandomState");

void SeedRandom(RandomState* s);
// Steps the state and returns the new word.
uint32_t NextRandom(RandomState* s);

}  // namespace dithra
