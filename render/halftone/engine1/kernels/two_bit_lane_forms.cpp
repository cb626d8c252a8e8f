#include "render/halftone/engine1/kernels/two_bit_lane_forms.h"

#include <cstdlib>
#include <cstring>

#include "common/platform/cpu_features.h"
#include "render/halftone/engine1/kernels/two_bit_kernels.h"

namespace dithra {
namespace {

bool Always() { return true; }
bool Sse41() { return common::Cpu().sse41; }
bool Avx2() { return common::Cpu().avx2; }
bool Avx512() { return common::Cpu().avx512; }

// The one-plane kernels, plane after plane.
template <TwoBitLineKernel kKernel>
void PlaneAfterPlane(const TwoBitLineArgs* planes, int32_t count) {
  for (int32_t c = 0; c < count; ++c) kKernel(planes[c]);
}

// The forms by instruction set, the plainest first:
// the last one the processor runs is chosen.
const TwoBitLaneForm kForms[] = {
    {"portable", Always, PlaneAfterPlane<Ht1Line2BitMode0Ink8>, PlaneAfterPlane<Ht1Line2BitMode1>,
     Ht1Line2BitMatrix, ConvertBandLevels8},
    {"sse41", Sse41, Ht1Lines2BitMode0Ink8Sse41, Ht1Lines2BitMode1Sse41, Ht1Line2BitMatrixSse2,
     ConvertBandLevels8Sse2},
    {"avx2", Avx2, Ht1Lines2BitMode0Ink8Avx2, Ht1Lines2BitMode1Avx2, Ht1Line2BitMatrixSse2, ConvertBandLevels8Avx2},
    {"avx512", Avx512, Ht1Lines2BitMode0Ink8Avx512, Ht1Lines2BitMode1Avx512, Ht1Line2BitMatrixSse2,
     ConvertBandLevels8Avx2},
};
constexpr int32_t kFormCount = sizeof(kForms) / sizeof(kForms[0]);

// DITHRA_KERNELS=<name> picks a form this processor runs by name instead,
// so that the same pages can be checked with each of them.
const TwoBitLaneForm& Choose() {
  const char* forced = std::getenv("DITHRA_KERNELS");
  if (forced != nullptr) {
    for (const TwoBitLaneForm& f : kForms) {
      if (std::strcmp(f.name, forced) == 0 && f.supported()) return f;
    }
  }
  for (int32_t f = kFormCount - 1; f > 0; --f) {
    if (kForms[f].supported()) return kForms[f];
  }
  return kForms[0];
}

}  // namespace

const TwoBitLaneForm* TwoBitLaneForms(int32_t* count) {
  *count = kFormCount;
  return kForms;
}

const TwoBitLaneForm& ChosenTwoBitLaneForm() {
  static const TwoBitLaneForm& chosen = Choose();
  return chosen;
}

}  // namespace dithra
