// The lane forms' matrix kernels and colour passes at ratio code 3.
#include "render/halftone/engine1/kernels/tests/two_bit_lane_colour_matrix.h"

namespace {

class TwoBitLaneColourMatrixRatio3 : public testing::TestWithParam<dithra_test::FormCase> {};

TEST_P(TwoBitLaneColourMatrixRatio3, AgreeWithThePortableFormsOverRandomBands) {
  dithra_test::ExpectColourMatrixAgrees(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Supported, TwoBitLaneColourMatrixRatio3, testing::ValuesIn(dithra_test::ColourMatrixCases({3})),
                         dithra_test::CaseName);

}  // namespace
