#include "monitor/core/status/text_template.h"

#include <cstdio>
#include <cwchar>

namespace pellark {
namespace {

enum class Kind { kText, kInt, kReal };

// Finds the one placeholder of `kind`. False when there is none, more than
// one, or any other conversion.
bool FindPlaceholder(const std::wstring& t, Kind kind, size_t& at, size_t& length, int& precision) {
  bool found = false;
  for (size_t i = 0; i < t.size(); ++i) {
    if (t[i] != L'%') continue;
    if (i + 1 < t.size() && t[i + 1] == L'%') {
      ++i;
      continue;
    }
    size_t j = i + 1;
    int digits = -1;
    if (kind == Kind::kReal && j + 1 < t.size() && t[j] == L'.' && t[j + 1] >= L'0' && t[j + 1] <= L'9') {
      digits = t[j + 1] - L'0';
      j += 2;
    }
    if (kind == Kind::kText && j < t.size() && t[j] == L'l') ++j;
    if (j >= t.size()) return false;
    const wchar_t c = t[j];
    const bool ok = (kind == Kind::kText && c == L's') || (kind == Kind::kInt && (c == L'd' || c == L'u' || c == L'i')) ||
                    (kind == Kind::kReal && c == L'f');
    if (!ok || found) return false;
    found = true;
    at = i;
    length = j - i + 1;
    precision = digits < 0 ? 6 : digits;
    i = j;
  }
  return found;
}

std::wstring Unescape(const std::wstring& t) {
  std::wstring out;
  for (size_t i = 0; i < t.size(); ++i) {
    out.push_back(t[i]);
    if (t[i] == L'%' && i + 1 < t.size() && t[i + 1] == L'%') ++i;
  }
  return out;
}

std::wstring Substitute(const std::wstring& t, Kind kind, const std::wstring& value) {
  size_t at = 0, length = 0;
  int precision = 0;
  if (!FindPlaceholder(t, kind, at, length, precision)) return t;  // unformatted
  return Unescape(t.substr(0, at)) + value + Unescape(t.substr(at + length));
}

}  // namespace

std::wstring FormatTextTemplate(const std::wstring& text, const std::wstring& value) {
  return Substitute(text, Kind::kText, value);
}

std::wstring FormatIntTemplate(const std::wstring& text, long long value) {
  return Substitute(text, Kind::kInt, std::to_wstring(value));
}

std::wstring FormatRealTemplate(const std::wstring& text, double value) {
  size_t at = 0, length = 0;
  int precision = 0;
  if (!FindPlaceholder(text, Kind::kReal, at, length, precision)) return text;
  wchar_t number[64];
  std::swprintf(number, 64, L"%.*f", precision, value);
  return Unescape(text.substr(0, at)) + number + Unescape(text.substr(at + length));
}

}  // namespace pellark
