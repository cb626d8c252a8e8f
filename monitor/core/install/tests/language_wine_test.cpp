// The profile's language sections under wine: the choice for the user's
// language with the resource libraries present and absent, the size
// protocol, long sections and profiles without a language section.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "monitor/core/install/language.h"
#include "testing/harness/pellark/test_support.h"

namespace pellark {
namespace {

using pellark_test::Narrow;
using pellark_test::TempFolder;

// The temporary stream closes at the end of the statement, so the text is on disk before the
// profile is read.
void WriteFile(const std::wstring& path, const std::string& text) { std::ofstream(Narrow(path)) << text; }

// Three languages, each with its own library. VifHelpFile and Topics are present in the ENU
// section alone, so reading them also shows which section was chosen.
const char kThreeLanguages[] =
    "[Language]\n"
    "JPN=11,1\n"
    "ENU=9,1\n"
    "DEU=7,1\n"
    "[JPN]\nResDll=RES_J.DLL\n"
    "[ENU]\nResDll=RES_E.DLL\nVifHelpFile=HELPKEY\nTopics=7\n"
    "[DEU]\nResDll=RES_D.DLL\n";

// A profile in a fresh folder with the listed resource libraries beside it.
struct Profile {
  // The libraries hold a single character: their presence matters to the choice, not their
  // content.
  Profile(const std::string& text, std::initializer_list<const wchar_t*> libraries) {
    path = folder.File(L"PROFILE.INI");
    WriteFile(path, text);
    for (const wchar_t* library : libraries) WriteFile(folder.File(library), "x");
  }
  TempFolder folder;
  std::wstring path;
};

// Runs the choice with `langId` in place of the user's language and returns the section name
// written. The override lasts until the function returns, so calls do not affect each other.
std::wstring Chosen(const Profile& profile, uint16_t langId, int* result = nullptr) {
  FixedUserLanguage language(langId);
  common::SeamSlot<UserLanguageSource>::Override use(UserLanguageSeam(), language);
  // The marker makes an untouched buffer visible: the row without libraries expects an empty text,
  // so the function has to write the terminator itself.
  wchar_t section[64] = {L'?'};
  uint32_t size = sizeof section;
  const int r = GetResDllForLanguage(section, &size, profile.path.c_str());
  if (result) *result = r;
  return section;
}

// A language counts only if its library is there. The order is the user's language, then US
// English, then the first entry whose library exists. 0x0809 is primary 9 with sublanguage 2, so
// it reaches ENU=9,1 through the primary language.
TEST(LanguageTest, ChoiceFollowsTheUserLanguageAndTheLibrariesPresent) {
  struct Row {
    const char* name;
    std::initializer_list<const wchar_t*> libraries;
    uint16_t langId;
    const wchar_t* section;
    int result;  // length of the chosen "ResDll"
  };
  const Row rows[] = {
      {"English (UK): same primary language", {L"RES_J.DLL", L"RES_E.DLL", L"RES_D.DLL"}, 0x0809, L"ENU", 9},
      {"German (Germany)", {L"RES_J.DLL", L"RES_E.DLL", L"RES_D.DLL"}, 0x0407, L"DEU", 9},
      {"German without its library: US English", {L"RES_J.DLL", L"RES_E.DLL"}, 0x0407, L"ENU", 9},
      {"English without its library: the first present", {L"RES_J.DLL", L"RES_D.DLL"}, 0x0809, L"JPN", 9},
      {"only the last present", {L"RES_D.DLL"}, 0x0809, L"DEU", 9},
      {"no library present", {}, 0x0809, L"", 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // A new folder for each row, so libraries from an earlier row cannot influence the choice.
    Profile profile(kThreeLanguages, row.libraries);
    int result = 0;
    EXPECT_EQ(Chosen(profile, row.langId, &result), row.section);
    EXPECT_EQ(result, row.result);
  }
}

// The size goes in as bytes and comes back in characters when the buffer is too small: 6 bytes are
// offered and 4 characters are reported. The failed call leaves the buffer alone.
TEST(LanguageTest, SizeProtocolAndBadArguments) {
  Profile profile(kThreeLanguages, {L"RES_E.DLL"});
  FixedUserLanguage english(0x0409);
  common::SeamSlot<UserLanguageSource>::Override use(UserLanguageSeam(), english);
  wchar_t out[8] = {L'?', L'?', L'?', L'?', L'?', L'?', L'?', L'?'};
  uint32_t size = 6;  // three characters; "ENU" needs four
  EXPECT_EQ(GetResDllForLanguage(out, &size, profile.path.c_str()), -4);
  EXPECT_EQ(size, 4u);
  EXPECT_EQ(out[0], L'?');
  // Eight bytes hold exactly "ENU" and its terminator; the result is then 9, the length of
  // "RES_E.DLL".
  size = 8;
  EXPECT_EQ(GetResDllForLanguage(out, &size, profile.path.c_str()), 9);
  EXPECT_EQ(std::wstring(out), L"ENU");
  // A null pointer or an empty profile path gives -1, distinct from the -4 for a short buffer.
  EXPECT_EQ(GetResDllForLanguage(nullptr, &size, profile.path.c_str()), -1);
  EXPECT_EQ(GetResDllForLanguage(out, nullptr, profile.path.c_str()), -1);
  EXPECT_EQ(GetResDllForLanguage(out, &size, nullptr), -1);
  EXPECT_EQ(GetResDllForLanguage(out, &size, L""), -1);
}

TEST(LanguageTest, SectionLongerThanOneStepIsReadWhole) {
  std::string text = "[Language]\n";
  // Forty entries of 8 or 9 characters, about 350 in all, come before ENU. Their primaries run
  // from 0x10 to 0x19 and never equal 9, so English is found only if the section is read to its
  // end.
  for (int i = 0; i < 40; ++i) text += "L" + std::to_string(i) + "=1" + std::to_string(i % 10) + ",1\n";
  text += "ENU=9,1\n[ENU]\nResDll=RES_E.DLL\n";
  ASSERT_GT(text.size(), 260u);
  Profile profile(text, {L"RES_E.DLL"});
  EXPECT_EQ(Chosen(profile, 0x0409), L"ENU");
}

TEST(LanguageTest, TextsAndNumbersOfTheChosenSection) {
  Profile profile(kThreeLanguages, {L"RES_E.DLL"});
  // Declared before the override, so it is destroyed after it.
  FixedUserLanguage english(0x0409);
  common::SeamSlot<UserLanguageSource>::Override use(UserLanguageSeam(), english);
  std::wstring text;
  EXPECT_EQ(GetLanguageString(L"VifHelpFile", text, profile.path), 0);
  EXPECT_EQ(text, L"HELPKEY");
  // A key missing from the chosen section fails for texts, while for numbers the caller's default,
  // 3 here, is returned.
  EXPECT_EQ(GetLanguageString(L"Missing", text, profile.path), -1);
  EXPECT_EQ(GetLanguageInt(L"Topics", 3, profile.path), 7);
  EXPECT_EQ(GetLanguageInt(L"Missing", 3, profile.path), 3);

  // Without a [Language] section no section can be chosen: the text comes back empty with -1 and
  // the number falls back to the default.
  Profile noLanguages("[RKV-T400]\nPrnDll=X.DLL\n", {});
  EXPECT_EQ(GetLanguageString(L"VifHelpFile", text, noLanguages.path), -1);
  EXPECT_EQ(text, L"");
  EXPECT_EQ(GetLanguageInt(L"Topics", 3, noLanguages.path), 3);
}

}  // namespace
}  // namespace pellark
