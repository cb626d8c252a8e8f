// The kernel forms: their names, which of them this processor runs, and the
// one a process takes (the widest it runs, or the one DITHRA_KERNELS names
// when the processor runs it).
#include "render/halftone/kernels/kernel_form.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "common/platform/cpu_features.h"

namespace dithra {
namespace {

TEST(KernelForm, EachFormHasItsNameAndRunsWhereTheProcessorHasItsSet) {
  const common::CpuFeatures& cpu = common::Cpu();
  const struct Row {
    KernelForm form;
    const char* name;
    bool runs;
  } rows[] = {
      {KernelForm::kPortable, "portable", true},
      {KernelForm::kSse41, "sse41", cpu.sse41},
      {KernelForm::kAvx2, "avx2", cpu.avx2},
      {KernelForm::kAvx512, "avx512", cpu.avx512},
  };
  ASSERT_EQ(sizeof rows / sizeof rows[0], static_cast<size_t>(kKernelForms));
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    EXPECT_STREQ(KernelFormName(r.form), r.name);
    EXPECT_EQ(KernelFormRuns(r.form), r.runs);
  }
}

TEST(KernelForm, TheProcessTakesTheNamedFormWhereItRunsElseTheWidest) {
  KernelForm widest = KernelForm::kPortable;
  for (int32_t f = 0; f < kKernelForms; ++f) {
    if (KernelFormRuns(KernelForm(f))) widest = KernelForm(f);
  }
  KernelForm expected = widest;
  const char* forced = std::getenv("DITHRA_KERNELS");
  for (int32_t f = 0; forced != nullptr && f < kKernelForms; ++f) {
    if (std::string(forced) == KernelFormName(KernelForm(f)) && KernelFormRuns(KernelForm(f))) expected = KernelForm(f);
  }
  EXPECT_EQ(ChosenKernelForm(), expected) << (forced ? forced : "(DITHRA_KERNELS not set)");
  EXPECT_TRUE(KernelFormRuns(ChosenKernelForm()));
}

}  // namespace
}  // namespace dithra
