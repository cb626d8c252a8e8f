#include "render/halftone/engine1/kernels/two_bit_lockstep.h"

#include "render/halftone/engine1/kernels/two_bit_kernels.h"

namespace dithra {
namespace {

bool Always() { return true; }

// The one-plane kernel, plane after plane.
void PlaneAfterPlane(const TwoBitLineArgs* planes, int32_t count) {
  for (int32_t c = 0; c < count; ++c) Ht1Line2BitMode0Ink8(planes[c]);
}

const TwoBitLockstep kImplementations[] = {
    {"portable", Always, PlaneAfterPlane},
    {"avx2", LanesSupported, Ht1Lines2BitMode0Ink8Lanes},
};
constexpr int32_t kImplementationCount = sizeof(kImplementations) / sizeof(kImplementations[0]);

const TwoBitLockstep& Choose() {
  for (int32_t k = kImplementationCount - 1; k > 0; --k) {
    if (kImplementations[k].supported()) return kImplementations[k];
  }
  return kImplementations[0];
}

}  // namespace

const TwoBitLockstep* TwoBitLockstepImplementations(int32_t* count) {
  *count = kImplementationCount;
  return kImplementations;
}

const TwoBitLockstep& ChosenTwoBitLockstep() {
  static const TwoBitLockstep& chosen = Choose();
  return chosen;
}

}  // namespace dithra
