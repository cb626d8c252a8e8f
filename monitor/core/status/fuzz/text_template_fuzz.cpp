// Any text as a resource string used as a template: formatting never reads
// past it, and the result is either the text as it stands or the text with
// its one placeholder replaced (by the value, cut when a precision says so).
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "monitor/core/status/text_template.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

// The first byte picks the kind of value; the rest is the text, two bytes a
// character.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const int kind = data[0] % 4;
  std::wstring text;
  for (size_t i = 1; i + 1 < size; i += 2) text.push_back(static_cast<wchar_t>(data[i] | (data[i + 1] << 8)));
  std::wstring out;
  if (kind == 0) {
    out = pellark::FormatTextTemplate(text, L"\x2603value");
    // A precision may cut the value, down to nothing.
    Check(out == text || out.find(L"\x2603value") != std::wstring::npos || text.find(L'.') != std::wstring::npos);
  } else if (kind == 1) {
    out = pellark::FormatIntTemplate(text, -1234567);
    // A precision may put zeros between the sign and the digits.
    Check(out == text || out.find(L"1234567") != std::wstring::npos);
  } else if (kind == 2) {
    out = pellark::FormatRealTemplate(text, 12.5);
    Check(out == text || out.find(L"12") != std::wstring::npos);
  } else {
    // Several values in order: refused texts stay as they stand.
    const std::vector<pellark::TemplateArg> args = {pellark::TemplateArg::Text(L"\x2603"),
                                                    pellark::TemplateArg::Int(-42), pellark::TemplateArg::Text(L"")};
    if (!pellark::FormatTemplateArgs(text, args, out)) Check(out == text);
  }
  return 0;
}
