// The lane forms' diffusion over several planes at ratio code 0.
#include "render/halftone/engine1/kernels/tests/two_bit_lane_diffusion.h"

namespace {

class TwoBitLaneDiffusionRatio0 : public testing::TestWithParam<dithra_test::FormCase> {};

TEST_P(TwoBitLaneDiffusionRatio0, AgreesWithThePlaneAfterPlaneKernelOverRandomBands) {
  dithra_test::ExpectDiffusionAgrees(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Supported, TwoBitLaneDiffusionRatio0, testing::ValuesIn(dithra_test::DiffusionCases(0)),
                         dithra_test::CaseName);

}  // namespace
