/*
 * Keeps a table of kernel sets, each with its own support check, and settles on one row for the
 * whole process. A name forced through the environment is tried first, then the rows from the last
 * to the first.
 */
#include "render/halftone/engine1/kernels/two_bit_lockstep.h"

#include <cstdlib>
#include <cstring>

#include "render/halftone/engine1/kernels/two_bit_kernels.h"

namespace dithra {
namespace {

bool Always() { return true; }

// The one-plane kernels, plane after plane.
template <TwoBitLineKernel kKernel>
void PlaneAfterPlane(const TwoBitLineArgs* planes, int32_t count) {
  for (int32_t c = 0; c < count; ++c) kKernel(planes[c]);
}

// Order matters: Choose() takes the last supported row, so a faster set goes further down and the
// portable one stays first.
const TwoBitLockstep kImplementations[] = {
    {"portable", Always, PlaneAfterPlane<Ht1Line2BitMode0Ink8>, PlaneAfterPlane<Ht1Line2BitMode1>,
     Ht1Line2BitMatrix, ConvertBandLevels8},
    {"sse41", LanesSse41Supported, Ht1Lines2BitMode0Ink8Sse41, Ht1Lines2BitMode1Sse41, Ht1Line2BitMatrixVector,
     ConvertBandLevels8Vector},
    {"avx2", LanesAvx2Supported, Ht1Lines2BitMode0Ink8Avx2, Ht1Lines2BitMode1Avx2, Ht1Line2BitMatrixVector,
     ConvertBandLevels8Avx2},
    {"avx512", LanesAvx512Supported, Ht1Lines2BitMode0Ink8Avx512, Ht1Lines2BitMode1Avx512, Ht1Line2BitMatrixVector,
     ConvertBandLevels8Avx2},
};
constexpr int32_t kImplementationCount = sizeof(kImplementations) / sizeof(kImplementations[0]);

// DITHRA_KERNELS=<name> picks a supported implementation by name instead,
// so that the same pages can be checked with each of them.
const TwoBitLockstep& Choose() {
  const char* forced = std::getenv("DITHRA_KERNELS");
  if (forced != nullptr) {
    for (const TwoBitLockstep& k : kImplementations) {
      // An unknown name, or one this processor can't run, falls through to the automatic choice
      // without an error.
      if (std::strcmp(k.name, forced) == 0 && k.supported()) return k;
    }
  }
  // Row 0 is the fallback below, so the loop stops before it; with AVX2 but no AVX-512, row 3 is
  // passed over and row 2 returned.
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
