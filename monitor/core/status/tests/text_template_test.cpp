#include <gtest/gtest.h>

#include "monitor/core/status/text_template.h"

namespace pellark {
namespace {

TEST(TextTemplate, OnlyTheExpectedPlaceholder) {
  struct Row {
    const wchar_t* text;
    const wchar_t* expected;
  };
  const Row textRows[] = {
      {L"Inks: %s.", L"Inks: A."},        {L"%ls", L"A"},
      {L"100%% %s", L"100% A"},           {L"no placeholder", L"no placeholder"},
      {L"%s %s", L"%s %s"},               {L"%n", L"%n"},
      {L"%x%s", L"%x%s"},                 {L"%", L"%"},
      {L"%s%", L"%s%"},                   {L"%d", L"%d"},
      {L"%.3s", L"%.3s"},                 {L"50%% of %s%%", L"50% of A%"},
  };
  for (const Row& r : textRows) EXPECT_EQ(FormatTextTemplate(r.text, L"A"), r.expected) << r.text;
  EXPECT_EQ(FormatIntTemplate(L"%d ft", -12), L"-12 ft");
  EXPECT_EQ(FormatIntTemplate(L"%u", 7), L"7");
  EXPECT_EQ(FormatIntTemplate(L"%s", 7), L"%s");
  EXPECT_EQ(FormatIntTemplate(L"%d%d", 7), L"%d%d");
  EXPECT_EQ(FormatRealTemplate(L"%.1f m", 3.25), L"3.2 m");
  EXPECT_EQ(FormatRealTemplate(L"%f", 1.5), L"1.500000");
  EXPECT_EQ(FormatRealTemplate(L"%.12f", 1.5), L"%.12f");
  EXPECT_EQ(FormatRealTemplate(L"%d", 1.5), L"%d");
}

}  // namespace
}  // namespace pellark
