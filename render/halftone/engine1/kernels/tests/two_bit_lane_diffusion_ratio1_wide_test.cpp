// The lane forms' diffusion over several planes at ratio code 1: the wide forms (AVX2, AVX-512).
#include "render/halftone/engine1/kernels/tests/two_bit_lane_diffusion.h"

namespace {

class TwoBitLaneDiffusionRatio1Wide : public testing::TestWithParam<dithra_test::FormCase> {};

TEST_P(TwoBitLaneDiffusionRatio1Wide, AgreesWithThePlaneAfterPlaneKernelOverRandomBands) {
  dithra_test::ExpectDiffusionAgrees(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Supported, TwoBitLaneDiffusionRatio1Wide,
                         testing::ValuesIn(dithra_test::DiffusionCases(1, dithra_test::FormWidth::kWide)),
                         dithra_test::CaseName);

// A processor without AVX2 runs none of them.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(TwoBitLaneDiffusionRatio1Wide);

}  // namespace
