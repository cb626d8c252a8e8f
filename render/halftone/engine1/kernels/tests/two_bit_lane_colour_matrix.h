// Every lane form's matrix kernel and eight-ink colour pass (the forms
// this processor runs) against the portable ones, through the band driver
// over 10^4 random bands (the first 10^3 under the sanitizers;
// eight_ink_band.h), some with every plane on the matrix. Output planes,
// error lines, the generator's state, the level arrays and the detail bitmap
// must agree exactly. Each ratio code is a test entry of its own, so that
// none runs long on a busy machine.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "render/halftone/engine1/kernels/lanes/two_bit_lane_forms.h"
#include "render/halftone/engine1/kernels/tests/eight_ink_band.h"
#include "render/halftone/support/result_codes.h"
#include "testing/harness/dithra/kernel_harness.h"

namespace dithra_test {

// The lane forms this processor runs, once for each of the ratio codes
// given; forms that share their matrix kernel and colour pass come once.
inline std::vector<FormCase> ColourMatrixCases(std::initializer_list<uint32_t> ratioCodes) {
  int32_t count = 0;
  const dithra::TwoBitLaneForm* all = dithra::TwoBitLaneForms(&count);
  std::vector<FormCase> out;
  for (uint32_t ratioCode : ratioCodes) {
    for (int32_t k = 1; k < count; ++k) {
      bool seen = false;
      for (int32_t j = 1; j < k; ++j) {
        seen = seen || (dithra::KernelFormRuns(all[j].form) && all[j].matrix == all[k].matrix &&
                        all[j].convert8 == all[k].convert8);
      }
      if (dithra::KernelFormRuns(all[k].form) && !seen) out.push_back({all[k], ratioCode});
    }
  }
  return out;
}

// One case's form against the portable forms throughout. The diffusion over
// several planes is held against the portable one by its own suite; here
// both sides diffuse with the same kernel.
inline void ExpectColourMatrixAgrees(const FormCase& c) {
  int32_t count = 0;
  const dithra::TwoBitLaneForm wantForms = dithra::TwoBitLaneForms(&count)[0];
  dithra::TwoBitLaneForm mineForms = wantForms;
  mineForms.matrix = c.form.matrix;
  mineForms.convert8 = c.form.convert8;
  KernelHarness mine(kMaxWidth, 8, 2), want(kMaxWidth, 8, 2);
  for (KernelHarness* h : {&mine, &want}) SetHashedInkTables(*h);
  for (uint32_t seed = 1; seed <= kRandomBands; ++seed) {
    LayBand({&mine, &want}, seed);
    for (KernelHarness* h : {&mine, &want}) {
      h->work().ratioCode = c.ratioCode;
      // Every third band puts every plane on the matrix.
      if (seed % 3 == 0) std::fill(std::begin(h->work().inkFlags), std::end(h->work().inkFlags), 0u);
    }
    ASSERT_EQ(dithra::Ht1Band2BitInk8With(mine.work(), mineForms), dithra::kOk);
    ASSERT_EQ(dithra::Ht1Band2BitInk8With(want.work(), wantForms), dithra::kOk);
    ASSERT_NO_FATAL_FAILURE(ExpectSameBand(mine, want, seed));
    const dithra::HtEngine1Work& w = want.work();
    const size_t pairs = (w.band.width + 3) / 2;
    for (int32_t s = 0; s < dithra::kPlaneCount; ++s) {
      ASSERT_EQ(0, std::memcmp(mine.work().levelArrays[s], w.levelArrays[s], pairs * sizeof(uint32_t)))
          << "levels of plane " << s << ", seed " << seed;
    }
    ASSERT_EQ(0, std::memcmp(mine.work().detailBitmap, w.detailBitmap, (pairs + 31) / 32 * sizeof(uint32_t)))
        << "detail bitmap, seed " << seed;
  }
}

}  // namespace dithra_test
