// What the processor offers beyond the build's baseline, asked once per
// process: the kernels that have wider forms choose among them by it, so one
// process never mixes forms.
#pragma once

namespace common {

struct CpuFeatures {
  bool sse41 = false;
  bool avx = false;
  bool avx2 = false;
  bool avx512 = false;  // F, VL, BW and DQ: the 256-bit forms with 32 registers and mask registers
};

// False everywhere on builds that cannot ask (not x86-64, or not GCC/Clang).
const CpuFeatures& Cpu();

}  // namespace common
