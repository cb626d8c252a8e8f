// The profile's language sections: which one serves the user (the user's
// language, else US English, else the first whose resource library exists),
// and the texts and numbers read from it.
#pragma once

#include <cstdint>
#include <string>

#include "common/platform/seam.h"

namespace pellark {

// The user's default language id (GetUserDefaultLangID); tests put in theirs.
class UserLanguageSource {
 public:
  virtual ~UserLanguageSource() = default;
  virtual uint16_t UserDefaultLangId() = 0;
};
common::SeamSlot<UserLanguageSource>& UserLanguageSeam();

class FixedUserLanguage : public UserLanguageSource {
 public:
  explicit FixedUserLanguage(uint16_t id) : id_(id) {}
  uint16_t UserDefaultLangId() override { return id_; }

 private:
  uint16_t id_;
};

constexpr uint16_t kUsEnglishLangId = 1033;

// The language section to use, into `out` (`*sizeBytes` bytes); empty when
// the profile has none whose "ResDll" exists in the profile's folder.
// Result: 0 (no section), the length of the chosen section's "ResDll" text,
// -1 a bad argument or a failed copy, -3 out of memory, -4 `out` too small
// (*sizeBytes then holds the length needed, in characters, terminator
// included).
int GetResDllForLanguage(wchar_t* out, uint32_t* sizeBytes, const wchar_t* profile);

// The section name chosen as above (empty when none); false on an error.
bool SelectLanguageSection(const std::wstring& profile, std::wstring& section);

// The key's text in the chosen section: 0 when a non-empty text was read,
// -1 otherwise.
int GetLanguageString(const wchar_t* key, std::wstring& out, const std::wstring& profile);
// The key's number in the chosen section; `def` when the key or section is
// missing; -1 when the selection fails.
int GetLanguageInt(const wchar_t* key, int def, const std::wstring& profile);

}  // namespace pellark
