// The forms a kernel with wider variants comes in, and which one a process
// runs: the widest whose instruction set the processor has, unless the
// environment variable DITHRA_KERNELS names another form the processor runs
// (portable, sse41, avx2 or avx512), so that the same pages can be checked
// with each. Fixed at the first call, so one process never mixes forms.
#pragma once

#include <cstdint>

namespace dithra {

enum class KernelForm : int32_t { kPortable, kSse41, kAvx2, kAvx512 };
constexpr int32_t kKernelForms = 4;

// "portable", "sse41", "avx2", "avx512".
const char* KernelFormName(KernelForm form);
// Whether this processor runs the form (portable everywhere).
bool KernelFormRuns(KernelForm form);
KernelForm ChosenKernelForm();

}  // namespace dithra
