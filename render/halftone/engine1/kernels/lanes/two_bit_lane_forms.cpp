/*
 * Binds each instruction set to its diffusion, matrix and colour kernels in one constant table,
 * handed out whole or indexed by the chosen kernel form. The portable row loops one-plane kernels
 * to fit the many-plane signature.
 */
#include "render/halftone/engine1/kernels/lanes/two_bit_lane_forms.h"

#include "render/halftone/engine1/kernels/two_bit/two_bit_kernels.h"

namespace dithra {
namespace {

// The one-plane kernels, plane after plane.
template <TwoBitLineKernel kKernel>
void PlaneAfterPlane(const TwoBitLineArgs* planes, int32_t count) {
  // Ascending order matters: each call draws its noise seed from the band's shared generator.
  for (int32_t c = 0; c < count; ++c) kKernel(planes[c]);
}

// The forms by instruction set, in the order of KernelForm.
const TwoBitLaneForm kForms[] = {
    {KernelForm::kPortable, PlaneAfterPlane<Ht1Line2BitMode0Ink8>, PlaneAfterPlane<Ht1Line2BitMode1>,
     Ht1Line2BitMatrix, ConvertBandLevels8},
    {KernelForm::kSse41, Ht1Lines2BitMode0Ink8Sse41, Ht1Lines2BitMode1Sse41, Ht1Line2BitMatrixSse2,
     ConvertBandLevels8Sse2},
    {KernelForm::kAvx2, Ht1Lines2BitMode0Ink8Avx2, Ht1Lines2BitMode1Avx2, Ht1Line2BitMatrixSse2, ConvertBandLevels8Avx2},
    {KernelForm::kAvx512, Ht1Lines2BitMode0Ink8Avx512, Ht1Lines2BitMode1Avx512, Ht1Line2BitMatrixSse2,
     ConvertBandLevels8Avx2},
};
constexpr int32_t kFormCount = sizeof(kForms) / sizeof(kForms[0]);
// Catches a missing row, not a misplaced one.
static_assert(kFormCount == kKernelForms, "one lane form for every kernel form");

}  // namespace

const TwoBitLaneForm* TwoBitLaneForms(int32_t* count) {
  *count = kFormCount;
  return kForms;
}

const TwoBitLaneForm& ChosenTwoBitLaneForm() {
  // The enum value is the row index, so KernelForm's values must run from 0 in table order.
  return kForms[static_cast<int32_t>(ChosenKernelForm())];
}

}  // namespace dithra
