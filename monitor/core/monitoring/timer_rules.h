// The monitoring period the printing side asks for: the driver's value
// ("10,5": the part before the comma) or, without one, the resource
// library's default, tripled for a channel the caller names that is a
// network channel. The information exports read the driver's value the same
// way. Platform-free.
#pragma once

#include <string>

namespace pellark {

// The driver value's period; -1 for 0, a negative number or a text that is
// not a number. The text must not be empty.
int RegistryTimerValue(const std::wstring& text);

// The resource string's period (0 when it is missing or not a number),
// times three when `tripled`; -1 when that does not fit.
int ResourceTimerValue(const std::wstring& text, bool tripled);

}  // namespace pellark
