/*
 * Checks that an outside text is filled in only when its placeholders fit the expected kind and
 * number, and otherwise comes back unchanged, "%%" included. Most checks are table rows that pair
 * a text with its result for a fixed value. The format functions keep no state between calls, so
 * rows can be added or moved freely.
 */
#include <gtest/gtest.h>

#include "monitor/core/status/text_template.h"

namespace pellark {
namespace {

TEST(TextTemplate, OnlyTheExpectedPlaceholder) {
  struct Row {
    const wchar_t* text;
    const wchar_t* expected;
  };
  // One misfit refuses the whole text: in "%x%s" parsing stops at "%x", although a fitting "%s"
  // follows. In "%s%" the last sign starts a placeholder that has no conversion.
  const Row textRows[] = {
      {L"Inks: %s.", L"Inks: A."},        {L"%ls", L"A"},
      {L"100%% %s", L"100% A"},           {L"no placeholder", L"no placeholder"},
      {L"%s %s", L"%s %s"},               {L"%n", L"%n"},
      {L"%x%s", L"%x%s"},                 {L"%", L"%"},
      {L"%s%", L"%s%"},                   {L"%d", L"%d"},
      {L"%.3s", L"A"},                    {L"50%% of %s%%", L"50% of A%"},
  };
  for (const Row& r : textRows) EXPECT_EQ(FormatTextTemplate(r.text, L"A"), r.expected) << r.text;
  EXPECT_EQ(FormatIntTemplate(L"%d ft", -12), L"-12 ft");
  EXPECT_EQ(FormatIntTemplate(L"%u", 7), L"7");
  EXPECT_EQ(FormatIntTemplate(L"%s", 7), L"%s");
  EXPECT_EQ(FormatIntTemplate(L"%d%d", 7), L"%d%d");
  // 3.25 is exact in binary, so one decimal is a tie; the expected 3.2 is the even neighbour, not
  // 3.3.
  EXPECT_EQ(FormatRealTemplate(L"%.1f m", 3.25), L"3.2 m");
  EXPECT_EQ(FormatRealTemplate(L"%f", 1.5), L"1.500000");
  EXPECT_EQ(FormatRealTemplate(L"%.12f", 1.5), L"1.500000000000");
  EXPECT_EQ(FormatRealTemplate(L"%d", 1.5), L"%d");
}

// Resource texts written with the standard printf parts: flags, width,
// precision and the "l" size of the expected kind are taken; anything else
// still leaves the text as it stands.
TEST(TextTemplate, StandardFlagsWidthPrecisionAndLongSize) {
  struct Row {
    const wchar_t* text;
    const wchar_t* expected;
  };
  // One "l" is skipped, so in "%llf" the second "l" stands where the conversion should be and the
  // text is refused. "%1000f" fails on its fourth width digit.
  const Row realRows[] = {
      {L"%5.1f m", L"  3.2 m"},  {L"%lf", L"3.250000"},       {L"%-6.1f|", L"3.2   |"},
      {L"%+.2f", L"+3.25"},      {L"%08.3f", L"0003.250"},    {L"% .0f", L" 3"},
      {L"%#.0f", L"3."},         {L"%.f", L"3"},              {L"%lf%%", L"3.250000%"},
      {L"%llf", L"%llf"},        {L"%Lf", L"%Lf"},            {L"%5.1e", L"%5.1e"},
      {L"%1000f", L"%1000f"},    {L"%.1000f", L"%.1000f"},    {L"%*f", L"%*f"},
      {L"%5.1f %d", L"%5.1f %d"}, {L"%'f", L"%'f"},
  };
  for (const Row& r : realRows) {
    SCOPED_TRACE(testing::Message() << "real " << testing::PrintToString(std::wstring(r.text)));
    EXPECT_EQ(FormatRealTemplate(r.text, 3.25), r.expected);
  }
  const Row intTable[] = {
      {L"%3d", L" 42"},  {L"%-4d|", L"42  |"}, {L"%05d", L"00042"}, {L"%+d", L"+42"},  {L"% i", L" 42"},
      {L"%ld m", L"42 m"}, {L"%lu", L"42"},    {L"%.4d", L"0042"},  {L"%#d", L"%#d"},  {L"%+u", L"%+u"},
      {L"%hd", L"%hd"},  {L"%lld", L"%lld"},   {L"%1234d", L"%1234d"}, {L"%3x", L"%3x"},
  };
  for (const Row& r : intTable) {
    SCOPED_TRACE(testing::Message() << "int " << testing::PrintToString(std::wstring(r.text)));
    EXPECT_EQ(FormatIntTemplate(r.text, 42), r.expected);
  }
  // The widest field that three digits allow: 997 blanks and "42".
  EXPECT_EQ(FormatIntTemplate(L"%999d", 42).size(), 999u);
  // A negative value is formatted as signed even under "%u"; as unsigned, -3 would show as
  // 18446744073709551613.
  EXPECT_EQ(FormatIntTemplate(L"%5u", -3), L"   -3");
  // Text is cut before it is padded: "%5.2ls" turns "abc" into "ab", then adds three blanks. A
  // width below the length, as in "%2s", cuts nothing.
  const Row textRows[] = {
      {L"%5s|", L"  abc|"}, {L"%-5s|", L"abc  |"}, {L"%.2s", L"ab"},   {L"%5.2ls|", L"   ab|"},
      {L"%.0s|", L"|"},     {L"%2s", L"abc"},      {L"%+s", L"%+s"},   {L"%05s", L"%05s"},
      {L"%lls", L"%lls"},   {L"%hs", L"%hs"},
  };
  for (const Row& r : textRows) {
    SCOPED_TRACE(testing::Message() << "text " << testing::PrintToString(std::wstring(r.text)));
    EXPECT_EQ(FormatTextTemplate(r.text, L"abc"), r.expected);
  }
}

TEST(TextTemplate, SeveralIntegersInTheirOrder) {
  struct Row {
    const char* name;
    const wchar_t* text;
    std::vector<long long> values;
    const wchar_t* expected;
  } rows[] = {
      {"two values in order", L"Sheet %d of %d", {3, 10}, L"Sheet 3 of 10"},
      {"flags and widths per placeholder", L"%03d/%-3u|", {7, 9}, L"007/9  |"},
      {"a percent sign between them", L"%d%% of %d", {50, 2}, L"50% of 2"},
      {"one placeholder too few: shown as it stands", L"Sheet %d", {3, 10}, L"Sheet %d"},
      {"one placeholder too many", L"%d %d %d", {1, 2}, L"%d %d %d"},
      {"another kind among them", L"%d of %s", {1, 2}, L"%d of %s"},
      {"no placeholder", L"Sheets", {1, 2}, L"Sheets"},
      {"no values", L"Sheets", {}, L"Sheets"},
      {"one value: as the single form", L"About %d min", {5}, L"About 5 min"},
  };
  // The count must match exactly, so a spare value refuses the text just as a missing one does.
  // "%%" is unescaped in the pieces between placeholders, which is why "%d%% of %d" gives "50% of
  // 2".
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(FormatIntsTemplate(row.text, row.values), row.expected);
  }
}

}  // namespace
}  // namespace pellark
