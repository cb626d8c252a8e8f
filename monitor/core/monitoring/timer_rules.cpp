/*
 * Turns a period text into an int32, with -1 for a value that cannot be used.
 */
#include "monitor/core/monitoring/timer_rules.h"

#include <cstdint>
#include <limits>

#include "monitor/core/helpers/decimal_text.h"

namespace pellark {

int RegistryTimerValue(const std::wstring& text) {
  int32_t value = 0;
  if (!ParseDecimal(TextBeforeComma(text), value) || value <= 0) return -1;
  return value;
}

int ResourceTimerValue(const std::wstring& text, bool tripled) {
  int32_t value = 0;
  if (!ParseDecimal(text, value)) value = 0;
  if (!tripled) return value;
  // Dividing the limits keeps the test itself from overflowing: 2147483647 / 3 is 715827882, the
  // largest value let through.
  if (value > std::numeric_limits<int32_t>::max() / 3 || value < std::numeric_limits<int32_t>::min() / 3) return -1;
  return value * 3;
}

}  // namespace pellark
