// The stand-ins of the readers not built yet: a chain that needs one gets
// 768.
#include <gtest/gtest.h>

#include <memory>

#include "render/halftone/separation/pending_readers.h"
#include "render/halftone/support/result_codes.h"

namespace dithra {
namespace {

TEST(PendingReaders, RefuseWhatTheyCannotRead) {
  auto s = std::make_unique<LutSeparation>();
  PendingIccProfile icc;
  const uint8_t profile[4] = {};
  EXPECT_EQ(icc.ReadIccProfile(*s, profile, sizeof profile), kBadData);
  EXPECT_EQ(icc.ApplyIccTable(*s), kBadData);
  EXPECT_EQ(icc.UseIccGridNodes(*s), kBadData);
}

}  // namespace
}  // namespace dithra
