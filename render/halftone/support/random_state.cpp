/*
 * Steps a four-word shift register: the new word mixes bits of all four, and the oldest word drops
 * out.
 */
#include "render/halftone/support/random_state.h"

namespace dithra {

void SeedRandom(RandomState* s) {
  s->s0 = 0x207A4465u;
  s->s1 = 0x218701AEu;
  s->s2 = 0x4225CAB8u;
  s->s3 = 0x17B9061Bu;
}

uint32_t NextRandom(RandomState* s) {
  uint32_t n = ((s->s0 >> 29) + (s->s1 << 3)) ^ ((s->s2 >> 31) + (s->s3 << 1));
  // Shifting starts at the oldest word, so that each value is copied before it is overwritten.
  s->s3 = s->s2;
  s->s2 = s->s1;
  s->s1 = s->s0;
  s->s0 = n;
  return n;
}

}  // namespace dithra
