/*
 * Corrects pixels one at a time with integer arithmetic. The entry point checks its arguments,
 * picks a table pair and walks source and destination with the same stride. No pixel depends on
 * its neighbours.
 */
#include "render/backend/filters/correction_kernel.h"

#include <cstddef>

#include "common/numeric.h"
#include "render/backend/filters/correction_tables.h"

namespace chromel {
namespace {

struct KernelTables {
  const CorrectionTable& channel1;
  const CorrectionTable& channel2;
};

KernelTables TablesOf(CorrectionKernel kernel) {
  if (kernel == CorrectionKernel::kOne) return {kCorrectionA1, kCorrectionA2};
  return {kCorrectionB1, kCorrectionB2};
}

// How strongly a channel is pushed away from the pixel's mean, in 1/256:
// a little for bright pixels, more for dark ones.
int32_t SpreadFactor(int32_t mean) {
  if (mean >= 64) return -12;
  // Meets both neighbouring branches without a jump: -768 / 64 is -12 and -768 / 16 is -48. Mean 0
  // never reaches this division.
  if (mean >= 16) return -768 / mean;
  return -48;
}

void CorrectPixel(const KernelTables& tables, const uint8_t* in, uint8_t* out) {
  // All three bytes are read before any is written, which lets in and out be the same pixel.
  int32_t a = in[0];
  int32_t c = in[1];
  int32_t b = in[2];
  const int32_t d = 2 * a - b - c;
  // The upper bound keeps the weight 256 - d from going negative. With kernel 1, (200, 100, 100)
  // has d = 200 and blends to (200, 95, 108); its mean 134 then gives (197, 96, 109).
  if (d >= 1 && d <= 256) {
    const int32_t keep = 256 - d;
    a = (d * kCorrectionC0[static_cast<size_t>(a)] + keep * a) >> 8;
    c = (d * tables.channel1[static_cast<size_t>(c)] + keep * c) >> 8;
    b = (keep * b + d * tables.channel2[static_cast<size_t>(b)]) >> 8;
  }
  const int32_t mean = (a + c + b) / 3;
  const int32_t factor = SpreadFactor(mean);
  // Signed division truncates toward zero, as the correction expects.
  out[0] = common::SaturateCast<uint8_t>(a + factor * (a - mean) / 256);
  out[1] = common::SaturateCast<uint8_t>(c + factor * (c - mean) / 256);
  out[2] = common::SaturateCast<uint8_t>(b + factor * (b - mean) / 256);
}

}  // namespace

uint32_t RunCorrectionKernel(CorrectionKernel kernel, PixelLayout layout, const uint8_t* source,
                             uint8_t* destination, uint32_t count) {
  if (!source) return kKernelNoSource;
  if (!destination) return kKernelNoDestination;
  if (count == 0) return kKernelNoPixels;
  const KernelTables tables = TablesOf(kernel);
  const size_t stride = static_cast<size_t>(layout);
  for (size_t i = 0; i < count; ++i) {
    CorrectPixel(tables, source + i * stride, destination + i * stride);
  }
  return kKernelDone;
}

}  // namespace chromel
