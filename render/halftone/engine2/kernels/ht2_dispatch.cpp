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
  // Rows: 1 and 2 bits; columns: ratio classes 0..3.
  static const Ht2Kernel kKernels[2][4] = {
      {Ht2Band1BitRatio11, Ht2Band1BitRatio21, RefusedBand, RefusedBand},
      {Ht2Band2BitRatio11, Ht2Band2BitRatio21, Ht2Band2BitRatio41, RefusedBand},
  };
  if ((outBits != 1 && outBits != 2) || ratioClass > 3) return RefusedBand;
  return kKernels[outBits - 1][ratioClass];
}

}  // namespace dithra
