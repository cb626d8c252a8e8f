// The second engine's kernel for each depth and ratio class, chosen once
// when the engine is made.
#include "render/halftone/engine2/ht_engine2.h"
#include "render/halftone/engine2/kernels/ht2_one_bit.h"
#include "render/halftone/engine2/kernels/ht2_two_bit.h"
#include "render/halftone/support/result_codes.h"

namespace dithra {
namespace {

uint32_t RefusedBand(HtEngine2&) { return kBadArgument; }

}  // namespace

Ht2Kernel ChooseHt2Kernel(uint32_t outBits, uint32_t ratioClass) {
  static const Ht2Kernel kOneBit[4] = {Ht2Band1BitRatio11, Ht2Band1BitRatio21, RefusedBand, RefusedBand};
  if (outBits == 1 && ratioClass <= 3) return kOneBit[ratioClass];
  // Two bits: the diffusion in the form the process runs.
  if (outBits == 2 && ratioClass <= 2) return Ht2TwoBitBandKernel(ratioClass, ChosenKernelForm());
  return RefusedBand;
}

}  // namespace dithra
