/*
 * Serves the job's optional values from a copy of the caller's record taken in the constructor, so
 * the getters never go back to that pointer. Each getter asks Has first and returns an empty
 * OptionalValue when it fails; otherwise Present wraps the number.
 */
#include "render/backend/settings/job_options.h"

#include <limits>

namespace chromel {
namespace {

// Takes 64 bits so that a result beyond the 32-bit range is clamped to its limit and does not
// wrap.
OptionalValue Present(int64_t value) {
  if (value > std::numeric_limits<int32_t>::max()) value = std::numeric_limits<int32_t>::max();
  if (value < std::numeric_limits<int32_t>::min()) value = std::numeric_limits<int32_t>::min();
  return OptionalValue{1, static_cast<int32_t>(value)};
}

}  // namespace

JobOptions::JobOptions(const JobOptDesc* desc) {
  if (desc) {
    copy_ = *desc;
    present_ = 1;
  }
}

bool JobOptions::Has(int bit, uint16_t version) const {
  return present_ && copy_.version >= version && (copy_.presence & (1u << bit)) != 0;
}

OptionalValue JobOptions::Density() const {
  if (!Has(0, 1)) return {};
  // A scale of 1024 leaves the density as it is. Scale 512 with density 101 gives 51712 / 1024 =
  // 50, rounded toward zero.
  return Present(int64_t{densityScale} * copy_.density / 1024);
}

OptionalValue JobOptions::Value1() const {
  if (!Has(1, 1)) return {};
  // The sum wraps at 16 bits: 32768 comes out as -32768.
  return Present(static_cast<int16_t>(static_cast<uint16_t>(densityOffset + copy_.value1)));
}

OptionalValue JobOptions::Value2() const { return Has(2, 1) ? Present(copy_.value2) : OptionalValue{}; }
OptionalValue JobOptions::Value3() const { return Has(3, 1) ? Present(copy_.value3) : OptionalValue{}; }
OptionalValue JobOptions::Value4() const { return Has(4, 1) ? Present(copy_.value4) : OptionalValue{}; }
OptionalValue JobOptions::Value5() const { return Has(5, 1) ? Present(copy_.value5) : OptionalValue{}; }
OptionalValue JobOptions::Value6() const { return Has(6, 1) ? Present(copy_.value6) : OptionalValue{}; }
OptionalValue JobOptions::Value7() const { return Has(7, 2) ? Present(copy_.value7) : OptionalValue{}; }
OptionalValue JobOptions::Value8() const { return Has(8, 2) ? Present(copy_.value8) : OptionalValue{}; }
OptionalValue JobOptions::Value9() const { return Has(9, 2) ? Present(copy_.value9) : OptionalValue{}; }
OptionalValue JobOptions::Value10() const { return Has(10, 3) ? Present(copy_.value10) : OptionalValue{}; }

}  // namespace chromel
