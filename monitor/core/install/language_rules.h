// Which language section of a profile serves a Windows language: the
// profile's "Language" section lists one entry per language, "section =
// primary, sublanguage" in hexadecimal. Platform-free.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace pellark {

struct LanguageEntry {
  std::wstring section;
  uint32_t primary = 0;
  uint32_t sublanguage = 0;
};

// Hexadecimal digits accumulate (wrapping at 32 bits), any other character
// is skipped; no digit reads as 0.
uint32_t ReadLanguageField(const std::wstring& text);

// The entries of a section as GetPrivateProfileSectionW gives it: "key=value"
// strings, each ending in a zero, the list in a second zero. Reads at most
// `chars` units. An entry without "=" has an empty section name.
std::vector<LanguageEntry> ParseLanguageSection(const wchar_t* data, size_t chars);

// The entry for language id `langId`: the first with the same primary
// language (low 10 bits) and sublanguage (high 6 bits), else the first with
// the same primary language, else the first English one (primary 9), else the
// first. -1 for an empty list.
int ChooseLanguageEntry(const std::vector<LanguageEntry>& entries, uint16_t langId);

}  // namespace pellark
