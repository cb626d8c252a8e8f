// The lane forms' matrix kernels and colour passes at ratio codes 0 and 1.
#include "render/halftone/engine1/kernels/tests/two_bit_lane_colour_matrix.h"

namespace {

class TwoBitLaneColourMatrixLowRatios : public testing::TestWithParam<dithra_test::FormCase> {};

TEST_P(TwoBitLaneColourMatrixLowRatios, AgreeWithThePortableFormsOverRandomBands) {
  dithra_test::ExpectColourMatrixAgrees(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Supported, TwoBitLaneColourMatrixLowRatios, testing::ValuesIn(dithra_test::ColourMatrixCases({0, 1})),
                         dithra_test::CaseName);

}  // namespace
