/*
 * Runs CCommandLineParser over a table of texts and compares the whole token sequence of each with
 * the expected one. Tokens are fetched by index until GetToken returns -1, which stands both for
 * the end of the text and for a token that breaks a limit. Switches behind such a token are
 * therefore not seen, and an empty expected list can mean either case.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "monitor/tray/app/command_line_parser.h"

namespace quillon {
namespace {

// The result is the announced length when the switch has one, otherwise the number of characters
// in the value, and 0 for a flag. It need not match the value: /P4 "ab" gives 4 with an empty
// value.
struct Token {
  int result;
  std::wstring name;
  std::wstring value;
};

// Every token GetToken gives, up to the first -1.
std::vector<Token> Tokens(const std::wstring& text) {
  CCommandLineParser parser(text);
  std::vector<Token> tokens;
  // The loop has no bound of its own; it relies on GetToken returning -1 for some index.
  for (int k = 0;; ++k) {
    Token t;
    t.result = parser.GetToken(k, t.name, t.value);
    if (t.result == -1) {
      EXPECT_TRUE(t.name.empty());
      EXPECT_TRUE(t.value.empty());
      break;
    }
    tokens.push_back(t);
  }
  return tokens;
}

struct Row {
  const char* what;
  std::wstring text;
  std::vector<Token> expected;
};

TEST(CommandLineParserTest, Tokens) {
  // These lengths lie on both sides of the limit: 259 characters still fit in a name or a value,
  // while 260 end the walk, so the /R behind them is not reported.
  const std::wstring name79(79, L'N');
  const std::wstring name259(259, L'N');
  const std::wstring v259(259, L'v');
  const std::wstring v260(260, L'v');
  // An announced length counts from behind the opening quote and overrides quotes and slashes. In
  // /P10 "Printer A"/D the ten characters are Printer A and its closing quote, and the walk goes
  // on at /D. In /P4 "ab" only three characters follow the opening quote, so the value is empty
  // rather than shortened. In /P 1 2 the digits join to 12 across the blanks. Digits too large for
  // an integer end the walk.
  const Row rows[] = {
      {"empty text", L"", {}},
      {"no slash", L"P \"x\"", {}},
      {"quoted value", L"/P \"Printer A\"", {{9, L"P", L"Printer A"}}},
      {"quoted value then model", L"/P \"Printer A\" /M \"X\"", {{9, L"P", L"Printer A"}, {1, L"M", L"X"}}},
      {"announced lengths, no blank before the next switch", L"/P9 \"Printer A\"/M1 \"X\"",
       {{9, L"P", L"Printer A"}, {1, L"M", L"X"}}},
      {"announced length one too long takes the closing quote", L"/P10 \"Printer A\"/D \"Drv\"",
       {{10, L"P", L"Printer A\""}, {3, L"D", L"Drv"}}},
      {"announced length carries slash and quotes", L"/P5 \"a/b\"c\" /M \"m\"",
       {{5, L"P", L"a/b\"c"}, {1, L"M", L"m"}}},
      {"slash inside a quoted value starts no token", L"/P \"a /R b\" /M \"m\"",
       {{6, L"P", L"a /R b"}, {1, L"M", L"m"}}},
      {"flags without values", L"/R /I", {{0, L"R", L""}, {0, L"I", L""}}},
      {"lines of a command file", L"/P9 \"Printer A\"\n/O5 \"FILE:\"\n/M \"RKV-T100\"\n/R\n",
       {{9, L"P", L"Printer A"}, {5, L"O", L"FILE:"}, {8, L"M", L"RKV-T100"}, {0, L"R", L""}}},
      {"carriage returns are separators", L"/R\r\n/P \"x\"\r\n", {{0, L"R", L""}, {1, L"P", L"x"}}},
      {"value without closing quote runs to the end", L"/P \"abc", {{3, L"P", L"abc"}}},
      {"value without closing quote stops at a line feed; the quote stays open", L"/P \"abc\n/R",
       {{3, L"P", L"abc"}}},
      {"quote directly after the name", L"/P\"a\"", {{1, L"P", L"a"}}},
      {"slash before any quote: no value", L"/S /P \"x\"", {{0, L"S", L""}, {1, L"P", L"x"}}},
      {"empty quoted value", L"/P \"\" /M \"m\"", {{0, L"P", L""}, {1, L"M", L"m"}}},
      {"digits between name and quote form the length", L"/P 1 2 \"abcdefghijkl\"",
       {{12, L"P", L"abcdefghijkl"}}},
      {"a lone slash is an empty name", L"/", {{0, L"", L""}}},
      {"length carried to the end of the text gives an empty value", L"/P4 \"ab\"", {{4, L"P", L""}}},
      {"announced length past the end of a value that starts late: empty, nothing read beyond",
       L"/P5 \nxxxxxxxxxx\"ab\"", {{5, L"P", L""}}},
      {"announced length that fits from its quote on", L"/P2 \nxx\"ab\"", {{2, L"P", L"ab"}}},
      {"announced length carried to the end without any quote", L"/P3 abcdefgh", {{3, L"P", L""}}},
      {"announced length without any quote", L"/P3 \nabcdefgh", {}},
      {"name of 79 characters", L"/" + name79 + L" \"v\"", {{1, name79, L"v"}}},
      {"name of 259 characters", L"/" + name259 + L" /R", {{0, name259, L""}, {0, L"R", L""}}},
      {"name of 260 characters ends the walk", L"/" + name259 + L"N /R", {}},
      {"value of 259 characters", L"/P \"" + v259 + L"\" /R", {{259, L"P", v259}, {0, L"R", L""}}},
      {"value of 260 characters ends the walk", L"/P \"" + v260 + L"\" /R", {}},
      {"announced 259", L"/P259 \"" + v259 + L"\" /R", {{259, L"P", v259}, {0, L"R", L""}}},
      {"announced 260", L"/P260 \"" + v260 + L"\" /R", {}},
      {"digits that overflow any integer", L"/P99999999999999999999999999 \"x\" /R", {}},
      {"a tab ends the name", L"/R\t/I", {{0, L"R", L""}, {0, L"I", L""}}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    const std::vector<Token> got = Tokens(row.text);
    // The loop below indexes the expected list by the number of tokens got, so the sizes must
    // agree first. A mismatch ends the whole test, and the rows after it do not run.
    ASSERT_EQ(got.size(), row.expected.size());
    for (size_t i = 0; i < got.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(got[i].result, row.expected[i].result);
      EXPECT_EQ(got[i].name, row.expected[i].name);
      EXPECT_EQ(got[i].value, row.expected[i].value);
    }
  }
}

// The text has a single token, at index 0. Both strings start filled, so the test notices if
// GetToken leaves them untouched; a negative index is answered like one past the end.
TEST(CommandLineParserTest, NoSuchTokenEmptiesBothOutputs) {
  CCommandLineParser parser(L"/P \"x\"");
  std::wstring name = L"old";
  std::wstring value = L"old";
  EXPECT_EQ(parser.GetToken(1, name, value), -1);
  EXPECT_TRUE(name.empty());
  EXPECT_TRUE(value.empty());
  EXPECT_EQ(parser.GetToken(-1, name, value), -1);
}

}  // namespace
}  // namespace quillon
