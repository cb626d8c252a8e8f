/*
 * Settles which kernel form the process runs, by testing names and processor support form by form.
 */
#include "render/halftone/kernels/kernel_form.h"

#include <cstdlib>
#include <cstring>

#include "common/platform/cpu_features.h"

namespace dithra {
namespace {

KernelForm Choose() {
  const char* forced = std::getenv("DITHRA_KERNELS");
  if (forced != nullptr) {
    // A name that matches no form, or one the processor cannot run, falls through to the automatic
    // choice.
    for (int32_t f = 0; f < kKernelForms; ++f) {
      const KernelForm form = static_cast<KernelForm>(f);
      if (std::strcmp(KernelFormName(form), forced) == 0 && KernelFormRuns(form)) return form;
    }
  }
  // Counting down relies on the enum running from narrowest to widest; portable, form 0, needs no
  // test.
  for (int32_t f = kKernelForms - 1; f > 0; --f) {
    if (KernelFormRuns(static_cast<KernelForm>(f))) return static_cast<KernelForm>(f);
  }
  return KernelForm::kPortable;
}

}  // namespace

const char* KernelFormName(KernelForm form) {
  switch (form) {
    case KernelForm::kSse41:
      return "sse41";
    case KernelForm::kAvx2:
      return "avx2";
    case KernelForm::kAvx512:
      return "avx512";
    case KernelForm::kPortable:
      break;
  }
  return "portable";
}

bool KernelFormRuns(KernelForm form) {
  const common::CpuFeatures& cpu = common::Cpu();
  switch (form) {
    case KernelForm::kSse41:
      return cpu.sse41;
    case KernelForm::kAvx2:
      return cpu.avx2;
    case KernelForm::kAvx512:
      return cpu.avx512;
    case KernelForm::kPortable:
      break;
  }
  return true;
}

KernelForm ChosenKernelForm() {
  // The static is initialised once, even with concurrent first callers, so later changes to the
  // environment have no effect.
  static const KernelForm chosen = Choose();
  return chosen;
}

}  // namespace dithra
