// The lane forms' diffusion over several planes at ratio code 1: the narrow forms (portable, SSE4.1).
#include "render/halftone/engine1/kernels/tests/two_bit_lane_diffusion.h"

namespace {

class TwoBitLaneDiffusionRatio1Narrow : public testing::TestWithParam<dithra_test::FormCase> {};

TEST_P(TwoBitLaneDiffusionRatio1Narrow, AgreesWithThePlaneAfterPlaneKernelOverRandomBands) {
  dithra_test::ExpectDiffusionAgrees(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Supported, TwoBitLaneDiffusionRatio1Narrow,
                         testing::ValuesIn(dithra_test::DiffusionCases(1, dithra_test::FormWidth::kNarrow)),
                         dithra_test::CaseName);

}  // namespace
