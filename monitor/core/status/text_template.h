// Formatting a text that comes from an outside resource library with one
// value, or with several values in order. Such a text is never used as a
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
// "%f" (flags "-+ #0") replaced by `value`, 6 decimals unless a precision
// says otherwise.
std::wstring FormatRealTemplate(const std::wstring& text, double value);

// One value for a template with several placeholders: a text for "%s", a
// number for "%d", "%i" or "%u".
struct TemplateArg {
  bool isText = true;
  std::wstring text;
  long long number = 0;
  static TemplateArg Text(const std::wstring& t) { return TemplateArg{true, t, 0}; }
  static TemplateArg Int(long long n) { return TemplateArg{false, std::wstring(), n}; }
};

// Each placeholder, from the left, takes the next argument, whose kind it
// must fit. A template may use fewer arguments than given, never more. False
// (and `out` the text as it stands) when it does not fit.
bool FormatTemplateArgs(const std::wstring& text, const std::vector<TemplateArg>& args, std::wstring& out);

}  // namespace pellark
