// Formatting a text that comes from an outside resource library with one
// value, or with several integers in order. Such a text is never used as a
// printf format: it is accepted only when it holds exactly the placeholders
// of the expected kind and number (and "%%" for a percent sign), and is
// otherwise shown as it stands. A placeholder may carry
// the standard flags that its conversion gives a meaning to, a width and a
// precision of up to three digits each, and the size "l".
#pragma once

#include <string>
#include <vector>

namespace pellark {

// "%s" (flag "-") replaced by `value`: a precision cuts it, a width pads it.
std::wstring FormatTextTemplate(const std::wstring& text, const std::wstring& value);
// "%d" or "%i" (flags "-+ 0"), "%u" (flags "-0") replaced by `value`; a
// negative value keeps its sign under "%u".
std::wstring FormatIntTemplate(const std::wstring& text, long long value);
// Several integers in the order the text's placeholders stand ("%d", "%i",
// "%u" as above): accepted only when the text holds exactly as many integer
// placeholders as there are values and no other kind.
std::wstring FormatIntsTemplate(const std::wstring& text, const std::vector<long long>& values);
// "%f" (flags "-+ #0") replaced by `value`, 6 decimals unless a precision
// says otherwise.
std::wstring FormatRealTemplate(const std::wstring& text, double value);

}  // namespace pellark
