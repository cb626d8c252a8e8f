// The lane forms' matrix kernels and colour passes at ratio codes 2 and 3.
#include "render/halftone/engine1/kernels/tests/two_bit_lane_colour_matrix.h"

namespace {

class TwoBitLaneColourMatrixHighRatios : public testing::TestWithParam<dithra_test::FormCase> {};

TEST_P(TwoBitLaneColourMatrixHighRatios, AgreeWithThePortableFormsOverRandomBands) {
  dithra_test::ExpectColourMatrixAgrees(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Supported, TwoBitLaneColourMatrixHighRatios, testing::ValuesIn(dithra_test::ColourMatrixCases({2, 3})),
                         dithra_test::CaseName);

}  // namespace
