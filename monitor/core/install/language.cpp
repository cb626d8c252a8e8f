/*
 * Chooses the profile section that serves the user's language and reads texts and numbers from it.
 * Select does the work for the public functions: it loads the "Language" list, lets
 * ChooseLanguageEntry propose entries, and accepts one only if its "ResDll" file exists beside the
 * profile. Nothing is cached, so each lookup reads the profile and tests files again. The user's
 * language comes through UserLanguageSeam, which lets it be replaced.
 */
#include "monitor/core/install/language.h"

#include <windows.h>

#include <cstring>
#include <new>
#include <vector>

#include "monitor/core/install/driver_values.h"
#include "monitor/core/install/install_paths.h"
#include "monitor/core/install/language_rules.h"

namespace pellark {
namespace {

class SystemUserLanguage : public UserLanguageSource {
 public:
  uint16_t UserDefaultLangId() override { return ::GetUserDefaultLangID(); }
};

// Sections never exceed what the profile API can return in one call.
constexpr size_t kMaxSectionChars = 32767;

// The whole "Language" section, read into a buffer grown in steps of 260
// bytes until it fits. False when memory is short.
bool ReadLanguageSection(const std::wstring& profile, std::vector<LanguageEntry>& entries) {
  entries.clear();
  std::vector<wchar_t> buffer;
  // The first try holds 130 characters; a result of 128 may be cut, so the next has 260. Growth
  // ends at the first size of at least kMaxSectionChars, and whatever came back then is used.
  for (size_t bytes = 260;; bytes += 260) {
    const size_t chars = bytes / sizeof(wchar_t);
    try {
      buffer.assign(chars, L'\0');
    } catch (const std::bad_alloc&) {
      return false;
    }
    const DWORD n = ::GetPrivateProfileSectionW(L"Language", buffer.data(), static_cast<DWORD>(chars),
                                                profile.c_str());
    // A section cut to the buffer comes back with length size - 2.
    if (n + 2 < chars || chars >= kMaxSectionChars) {
      // The extra unit takes in the zero that closes the list.
      entries = ParseLanguageSection(buffer.data(), std::min<size_t>(n + 1, chars));
      return true;
    }
  }
}

std::wstring ProfileFolder(const std::wstring& profile) {
  // Without a backslash the folder is empty and the library name is tested as it stands.
  const size_t slash = profile.rfind(L'\\');
  return slash == std::wstring::npos ? std::wstring() : profile.substr(0, slash + 1);
}

// The section's "ResDll" when that file exists in the profile's folder.
bool ResDllExists(const std::wstring& profile, const std::wstring& section, std::wstring& resDll) {
  resDll = ReadProfileText(profile, section.c_str(), L"ResDll");
  return !resDll.empty() && FileExists(ProfileFolder(profile) + resDll);
}

}  // namespace

common::SeamSlot<UserLanguageSource>& UserLanguageSeam() {
  static SystemUserLanguage system;
  // The slot refers to `system`, so `system` must be constructed first; it is then also destroyed
  // last.
  static common::SeamSlot<UserLanguageSource> slot(system);
  return slot;
}

namespace {

// -3 out of memory, else 0 with the section (empty when none) and its
// "ResDll".
int Select(const std::wstring& profile, std::wstring& section, std::wstring& resDll) {
  section.clear();
  resDll.clear();
  std::vector<LanguageEntry> entries;
  if (!ReadLanguageSection(profile, entries)) return -3;
  const uint16_t tries[] = {UserLanguageSeam().Active().UserDefaultLangId(), kUsEnglishLangId};
  // ChooseLanguageEntry falls back to other entries by itself, so the first try may already yield
  // an English or the first entry. The second try matters when that entry's library is missing.
  for (uint16_t id : tries) {
    const int chosen = ChooseLanguageEntry(entries, id);
    if (chosen >= 0 && ResDllExists(profile, entries[chosen].section, resDll)) {
      section = entries[chosen].section;
      return 0;
    }
  }
  for (const LanguageEntry& e : entries) {
    if (!e.section.empty() && ResDllExists(profile, e.section, resDll)) {
      section = e.section;
      return 0;
    }
  }
  // ResDllExists leaves the name it last tried here, even after a failed test.
  resDll.clear();
  return 0;
}

}  // namespace

int GetResDllForLanguage(wchar_t* out, uint32_t* sizeBytes, const wchar_t* profile) {
  if (!out || !sizeBytes || !profile || !profile[0]) return -1;
  std::wstring section;
  std::wstring resDll;
  const int error = Select(profile, section, resDll);
  if (error < 0) return error;
  // The check counts whole characters: a section name of 4 needs 5, so 9 bytes (4 characters) give
  // -4 and 10 bytes suffice.
  const size_t needed = section.size() + 1;
  if (*sizeBytes / sizeof(wchar_t) < needed) {
    *sizeBytes = static_cast<uint32_t>(needed);
    return -4;
  }
  std::memcpy(out, section.c_str(), needed * sizeof(wchar_t));
  // A chosen section has a non-empty "ResDll", so 0 can only mean that none was chosen.
  return section.empty() ? 0 : static_cast<int>(resDll.size());
}

bool SelectLanguageSection(const std::wstring& profile, std::wstring& section) {
  std::wstring resDll;
  // Finding no section still counts as success, so callers must test `section` for empty
  // themselves.
  return !profile.empty() && Select(profile, section, resDll) == 0;
}

int GetLanguageString(const wchar_t* key, std::wstring& out, const std::wstring& profile) {
  out.clear();
  std::wstring section;
  if (!key || !SelectLanguageSection(profile, section) || section.empty()) return -1;
  out = ReadProfileText(profile, section.c_str(), key);
  return out.empty() ? -1 : 0;
}

int GetLanguageInt(const wchar_t* key, int def, const std::wstring& profile) {
  std::wstring section;
  if (!key || !SelectLanguageSection(profile, section)) return -1;
  if (section.empty()) return def;
  return static_cast<int>(::GetPrivateProfileIntW(section.c_str(), key, def, profile.c_str()));
}

}  // namespace pellark
