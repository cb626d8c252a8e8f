// Every lane form of the eight-ink ratio-0 and ratio-1 diffusion over
// several planes (the forms this processor runs) against the one-plane
// kernel called plane after plane, through the band driver over 10^4 random
// bands (the first 10^3 under the sanitizers, eight_ink_band.h): page
// windows with ramps, spans, bit offsets, interleave codes, one and two
// lines, any set of diffused planes, dot values across every regime bound,
// incoming error lines, matrices and offsets. Output planes, error lines
// and the generator's state must agree exactly. Each ratio code's narrow
// forms (portable, SSE4.1) and wide forms (AVX2, AVX-512) are a test entry
// of their own, so that none runs long on a busy machine.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "render/halftone/engine1/kernels/lanes/two_bit_lane_forms.h"
#include "render/halftone/engine1/kernels/tests/eight_ink_band.h"
#include "render/halftone/support/result_codes.h"
#include "testing/harness/dithra/kernel_harness.h"

namespace dithra_test {

enum class FormWidth { kNarrow, kWide };

// The lane forms this processor runs, at one ratio code: the narrow ones
// (portable, SSE4.1) or the wide ones (AVX2, AVX-512).
inline std::vector<FormCase> DiffusionCases(uint32_t ratioCode, FormWidth width) {
  int32_t count = 0;
  const dithra::TwoBitLaneForm* all = dithra::TwoBitLaneForms(&count);
  std::vector<FormCase> out;
  for (int32_t k = 0; k < count; ++k) {
    const bool wide = all[k].form == dithra::KernelForm::kAvx2 || all[k].form == dithra::KernelForm::kAvx512;
    if (dithra::KernelFormRuns(all[k].form) && wide == (width == FormWidth::kWide)) out.push_back({all[k], ratioCode});
  }
  return out;
}

// One case's diffusion over several planes against the plane-after-plane
// kernel of the band driver.
inline void ExpectDiffusionAgrees(const FormCase& c) {
  const auto band = c.ratioCode == 0 ? dithra::Ht1Band2BitMode0Ink8With : dithra::Ht1Band2BitMode1Ink8With;
  const dithra::TwoBitPlanesKernel planes = c.ratioCode == 0 ? c.form.mode0Ink8 : c.form.mode1;
  KernelHarness mine(kMaxWidth, 8, 2), want(kMaxWidth, 8, 2);
  for (KernelHarness* h : {&mine, &want}) {
    SetHashedInkTables(*h);
    h->work().ratioCode = c.ratioCode;
  }
  for (uint32_t seed = 1; seed <= kRandomBands; ++seed) {
    LayBand({&mine, &want}, seed);
    ASSERT_EQ(band(mine.work(), planes), dithra::kOk);
    ASSERT_EQ(band(want.work(), nullptr), dithra::kOk);
    ASSERT_NO_FATAL_FAILURE(ExpectSameBand(mine, want, seed));
  }
}

}  // namespace dithra_test
