// The forward DCT against its portable form, and every form of the block
// transform the encoder may choose against ForwardDct then Quantise, on
// random and extreme blocks and on every table of divisors.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "render/backend/tagged/jpeg/forward_dct.h"
#include "render/backend/tagged/jpeg/forward_dct_avx.h"
#include "render/backend/tagged/jpeg/jpeg_tables.h"
#include "render/backend/tagged/jpeg/nonzero_map.h"
#include "render/backend/tagged/jpeg/tests/processor_forms.h"
#include "render/backend/tagged/jpeg/tests/test_images.h"

namespace chromel::jpeg_test {
namespace {

// Samples less 128 as the encoder makes them, the extremes often; every
// other block not whole, as colour samples are.
void RandomSamples(Random& random, int trial, float (&block)[64]) {
  for (float& v : block) {
    const uint32_t r = random.Next();
    v = r % 5 == 0 ? (r & 8 ? 127.0f : -128.0f) : static_cast<float>(static_cast<int>(r >> 24) - 128);
    if (trial % 2) v = v * 0.587f + 0.25f;
  }
}

TEST(ForwardDctPortable, GivesTheBitsOfTheVectorForm) {
  Random random(17);
  for (int trial = 0; trial < 200; ++trial) {
    float block[64], expected[64];
    RandomSamples(random, trial, block);
    std::memcpy(expected, block, sizeof block);
    ForwardDctPortable(expected);
    ForwardDct(block);
    ASSERT_EQ(std::memcmp(block, expected, sizeof block), 0) << "trial " << trial;
  }
}

struct TransformForm {
  const char* name;
  BlockTransform transform;
  bool (*runsHere)();
};

class BlockTransformForms : public ::testing::TestWithParam<TransformForm> {};

TEST_P(BlockTransformForms, GiveTheCoefficientsOfForwardDctThenQuantiseAndTheirMap) {
  const TransformForm& form = GetParam();
  if (!form.runsHere()) GTEST_SKIP() << "this processor does not run " << form.name;
  // The divisors of every table the encoder builds: both pairs' tables, the
  // DC and AC values scaled or not.
  std::vector<DivisorTable> divisors;
  for (int32_t set = 0; set < 3; ++set) {
    for (bool alternative : {false, true}) {
      const QuantPair pair = QuantPairFor(set, alternative);
      for (const QuantTable* table : {&pair.luma, &pair.chroma}) {
        divisors.push_back(BuildDivisorTable(*table, 16, alternative ? 16 : 1));
        divisors.push_back(BuildDivisorTable(*table, 1, 1));
      }
    }
  }
  Random random(23);
  for (int trial = 0; trial < 240; ++trial) {
    const DivisorTable& d = divisors[static_cast<size_t>(trial) % divisors.size()];
    float block[64], reference[64];
    RandomSamples(random, trial, block);
    std::memcpy(reference, block, sizeof block);
    ForwardDct(reference);
    int32_t expected[64], coefficients[64];
    Quantise(reference, d, expected);
    const uint64_t map = form.transform(block, d, coefficients);
    ASSERT_EQ(std::memcmp(coefficients, expected, sizeof expected), 0) << "trial " << trial;
    ASSERT_EQ(map, NonZeroAcMap(expected)) << "trial " << trial;
  }
}

INSTANTIATE_TEST_SUITE_P(
    EveryForm, BlockTransformForms,
    ::testing::Values(TransformForm{"TransformAndQuantise", TransformAndQuantise, Always},
                      TransformForm{"TransformAndQuantiseAvx", TransformAndQuantiseAvx, TransformAndQuantiseAvxRuns},
                      TransformForm{"FastestBlockTransform", FastestBlockTransform(), Always}),
    [](const ::testing::TestParamInfo<TransformForm>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace chromel::jpeg_test
