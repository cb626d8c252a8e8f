// The selection table's token reader: separators, continuation, line and
// text ends, and the number and text helpers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "render/halftone/selection/table_text.h"

namespace dithra {
namespace {

// Copies the characters without a terminator, so the vector ends exactly at the last byte of the
// text.
std::vector<uint8_t> Bytes(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

// Every line's tokens as "a|b|c", lines joined by "/", "@" marking a continuation.
std::string Tokens(const std::string& s) {
  std::vector<uint8_t> bytes = Bytes(s);
  // The reader gets a bare pointer and a length, so bytes stays a named local that outlives it.
  TableText text(bytes.data(), bytes.size());
  std::string out;
  do {
    std::string line;
    for (;;) {
      TableToken t = text.ReadTableToken();
      if (t.length == 0 && !t.continues) break;
      line += (line.empty() ? "" : "|") + std::string(t.text ? t.text : "", t.length) + (t.continues ? "@" : "");
      // A continuation closes the line here as well, and NextLine has to pass over what follows
      // it: "a b@ c d" gives just "a|b@".
      if (t.continues) break;
    }
    // An empty first line leaves no slash, because out is still empty when the next line is
    // joined.
    out += (out.empty() ? "" : "/") + line;
  } while (text.NextLine());
  return out;
}

TEST(TableText, SplitsLinesAndTokens) {
  struct Row {
    const char* name;
    // A std::string, so that the NUL row can state its length of 9 and keep the bytes after the
    // NUL.
    std::string text;
    std::string tokens;
  } rows[] = {
      {"tabs and spaces, empty cells do not count", "a\t\tb  c\r\nd", "a|b|c/d"},
      {"LF alone ends a line", "a\nb\r\nc", "a/b/c"},
      {"a lone CR separates", "a\rb\r\nc", "a|b/c"},
      {"an at sign continues and skips the rest", "a b@ c d\r\ne", "a|b@/e"},
      {"NUL ends the text", std::string("a\r\nb\0c\r\nd", 9), "a/b"},
      {"0x1A ends the text", "a\r\nb\x1A\r\nc", "a/b"},
      {"no line end at the end of the data", "a\r\nbc", "a/bc"},
      {"a CR as the last byte", "a\r", "a"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    EXPECT_EQ(Tokens(r.text), r.tokens);
  }
}

TEST(TableText, LineReadWholeTreatsAtSignAsSpace) {
  std::vector<uint8_t> bytes = Bytes("a@b c");
  TableText text(bytes.data(), bytes.size());
  EXPECT_EQ(std::string(text.ReadTableToken(true).text, 1), "a");
  EXPECT_EQ(std::string(text.ReadTableToken(true).text, 1), "b");
  EXPECT_EQ(std::string(text.ReadTableToken(true).text, 1), "c");
  EXPECT_EQ(text.ReadTableToken(true).length, 0u);
}

// The lone slash after "title" must not match, and the reader must stop just past the pair, on the
// 5.
TEST(TableText, FindsTheFirstDoubleSlashWithinTheData) {
  std::vector<uint8_t> bytes = Bytes("title / x //521");
  TableText text(bytes.data(), bytes.size());
  ASSERT_TRUE(text.FindDoubleSlash());
  EXPECT_EQ(text.Peek(), '5');
  std::vector<uint8_t> cut = Bytes("title /");  // a single slash at the very end
  TableText none(cut.data(), cut.size());
  EXPECT_FALSE(none.FindDoubleSlash());
}

// The token points into s, so one made from a temporary string is valid only within that full
// expression.
TableToken Token(const std::string& s) { return TableToken{s.data(), s.size(), false}; }

// A minus sign at either end negates and a letter between digits is skipped. The magnitude is
// clamped before the sign is applied, so the large negative row gives -2147483647, one above the
// int32_t minimum.
TEST(TableText, ParseDecimal) {
  struct Row {
    std::string token;
    int32_t value;
    bool overflow;
  } rows[] = {
      {"", 0, false},          {"521", 521, false},           {"-1", -1, false},
      {"5-", -5, false},       {"1a2", 12, false},            {"2147483647", 2147483647, false},
      {"2147483648", 2147483647, true}, {"-99999999999999999999", -2147483647, true},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.token);
    bool overflow = false;
    EXPECT_EQ(ParseDecimal(Token(r.token), &overflow), r.value);
    EXPECT_EQ(overflow, r.overflow);
  }
}

// A width of 4 holds three characters and the terminator, so "abcd" is refused.
TEST(TableText, CopyTextKeepsWithinTheWidth) {
  char field[4] = {'x', 'x', 'x', 'x'};
  EXPECT_TRUE(CopyText(Token("abc"), field, sizeof field));
  EXPECT_STREQ(field, "abc");
  EXPECT_FALSE(CopyText(Token("abcd"), field, sizeof field));
  EXPECT_TRUE(CopyText(Token(""), field, sizeof field));
  EXPECT_STREQ(field, "");
}

// The result tells equal from different and gives no order: it is 1 whichever side is longer.
TEST(TableText, CompareText) {
  EXPECT_EQ(CompareText(Token("ED"), "ED"), 0u);
  EXPECT_EQ(CompareText(Token("ED"), "EDX"), 1u);
  EXPECT_EQ(CompareText(Token("EDX"), "ED"), 1u);
  EXPECT_EQ(CompareText(Token(""), ""), 0u);
}

}  // namespace
}  // namespace dithra
