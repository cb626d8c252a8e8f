// The lane forms' matrix kernels and colour passes at ratio code 0.
#include "render/halftone/engine1/kernels/tests/two_bit_lane_colour_matrix.h"

namespace {

class TwoBitLaneColourMatrixRatio0 : public testing::TestWithParam<dithra_test::FormCase> {};

TEST_P(TwoBitLaneColourMatrixRatio0, AgreeWithThePortableFormsOverRandomBands) {
  dithra_test::ExpectColourMatrixAgrees(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Supported, TwoBitLaneColourMatrixRatio0, testing::ValuesIn(dithra_test::ColourMatrixCases({0})),
                         dithra_test::CaseName);

}  // namespace
