// The lane forms' diffusion over several planes at ratio code 0: the narrow forms (portable, SSE4.1).
#include "render/halftone/engine1/kernels/tests/two_bit_lane_diffusion.h"

namespace {

class TwoBitLaneDiffusionRatio0Narrow : public testing::TestWithParam<dithra_test::FormCase> {};

TEST_P(TwoBitLaneDiffusionRatio0Narrow, AgreesWithThePlaneAfterPlaneKernelOverRandomBands) {
  dithra_test::ExpectDiffusionAgrees(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Supported, TwoBitLaneDiffusionRatio0Narrow,
                         testing::ValuesIn(dithra_test::DiffusionCases(0, dithra_test::FormWidth::kNarrow)),
                         dithra_test::CaseName);

}  // namespace
