// Any text as the profile's "Language" section (UTF-16 from pairs of bytes
// after the first two, which give the user's language id), as the profile
// API hands it over: exactly as many units as it says, the closing zeros
// there or not. The reader stays inside them, and the entry chosen is one
// of the list.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "monitor/core/install/language_rules.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const uint16_t langId = static_cast<uint16_t>(data[0] | data[1] << 8);
  std::vector<wchar_t> section;
  for (size_t i = 2; i + 1 < size; i += 2) section.push_back(static_cast<wchar_t>(data[i] | data[i + 1] << 8));
  section.shrink_to_fit();  // exact size: any read past the end is caught
  const std::vector<pellark::LanguageEntry> entries =
      pellark::ParseLanguageSection(section.empty() ? nullptr : section.data(), section.size());
  if (entries.size() > section.size()) __builtin_trap();
  for (const pellark::LanguageEntry& e : entries) {
    if (e.section.size() >= section.size()) __builtin_trap();
  }
  const int chosen = pellark::ChooseLanguageEntry(entries, langId);
  if (chosen < -1 || chosen >= static_cast<int>(entries.size()) || (chosen == -1) != entries.empty()) {
    __builtin_trap();
  }
  return 0;
}
