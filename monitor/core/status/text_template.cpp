#include "monitor/core/status/text_template.h"

#include <cstdio>
#include <string>
#include <vector>

namespace pellark {
namespace {

enum class Kind { kText, kInt, kReal };

// Widths and precisions of more digits than this are not taken: no resource
// text needs them, and they would make a display line of any length.
constexpr size_t kMaxNumberDigits = 3;

// One placeholder as the text spells it: where it stands and its parts.
struct Placeholder {
  size_t at = 0;
  size_t length = 0;
  std::string flags;  // each of "-+ #0" that it names, in its order
  int width = -1;     // -1: none
  int precision = -1; // -1: none
  wchar_t conversion = 0;
};

// The flags a conversion gives a meaning to; any other flag leaves the
// placeholder unrecognised rather than passing an undefined form on.
bool FlagsFit(const std::string& flags, wchar_t conversion) {
  const char* allowed = "";
  switch (conversion) {
    case L's': allowed = "-"; break;
    case L'd':
    case L'i': allowed = "-+ 0"; break;
    case L'u': allowed = "-0"; break;
    case L'f': allowed = "-+ #0"; break;
    default: return false;
  }
  return flags.find_first_not_of(allowed) == std::string::npos;
}

bool ConversionFits(Kind kind, wchar_t c) {
  switch (kind) {
    case Kind::kText: return c == L's';
    case Kind::kInt: return c == L'd' || c == L'u' || c == L'i';
    case Kind::kReal: return c == L'f';
  }
  return false;
}

// Reads up to kMaxNumberDigits digits at `j`; false when there are more.
bool ReadNumber(const std::wstring& t, size_t& j, int& value) {
  value = 0;
  size_t digits = 0;
  while (j < t.size() && t[j] >= L'0' && t[j] <= L'9') {
    if (++digits > kMaxNumberDigits) return false;
    value = value * 10 + (t[j] - L'0');
    ++j;
  }
  return true;
}

// Parses "%[flags][width][.precision][l]conversion" at `i` (the '%').
bool ParseAt(const std::wstring& t, size_t i, Kind kind, Placeholder& p) {
  size_t j = i + 1;
  p = Placeholder();
  while (j < t.size() && (t[j] == L'-' || t[j] == L'+' || t[j] == L' ' || t[j] == L'#' || t[j] == L'0')) {
    p.flags.push_back(static_cast<char>(t[j]));
    ++j;
  }
  if (j < t.size() && t[j] >= L'1' && t[j] <= L'9') {
    if (!ReadNumber(t, j, p.width)) return false;
  }
  if (j < t.size() && t[j] == L'.') {
    ++j;
    if (!ReadNumber(t, j, p.precision)) return false;  // "." alone is precision 0
  }
  if (j < t.size() && t[j] == L'l') ++j;
  if (j >= t.size() || !ConversionFits(kind, t[j]) || !FlagsFit(p.flags, t[j])) return false;
  p.conversion = t[j];
  p.at = i;
  p.length = j - i + 1;
  return true;
}

// Finds every placeholder of `kind`, in text order. False when there is
// none or any other conversion.
bool FindPlaceholders(const std::wstring& t, Kind kind, std::vector<Placeholder>& found) {
  found.clear();
  for (size_t i = 0; i < t.size(); ++i) {
    if (t[i] != L'%') continue;
    if (i + 1 < t.size() && t[i + 1] == L'%') {
      ++i;
      continue;
    }
    Placeholder p;
    if (!ParseAt(t, i, kind, p)) return false;
    found.push_back(p);
    i += p.length - 1;
  }
  return !found.empty();
}

// Finds the one placeholder of `kind`. False when there is none, more than
// one, or any other conversion.
bool FindPlaceholder(const std::wstring& t, Kind kind, Placeholder& found) {
  std::vector<Placeholder> all;
  if (!FindPlaceholders(t, kind, all) || all.size() != 1) return false;
  found = all[0];
  return true;
}

std::wstring Unescape(const std::wstring& t) {
  std::wstring out;
  for (size_t i = 0; i < t.size(); ++i) {
    out.push_back(t[i]);
    if (t[i] == L'%' && i + 1 < t.size() && t[i + 1] == L'%') ++i;
  }
  return out;
}

std::wstring Replace(const std::wstring& t, const Placeholder& p, const std::wstring& value) {
  return Unescape(t.substr(0, p.at)) + value + Unescape(t.substr(p.at + p.length));
}

// The number through the C library's formatting, in a format made of the
// checked parts only (never of the outside text itself).
template <typename T>
std::wstring FormatNumber(const Placeholder& p, const char* size, char conversion, T value) {
  std::string format = "%" + p.flags;
  if (p.width >= 0) format += std::to_string(p.width);
  if (p.precision >= 0) format += "." + std::to_string(p.precision);
  format += size;
  format.push_back(conversion);
  const int n = std::snprintf(nullptr, 0, format.c_str(), value);
  if (n <= 0) return std::wstring();
  std::string narrow(static_cast<size_t>(n) + 1, '\0');
  std::snprintf(&narrow[0], narrow.size(), format.c_str(), value);
  narrow.resize(static_cast<size_t>(n));
  return std::wstring(narrow.begin(), narrow.end());  // digits, signs, blanks and a point only
}

// One integer as the placeholder asks; a negative value keeps its sign
// under "%u" too.
std::wstring FormatOneInt(const Placeholder& p, long long value) {
  if (p.conversion == L'u' && value >= 0) return FormatNumber(p, "ll", 'u', static_cast<unsigned long long>(value));
  return FormatNumber(p, "ll", 'd', value);
}

}  // namespace

std::wstring FormatTextTemplate(const std::wstring& text, const std::wstring& value) {
  Placeholder p;
  if (!FindPlaceholder(text, Kind::kText, p)) return text;  // unformatted
  std::wstring shown = p.precision >= 0 ? value.substr(0, static_cast<size_t>(p.precision)) : value;
  if (p.width >= 0 && shown.size() < static_cast<size_t>(p.width)) {
    const std::wstring pad(static_cast<size_t>(p.width) - shown.size(), L' ');
    shown = p.flags.find('-') != std::string::npos ? shown + pad : pad + shown;
  }
  return Replace(text, p, shown);
}

std::wstring FormatIntTemplate(const std::wstring& text, long long value) {
  Placeholder p;
  if (!FindPlaceholder(text, Kind::kInt, p)) return text;
  return Replace(text, p, FormatOneInt(p, value));
}

std::wstring FormatIntsTemplate(const std::wstring& text, const std::vector<long long>& values) {
  std::vector<Placeholder> found;
  if (!FindPlaceholders(text, Kind::kInt, found) || found.size() != values.size()) return text;
  std::wstring out;
  size_t from = 0;
  for (size_t k = 0; k < found.size(); ++k) {
    out += Unescape(text.substr(from, found[k].at - from)) + FormatOneInt(found[k], values[k]);
    from = found[k].at + found[k].length;
  }
  return out + Unescape(text.substr(from));
}

std::wstring FormatRealTemplate(const std::wstring& text, double value) {
  Placeholder p;
  if (!FindPlaceholder(text, Kind::kReal, p)) return text;
  return Replace(text, p, FormatNumber(p, "", 'f', value));
}

}  // namespace pellark
