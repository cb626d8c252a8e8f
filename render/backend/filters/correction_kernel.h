// The two colour-correction kernels: a pixel whose first channel outweighs
// the other two is blended toward the kernel's tables, then every pixel is
// pulled slightly away from its own mean. Bytes 0, 1 and 2 of each pixel
// are corrected; a fourth byte is left alone.
#pragma once

#include <cstdint>

namespace chromel {

enum class CorrectionKernel : int32_t { kOne = 1, kTwo = 2 };

// The kernels only make sense for pixels of three colour bytes, with or
// without a fourth byte; the layout says how far apart the pixels are.
enum class PixelLayout : uint32_t { kThreeBytes = 3, kFourBytes = 4 };

enum : uint32_t {
  kKernelDone = 0,
  kKernelNoSource = 513,
  kKernelNoDestination = 514,
  kKernelNoPixels = 515,
};

// Corrects `count` pixels from `source` into `destination` (which may be the
// same line). Returns one of the codes above; nothing is written unless the
// result is kKernelDone.
uint32_t RunCorrectionKernel(CorrectionKernel kernel, PixelLayout layout, const uint8_t* source,
                             uint8_t* destination, uint32_t count);

}  // namespace chromel
