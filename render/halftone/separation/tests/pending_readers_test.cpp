// The stand-ins of the readers not built yet: a chain that needs one gets
// 768, and a chain that names no calibration passes.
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

  PendingCalibration calibration;
  struct Row {
    const char* name;
    uint32_t inkId, base, code;
  } rows[] = {
      {"no calibration named", kNoCodeId, 0, kOk},
      {"INK-ID and base add up to -1", static_cast<uint32_t>(-1001), 1000, kOk},
      {"a calibration block named", 5, 0, kBadData},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    s->calibrationId = row.inkId;
    s->calibrationBase = row.base;
    int32_t next = 7;
    CalibrationChain* chain = reinterpret_cast<CalibrationChain*>(&next);
    EXPECT_EQ(calibration.LoadCalibration(*s, &next, &chain), row.code);
    EXPECT_EQ(next, -1);
    EXPECT_EQ(chain, nullptr);
  }
  int32_t next = 7;
  EXPECT_EQ(calibration.CalibrationChainStep(nullptr, profile, sizeof profile, &next), kBadData);
  EXPECT_EQ(next, -1);
  EXPECT_EQ(calibration.EndCalibrationChain(nullptr), kOk);
}

}  // namespace
}  // namespace dithra
