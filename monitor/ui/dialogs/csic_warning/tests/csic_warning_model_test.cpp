// The warning dialogs' rules: the member for a nation's kind, the style
// texts and the ink lines.
#include "monitor/ui/dialogs/csic_warning/csic_warning_model.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "monitor/core/cartridge/tests/cartridge_fakes.h"
#include "monitor/resources/resource_ids.h"

namespace pellark {
namespace {

using cartridge_test::FakeTexts;

// Kinds 1 to 3 map to templates 133 to 135 if present; anything else, including -1 and 4, ends at
// 132.
TEST(CsicWarningModel, KindPicksTheMemberWhenItsTemplateExists) {
  const struct {
    const char* name;
    int kind;
    bool templatesPresent;
    int templateId;
  } rows[] = {
      {"kind 1", 1, true, 133},           {"kind 2", 2, true, 134},
      {"kind 3", 3, true, 135},           {"kind 3 without template 135", 3, false, 132},
      {"kind 0", 0, true, 132},           {"no nation (-1)", -1, true, 132},
      {"a kind beyond the table", 4, true, 132},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    const bool present = row.templatesPresent;
    // Template 132 is always reported as present, so a row with `templatesPresent` false lacks
    // just the nation's own template and tests the fallback.
    const size_t member = CsicWarningMemberForKind(row.kind, [present](int id) { return present || id == 132; });
    EXPECT_EQ(row.templateId, CsicWarningMemberOf(member).templateId);
  }
}

// Covers both parsers at their limits: eight hexadecimal digits pass and nine fail, a bare "0x"
// has no digits, and neither blanks nor signs are skipped.
TEST(CsicWarningModel, ParsesStyleNumbers) {
  const struct {
    const wchar_t* text;
    bool ok;
    uint32_t value;
  } hex[] = {
      {L"FF0000", true, 0xFF0000}, {L"0x1A", true, 0x1A},     {L"ffffffff", true, 0xFFFFFFFF},
      {L"", false, 0},             {L"0x", false, 0},         {L"123456789", false, 0},
      {L"12G4", false, 0},         {L" 12", false, 0},        {L"-1", false, 0},
  };
  for (const auto& row : hex) {
    SCOPED_TRACE(testing::PrintToString(std::wstring(row.text)));
    // The 7 is a marker: a rejected text must leave it in place, which the second check below
    // confirms.
    uint32_t out = 7;
    EXPECT_EQ(row.ok, ParseHexWord(row.text, out));
    EXPECT_EQ(row.ok ? row.value : 7u, out);
  }
  int32_t n = 5;
  EXPECT_TRUE(ParseDecimalIn(L"400", 1, 400, n));
  EXPECT_EQ(400, n);
  EXPECT_FALSE(ParseDecimalIn(L"401", 1, 400, n));
  EXPECT_FALSE(ParseDecimalIn(L"0", 1, 400, n));
  // Larger than a 32-bit integer holds, so it must be refused and not wrapped into the range.
  EXPECT_FALSE(ParseDecimalIn(L"9999999999", 0, 1000, n));
  EXPECT_FALSE(ParseDecimalIn(L"1e3", 0, 1000, n));
  // Still the value of the one accepted call, so none of the four refusals wrote to `n`.
  EXPECT_EQ(400, n);
}

TEST(CsicWarningModel, StyleFromTextsWithSafeDefaults) {
  FakeTexts texts;
  const CsicWarningMember& first = CsicWarningMemberOf(0);
  const CsicWarningMember& fourth = CsicWarningMemberOf(3);
  // With no texts at all, every field shows its built-in default.
  WarningStyle style = ReadWarningStyle(texts, first);
  EXPECT_EQ(10, style.iconX);
  EXPECT_EQ(10, style.iconY);
  EXPECT_EQ(32, style.iconWidth);
  EXPECT_FALSE(style.hasBackground);
  EXPECT_EQ(5u, style.groupCount);
  // The fourth member differs in two ways: its icon starts at 20, and its fourth body text adds a
  // sixth group.
  EXPECT_EQ(20, ReadWarningStyle(texts, fourth).iconX);
  EXPECT_EQ(6u, ReadWarningStyle(texts, fourth).groupCount);

  // Position and size pack two 16-bit halves, x or width first: 00180008 is 0x18 = 24 and 8,
  // 00300030 is 48 by 48. Style offsets are 10 times the group plus the field, so + 13 is the ink
  // lines' colour and + 22 the first body's face.
  texts.texts = {
      {IDS_CSICWR1_ICON_POSITION, L"00180008"},
      {IDS_CSICWR1_ICON_SIZE, L"00300030"},
      {IDS_CSICWR1_BACKGROUND, L"FF0000"},                          // blue in COLORREF order
      {IDS_CSICWR1_STYLE + 0, L"12"},                               // heading: 12 points
      {IDS_CSICWR1_STYLE + 1, L"700"},
      {IDS_CSICWR1_STYLE + 2, L"Tahoma"},
      {IDS_CSICWR1_STYLE + 3, L"0000FF"},
      {IDS_CSICWR1_STYLE + 10, L"99999"},                          // ink lines: a size no font takes
      {IDS_CSICWR1_STYLE + 11, L"-5"},
      {IDS_CSICWR1_STYLE + 12, std::wstring(32, L'F')},             // one character too long for a face
      {IDS_CSICWR1_STYLE + 13, L"1000000"},                         // beyond 24 bits
      {IDS_CSICWR1_STYLE + 22, std::wstring(31, L'G')},             // just fits
  };
  style = ReadWarningStyle(texts, first);
  EXPECT_EQ(24, style.iconX);
  EXPECT_EQ(8, style.iconY);
  EXPECT_EQ(48, style.iconWidth);
  EXPECT_EQ(48, style.iconHeight);
  EXPECT_TRUE(style.hasBackground);
  EXPECT_EQ(0xFF0000u, style.background);
  EXPECT_EQ(12, style.groups[0].pointSize);
  EXPECT_EQ(700, style.groups[0].weight);
  EXPECT_EQ(L"Tahoma", style.groups[0].face);
  EXPECT_TRUE(style.groups[0].hasColor);
  EXPECT_EQ(0x0000FFu, style.groups[0].color);
  // Each of the four ink-line texts is unusable in its own way, and each field falls back by
  // itself. The colour 1000000 is just one above the largest accepted value, FFFFFF.
  EXPECT_EQ(9, style.groups[1].pointSize);
  EXPECT_EQ(0, style.groups[1].weight);
  EXPECT_EQ(kDefaultWarningFace, style.groups[1].face);
  EXPECT_FALSE(style.groups[1].hasColor);
  // 31 characters is kFaceNameChars, the longest face that is kept; the 32 tried for the ink lines
  // are refused.
  EXPECT_EQ(std::wstring(31, L'G'), style.groups[2].face);
  // The background, like the text colours, takes 24 bits at most.
  texts.texts[IDS_CSICWR1_BACKGROUND] = L"1000000";
  EXPECT_FALSE(ReadWarningStyle(texts, first).hasBackground);
  // The upper limit itself is still accepted.
  texts.texts[IDS_CSICWR1_BACKGROUND] = L"FFFFFF";
  style = ReadWarningStyle(texts, first);
  EXPECT_TRUE(style.hasBackground);
  EXPECT_EQ(0xFFFFFFu, style.background);
}

// Without a position text each member draws its icon at its own default.
TEST(CsicWarningModel, DefaultIconPositionOfEachMember) {
  const struct {
    size_t member;
    int templateId;
    int32_t x, y;
  } rows[] = {{0, 132, 10, 10}, {1, 133, 20, 10}, {2, 134, 20, 10}, {3, 135, 20, 10}};
  FakeTexts texts;
  for (const auto& row : rows) {
    SCOPED_TRACE(row.templateId);
    const CsicWarningMember& member = CsicWarningMemberOf(row.member);
    // The expected positions mean nothing if the table's order has changed, so a wrong template
    // stops the test here.
    ASSERT_EQ(row.templateId, member.templateId);
    const WarningStyle style = ReadWarningStyle(texts, member);
    EXPECT_EQ(row.x, style.iconX);
    EXPECT_EQ(row.y, style.iconY);
  }
}

// Failing slots fill the lines from the first without gaps; a slot
// without a cartridge text is skipped.
TEST(CsicWarningModel, InkLinesOfTheFailingSlots) {
  // Slot 4 stands for a cartridge without a text; every other slot gets a name that shows its
  // number.
  const auto name = [](int slot) { return slot == 4 ? std::wstring() : L"Ink " + std::to_wstring(slot); };
  const struct {
    const char* name;
    uint32_t flags[9];
    std::vector<std::wstring> lines;
  } rows[] = {
      {"slots 2 and 7", {0, 0, 1, 0, 0, 0, 0, 1, 0}, {L"Ink 2", L"Ink 7"}},
      {"slot 4 has no text", {1, 0, 0, 0, 1, 1, 0, 0, 0}, {L"Ink 0", L"Ink 5"}},
      {"only 1 counts as failing", {2, 0xFFFFFFFF, 0, 0, 0, 0, 0, 0, 1}, {L"Ink 8"}},
      {"none", {0}, {}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    const auto lines = MakeWarningInkLines(row.flags, name);
    for (size_t i = 0; i < lines.size(); ++i) {
      // Lines past the expected ones must be empty, so a leftover or misplaced text also fails.
      EXPECT_EQ(i < row.lines.size() ? row.lines[i] : std::wstring(), lines[i]) << i;
    }
  }
}

}  // namespace
}  // namespace pellark
