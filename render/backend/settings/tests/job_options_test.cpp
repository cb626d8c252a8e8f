/*
 * Checks which option values a job options record yields. A getter reports a value only when its
 * presence bit is set and the record's version is high enough; otherwise both present and value
 * are 0. The tests also cover a null record, the density scale and offset that the mode settings
 * can change, and a record passed through UpgradeJobOptDesc.
 */
#include "render/backend/settings/job_options.h"

#include <gtest/gtest.h>

#include "render/backend/records/record_upgrade.h"

namespace chromel {
namespace {

// Fills the fields with different numbers, so a getter that reads the wrong one gives a wrong
// result. Version and presence stay with the caller, as they decide what the getters show.
JobOptDesc FullOptions(uint16_t version, uint32_t presence) {
  JobOptDesc d{};
  d.version = version;
  d.presence = presence;
  d.density = 2000;
  d.value1 = 10;
  d.value2 = 2;
  d.value3 = 3;
  d.value4 = 4;
  d.value5 = 5;
  d.value6 = 6;
  d.value7 = 7;
  d.value8 = 8;
  d.value9 = 9;
  d.value10 = 10;
  return d;
}

TEST(JobOptions, GettersByPresenceAndVersion) {
  using Getter = OptionalValue (JobOptions::*)() const;
  struct Case {
    const char* name;
    Getter getter;
    uint16_t version;
    uint32_t presence;
    OptionalValue expected;
  };
  // Presence bit 0 belongs to the density and bit n to value n. ~1u sets every bit except bit 0,
  // which shows that other bits do not make the density present.
  const Case cases[] = {
      {"density", &JobOptions::Density, 1, 1u << 0, {1, 2000}},
      {"density absent", &JobOptions::Density, 1, ~1u, {0, 0}},
      {"value 1", &JobOptions::Value1, 1, 1u << 1, {1, 10}},
      {"value 2", &JobOptions::Value2, 1, 1u << 2, {1, 2}},
      {"value 6", &JobOptions::Value6, 1, 1u << 6, {1, 6}},
      {"value 7 needs version 2", &JobOptions::Value7, 1, 1u << 7, {0, 0}},
      {"value 7", &JobOptions::Value7, 2, 1u << 7, {1, 7}},
      {"value 9", &JobOptions::Value9, 2, 1u << 9, {1, 9}},
      {"value 10 needs version 3", &JobOptions::Value10, 2, 1u << 10, {0, 0}},
      {"value 10", &JobOptions::Value10, 3, 1u << 10, {1, 10}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    JobOptDesc desc = FullOptions(c.version, c.presence);
    JobOptions options(&desc);
    // Scale and offset keep their initial values here, and these leave 2000 and 10 unchanged.
    OptionalValue got = (options.*c.getter)();
    EXPECT_EQ(got.present, c.expected.present);
    EXPECT_EQ(got.value, c.expected.value);
  }
}

// A null record is allowed: the getters report absence instead of reading through the pointer.
TEST(JobOptions, AbsentRecordGivesNothing) {
  JobOptions options(nullptr);
  EXPECT_EQ(options.present(), 0);
  EXPECT_EQ(options.Density().present, 0);
  EXPECT_EQ(options.Value5().present, 0);
}

// Presence 0x3 enables the density and value 1. A scale of 512 halves -1001 to -500.5, which
// becomes -500; 3 + 0xFFFE is 0x10001, whose low 16 bits are 1.
TEST(JobOptions, DensityScaleAndOffset) {
  JobOptDesc desc = FullOptions(3, 0x3);
  desc.density = -1001;
  desc.value1 = 0xFFFE;
  JobOptions options(&desc);
  options.densityScale = 512;
  options.densityOffset = 3;
  EXPECT_EQ(options.Density().value, -500);  // truncated toward zero
  EXPECT_EQ(options.Value1().value, 1);      // (3 + 0xFFFE) as i16
  desc.density = 0x7FFFFFFF;
  JobOptions large(&desc);
  // The largest density times a large scale leaves the 32-bit range, so the getter must stop at
  // the maximum and not wrap to a negative number.
  large.densityScale = 32767;
  EXPECT_EQ(large.Density().value, 0x7FFFFFFF);  // saturated
}

// The caller sets all presence bits, but version 1 does not have value 7. Raising the record to a
// newer version must not make that bit count, while value 6 stays present.
TEST(JobOptions, VersionOneRecordKeepsOnlyItsBitsAfterUpConversion) {
  JobOptDesc caller = FullOptions(1, 0xFFFFFFFF);
  JobOptDesc copy{};
  ASSERT_TRUE(UpgradeJobOptDesc(&caller, copy));
  JobOptions options(&copy);
  EXPECT_EQ(options.Value6().present, 1);
  EXPECT_EQ(options.Value7().present, 0);
}

}  // namespace
}  // namespace chromel
