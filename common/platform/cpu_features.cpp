#include "common/platform/cpu_features.h"

namespace common {
namespace {

CpuFeatures Ask() {
  CpuFeatures features;
#if defined(__x86_64__) && defined(__GNUC__)
  __builtin_cpu_init();  // a static initialiser may ask before the start-up code has run it
  features.sse41 = __builtin_cpu_supports("sse4.1");
  features.avx = __builtin_cpu_supports("avx");
  features.avx2 = __builtin_cpu_supports("avx2");
  features.avx512 = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512vl") &&
                    __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512dq");
#endif
  return features;
}

}  // namespace

const CpuFeatures& Cpu() {
  static const CpuFeatures features = Ask();
  return features;
}

}  // namespace common
