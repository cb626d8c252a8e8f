// Formatting a text that comes from an outside resource library with one
// value. Such a text is never used as a printf format: it is accepted only
// when it holds exactly one placeholder of the expected kind (and "%%" for a
// percent sign), and is otherwise shown as it stands.
#pragma once

#include <string>

namespace pellark {

// "%s" (or "%ls") replaced by `value`.
std::wstring FormatTextTemplate(const std::wstring& text, const std::wstring& value);
// "%d" (or "%u", "%i") replaced by `value`.
std::wstring FormatIntTemplate(const std::wstring& text, long long value);
// "%f" or "%.Nf" (N 0 to 9) replaced by `value` in that precision.
std::wstring FormatRealTemplate(const std::wstring& text, double value);

}  // namespace pellark
