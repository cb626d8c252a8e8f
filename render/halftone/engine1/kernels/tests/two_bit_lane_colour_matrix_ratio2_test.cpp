// The lane forms' matrix kernels and colour passes at ratio code 2.
#include "render/halftone/engine1/kernels/tests/two_bit_lane_colour_matrix.h"

namespace {

class TwoBitLaneColourMatrixRatio2 : public testing::TestWithParam<dithra_test::FormCase> {};

TEST_P(TwoBitLaneColourMatrixRatio2, AgreeWithThePortableFormsOverRandomBands) {
  dithra_test::ExpectColourMatrixAgrees(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Supported, TwoBitLaneColourMatrixRatio2, testing::ValuesIn(dithra_test::ColourMatrixCases({2})),
                         dithra_test::CaseName);

}  // namespace
