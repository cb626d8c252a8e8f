/*
 * Checks the language rules on in-memory sections, with no profile file or Windows call. Most
 * cases build a section text, parse it and compare the entries or the index chosen from them; the
 * field reader is tested directly.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "monitor/core/install/language_rules.h"

namespace pellark {
namespace {

// A section as the profile API hands it: zero after each entry, one more at
// the end.
std::wstring Section(const std::vector<std::wstring>& entries) {
  // The zeros become part of the string: {"A=1"} gives "A=1" and two zeros. Callers must pass
  // size() along with data(), as a length found by searching for a zero would end after the first
  // entry.
  std::wstring s;
  for (const std::wstring& e : entries) s += e + L'\0';
  return s + L'\0';
}

TEST(LanguageRulesTest, FieldsAreReadAsHexadecimal) {
  struct Row {
    const wchar_t* text;
    uint32_t value;
  } rows[] = {
      {L"9", 9}, {L"11", 0x11}, {L" 0a ", 10}, {L"x1y2", 0x12}, {L"", 0}, {L"zz", 0}, {L"FFFFFFFF1", 0xFFFFFFF1},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::PrintToString(std::wstring(r.text)));
    EXPECT_EQ(ReadLanguageField(r.text), r.value);
  }
}

TEST(LanguageRulesTest, EntriesSplitAtEqualsAndCommas) {
  // A third field is ignored, a missing sublanguage reads as 0, and an entry without "=" still
  // takes a place in the list.
  const std::wstring s = Section({L"JPN=11,1", L"ENU=9,1,ignored", L"DEU=7", L"broken"});
  std::vector<LanguageEntry> e = ParseLanguageSection(s.data(), s.size());
  ASSERT_EQ(e.size(), 4u);
  EXPECT_EQ(e[0].section, L"JPN");
  EXPECT_EQ(e[0].primary, 0x11u);
  EXPECT_EQ(e[0].sublanguage, 1u);
  EXPECT_EQ(e[1].section, L"ENU");
  EXPECT_EQ(e[1].primary, 9u);
  EXPECT_EQ(e[1].sublanguage, 1u);
  EXPECT_EQ(e[2].primary, 7u);
  EXPECT_EQ(e[2].sublanguage, 0u);
  EXPECT_EQ(e[3].section, L"");
}

TEST(LanguageRulesTest, ReadingStopsAtTheGivenLength) {
  // No terminating zeros at all: the count alone bounds the read.
  const std::wstring s = L"ENU=9,1";
  // Three units cover just "ENU", so the "=" is never seen and the section name stays empty.
  std::vector<LanguageEntry> e = ParseLanguageSection(s.data(), 3);
  ASSERT_EQ(e.size(), 1u);
  EXPECT_EQ(e[0].section, L"");
  EXPECT_TRUE(ParseLanguageSection(nullptr, 10).empty());
  EXPECT_TRUE(ParseLanguageSection(s.data(), 0).empty());
}

TEST(LanguageRulesTest, ChoiceByLanguageThenPrimaryThenEnglishThenFirst) {
  const std::wstring s = Section({L"JPN=11,1", L"ENU=9,1", L"ENG=9,2", L"DEU=7,1"});
  const std::vector<LanguageEntry> e = ParseLanguageSection(s.data(), s.size());
  // The indexes follow the order of the entries above. 0x0809 splits into primary 9 and
  // sublanguage 2, which is entry 2; 0x0C09 has sublanguage 3, matches no pair and takes the first
  // entry with primary 9, entry 1.
  struct Row {
    const char* name;
    uint16_t langId;
    int chosen;
  } rows[] = {
      {"English (UK) exactly", 0x0809, 2},
      {"English (US) exactly", 0x0409, 1},
      {"English (Australia): first English", 0x0C09, 1},
      {"German (Austria): same primary", 0x0C07, 3},
      {"French: the first English entry", 0x040C, 1},
      {"Japanese", 0x0411, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    EXPECT_EQ(ChooseLanguageEntry(e, r.langId), r.chosen);
  }
  const std::wstring noEnglish = Section({L"JPN=11,1", L"DEU=7,1"});
  EXPECT_EQ(ChooseLanguageEntry(ParseLanguageSection(noEnglish.data(), noEnglish.size()), 0x040C), 0);
  // A user-defined primary language uses all ten bits.
  const std::wstring userDefined = Section({L"ENU=9,1", L"USR=2A7,1"});
  // 0x06A7 is primary 0x2A7 with sublanguage 1. Keeping only eight bits would give 0xA7, match
  // nothing and fall back to the English entry, 0.
  EXPECT_EQ(ChooseLanguageEntry(ParseLanguageSection(userDefined.data(), userDefined.size()), 0x06A7), 1);
  EXPECT_EQ(ChooseLanguageEntry({}, 0x0409), -1);
}

}  // namespace
}  // namespace pellark
