// The caller's optional values (JobOptDesc): a value counts only when the
// record is present, of at least the version that brought it, and its
// presence bit is set.
#pragma once

#include <cstdint>

#include "render/backend/records/job_records.h"

namespace chromel {

struct OptionalValue {
  int32_t present = 0;
  int32_t value = 0;
};

class JobOptions {
 public:
  JobOptions() = default;
  // `desc` may be null (no record).
  explicit JobOptions(const JobOptDesc* desc);

  OptionalValue Density() const;  // bit 0: densityScale x value / 1024
  OptionalValue Value1() const;   // bit 1: densityOffset + value, as i16
  OptionalValue Value2() const;
  OptionalValue Value3() const;
  OptionalValue Value4() const;
  OptionalValue Value5() const;  // bit 5: only selection key 14
  OptionalValue Value6() const;
  OptionalValue Value7() const;  // version 2
  OptionalValue Value8() const;  // version 2
  OptionalValue Value9() const;  // version 2
  OptionalValue Value10() const;  // version 3

  const JobOptDesc& copy() const { return copy_; }
  int32_t present() const { return present_; }

  int16_t densityScale = 1024;  // value 11023
  int8_t densityOffset = 0;     // low byte of value 11024

 private:
  bool Has(int bit, uint16_t version) const;

  JobOptDesc copy_{};
  int32_t present_ = 0;
};

}  // namespace chromel
