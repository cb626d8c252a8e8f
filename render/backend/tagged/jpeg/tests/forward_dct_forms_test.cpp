// Every form of the forward DCT the encoder may choose gives the bits of the
// portable form, on random and extreme blocks.
#include <gtest/gtest.h>

#include <cstring>

#include "render/backend/tagged/jpeg/forward_dct.h"
#include "render/backend/tagged/jpeg/forward_dct_avx.h"
#include "render/backend/tagged/jpeg/tests/test_images.h"

namespace chromel::jpeg_test {
namespace {

struct DctForm {
  const char* name;
  ForwardDctFunction transform;
  bool (*runsHere)();
};

bool Always() { return true; }

class ForwardDctForms : public ::testing::TestWithParam<DctForm> {};

TEST_P(ForwardDctForms, GiveTheBitsOfThePortableForm) {
  const DctForm& form = GetParam();
  if (!form.runsHere()) GTEST_SKIP() << "this processor does not run " << form.name;
  Random random(17);
  for (int trial = 0; trial < 200; ++trial) {
    float block[64];
    for (float& v : block) {
      // Samples less 128 as the encoder makes them, the extremes often.
      const uint32_t r = random.Next();
      v = r % 5 == 0 ? (r & 8 ? 127.0f : -128.0f) : static_cast<float>(static_cast<int>(r >> 24) - 128);
      if (trial % 2) v = v * 0.587f + 0.25f;  // colour samples are not whole
    }
    float expected[64];
    std::memcpy(expected, block, sizeof block);
    ForwardDctPortable(expected);
    form.transform(block);
    ASSERT_EQ(std::memcmp(block, expected, sizeof block), 0) << "trial " << trial;
  }
}

INSTANTIATE_TEST_SUITE_P(EveryForm, ForwardDctForms,
                         ::testing::Values(DctForm{"ForwardDct", ForwardDct, Always},
                                           DctForm{"ForwardDctAvx", ForwardDctAvx, ForwardDctAvxRuns},
                                           DctForm{"FastestForwardDct", FastestForwardDct(), Always}),
                         [](const ::testing::TestParamInfo<DctForm>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace chromel::jpeg_test
