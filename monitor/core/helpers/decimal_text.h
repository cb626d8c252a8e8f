// Decimal numbers written as text by people and installers: monitoring
// periods, counts and country codes in resource strings and registry values.
// A text that is not a number, or a number that does not fit, is rejected
// rather than read as a part of itself. Platform-free.
#pragma once

#include <cstdint>
#include <string>

namespace pellark {

// Blanks around the number are allowed, a sign before it too; anything else
// (no digit, another character, a value outside int32) gives false and
// leaves `value` untouched.
bool ParseDecimal(const std::wstring& text, int32_t& value);

// The part of the text before its first comma (all of it without one).
std::wstring TextBeforeComma(const std::wstring& text);

}  // namespace pellark
