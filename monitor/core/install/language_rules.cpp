/*
 * Parses the "Language" list of a profile and picks the entry that best fits a Windows language
 * id. ParseLanguageSection keeps the entries in list order, and ChooseLanguageEntry returns an
 * index into that same vector, so order decides between equal matches.
 */
#include "monitor/core/install/language_rules.h"

namespace pellark {

uint32_t ReadLanguageField(const std::wstring& text) {
  uint32_t value = 0;
  for (wchar_t c : text) {
    uint32_t digit;
    if (c >= L'0' && c <= L'9') {
      digit = static_cast<uint32_t>(c - L'0');
    } else if (c >= L'a' && c <= L'f') {
      digit = static_cast<uint32_t>(c - L'a' + 10);
    } else if (c >= L'A' && c <= L'F') {
      digit = static_cast<uint32_t>(c - L'A' + 10);
    } else {
      // Other characters are skipped, so "0x11" and "11" both give 17. Only the last eight hex
      // digits of a longer text survive the shift.
      continue;
    }
    value = (value << 4) | digit;
  }
  return value;
}

std::vector<LanguageEntry> ParseLanguageSection(const wchar_t* data, size_t chars) {
  std::vector<LanguageEntry> entries;
  if (!data) return entries;
  size_t pos = 0;
  while (pos < chars && data[pos]) {
    size_t end = pos;
    while (end < chars && data[end]) ++end;
    const std::wstring entry(data + pos, end - pos);
    LanguageEntry e;
    const size_t equals = entry.find(L'=');
    if (equals != std::wstring::npos) {
      e.section = entry.substr(0, equals);
      const std::wstring rest = entry.substr(equals + 1);
      const size_t comma = rest.find(L',');
      e.primary = ReadLanguageField(rest.substr(0, comma));
      if (comma != std::wstring::npos) {
        const size_t next = rest.find(L',', comma + 1);
        // For "X=9,1,2" the rest is "9,1,2", with commas at 1 and 3, so one character, "1", is
        // taken.
        e.sublanguage = ReadLanguageField(rest.substr(comma + 1, next == std::wstring::npos ? next : next - comma - 1));
      }
    }
    // An entry without "=" is kept too, with an empty section name.
    entries.push_back(std::move(e));
    pos = end + 1;
  }
  return entries;
}

int ChooseLanguageEntry(const std::vector<LanguageEntry>& entries, uint16_t langId) {
  if (entries.empty()) return -1;
  // The low 10 bits are the primary language, the upper 6 the sublanguage: 0x0C0A gives 10 and 3.
  const uint32_t primary = langId & 0x3FFu;
  const uint32_t sub = static_cast<uint32_t>(langId) >> 10;
  for (size_t i = 0; i < entries.size(); ++i) {
    if (entries[i].primary == primary && entries[i].sublanguage == sub) return static_cast<int>(i);
  }
  for (size_t i = 0; i < entries.size(); ++i) {
    if (entries[i].primary == primary) return static_cast<int>(i);
  }
  for (size_t i = 0; i < entries.size(); ++i) {
    // 9 is English, whatever the sublanguage.
    if (entries[i].primary == 9) return static_cast<int>(i);
  }
  return 0;
}

}  // namespace pellark
