// The lane forms' diffusion over several planes at ratio code 1.
#include "render/halftone/engine1/kernels/tests/two_bit_lane_diffusion.h"

namespace {

class TwoBitLaneDiffusionRatio1 : public testing::TestWithParam<dithra_test::FormCase> {};

TEST_P(TwoBitLaneDiffusionRatio1, AgreesWithThePlaneAfterPlaneKernelOverRandomBands) {
  dithra_test::ExpectDiffusionAgrees(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Supported, TwoBitLaneDiffusionRatio1, testing::ValuesIn(dithra_test::DiffusionCases(1)),
                         dithra_test::CaseName);

}  // namespace
