/*
 * Reads a whole text as one number in a single pass over blanks, sign, digits and blanks, and
 * stores the value only once the end is reached.
 */
#include "monitor/core/helpers/decimal_text.h"

#include <limits>

namespace pellark {
namespace {

bool IsBlank(wchar_t c) { return c == L' ' || c == L'\t'; }

}  // namespace

bool ParseDecimal(const std::wstring& text, int32_t& value) {
  size_t at = 0;
  const size_t end = text.size();
  while (at < end && IsBlank(text[at])) ++at;
  bool negative = false;
  if (at < end && (text[at] == L'+' || text[at] == L'-')) negative = text[at++] == L'-';
  // The largest allowed magnitude: 2147483648 after a minus, otherwise 2147483647. It is negated
  // as int64_t because int32_t cannot hold 2147483648.
  const int64_t limit = negative ? -static_cast<int64_t>(std::numeric_limits<int32_t>::min())
                                 : std::numeric_limits<int32_t>::max();
  int64_t magnitude = 0;
  size_t digits = 0;
  for (; at < end && text[at] >= L'0' && text[at] <= L'9'; ++at, ++digits) {
    magnitude = magnitude * 10 + (text[at] - L'0');
    // Tested after each digit, so magnitude stays far below the int64_t range however long the
    // text is.
    if (magnitude > limit) return false;
  }
  while (at < end && IsBlank(text[at])) ++at;
  // "12 3" stops at the 3 and is rejected, as is a lone sign.
  if (digits == 0 || at != end) return false;
  value = static_cast<int32_t>(negative ? -magnitude : magnitude);
  return true;
}

std::wstring TextBeforeComma(const std::wstring& text) { return text.substr(0, text.find(L',')); }

}  // namespace pellark
