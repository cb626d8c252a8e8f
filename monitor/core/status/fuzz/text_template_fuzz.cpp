// Any text as a resource string used as a template: formatting never reads
// past it, and the result is either the text as it stands or the text with
// its placeholders replaced (by the values, a text cut when a precision
// says so).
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
    out = pellark::FormatIntsTemplate(text, {-7654321, 1234567});
    Check(out == text || (out.find(L"7654321") != std::wstring::npos && out.find(L"1234567") != std::wstring::npos));
  }
  return 0;
}
